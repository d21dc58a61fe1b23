/*
 * Fills a combo box per quantity with its unit labels and converts between the shown texts and a
 * UnitChoice. UNIT_COMBOS drives the filling, set() and units() alike through member pointers, so
 * a new row there needs no change here.
 */
#include "gui/dialogs/units_dialog.h"

#include "gui/error_handler.h"
#include "gui/ui_loader.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>

using kelvaris::core::UnitChoice;

void kelvaris::gui::UnitsDialogUi::bind(const QWidget* form) {
    KELVARIS_UI_BIND_CHILDREN(KELVARIS_UNITS_DIALOG_CHILDREN, form);
}

UnitsDialog::UnitsDialog(const std::optional<UnitChoice>& units, QWidget* parent)
    : QDialog(parent) {
    kelvaris::gui::load_ui("units_dialog", this);
    ui.bind(this);
    // Filled before set(), since setCurrentText() on a non-editable combo ignores a text that is
    // not in its list.
    for (const UnitCombo& row : UNIT_COMBOS)
        for (const std::string& label : kelvaris::core::unit_choices(row.quantity))
            (ui.*row.member)->addItem(QString::fromStdString(label));
    set(kelvaris::core::resolve_units(units));
    if (QPushButton* restore = ui.buttonBox->button(QDialogButtonBox::RestoreDefaults))
        connect(restore, &QPushButton::clicked, this,
                kelvaris::gui::guard("UnitsDialog: restore defaults",
                                     [this] { set(kelvaris::core::DEFAULT_UNITS()); }));
}

void UnitsDialog::set(const UnitChoice& units) {
    for (const UnitCombo& row : UNIT_COMBOS)
        (ui.*row.member)->setCurrentText(QString::fromStdString(units[row.quantity]));
}

UnitChoice UnitsDialog::units() const {
    UnitChoice shown;
    for (const UnitCombo& row : UNIT_COMBOS)
        shown.set(row.quantity, (ui.*row.member)->currentText().toStdString());
    // `shown` holds just the combo quantities; resolving adds the defaults of the rest.
    return kelvaris::core::resolve_units(shown);
}
