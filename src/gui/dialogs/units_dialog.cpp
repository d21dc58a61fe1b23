#include "gui/dialogs/units_dialog.h"

#include "gui/error_handler.h"
#include "gui/ui_loader.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>

using kelvaris::core::UnitChoice;

UnitsDialog::UnitsDialog(const std::optional<UnitChoice>& units, QWidget* parent)
    : QDialog(parent) {
    kelvaris::gui::load_ui("units_dialog", this);
    for (const UnitCombo& row : UNIT_COMBOS) {
        auto* combo = kelvaris::gui::ui_child<QComboBox>(this, QString::fromLatin1(row.combo));
        for (const std::string& label : kelvaris::core::unit_choices(row.quantity))
            combo->addItem(QString::fromStdString(label));
        combos_.push_back(combo);
    }
    set(kelvaris::core::resolve_units(units));
    auto* buttons = kelvaris::gui::ui_child<QDialogButtonBox>(this, u"buttonBox");
    if (QPushButton* restore = buttons->button(QDialogButtonBox::RestoreDefaults))
        connect(restore, &QPushButton::clicked, this,
                kelvaris::gui::guard("UnitsDialog: restore defaults",
                                     [this] { set(kelvaris::core::DEFAULT_UNITS()); }));
}

void UnitsDialog::set(const UnitChoice& units) {
    for (std::size_t i = 0; i < UNIT_COMBOS.size(); ++i)
        combos_[i]->setCurrentText(QString::fromStdString(units[UNIT_COMBOS[i].quantity]));
}

UnitChoice UnitsDialog::units() const {
    UnitChoice shown;
    for (std::size_t i = 0; i < UNIT_COMBOS.size(); ++i)
        shown.set(UNIT_COMBOS[i].quantity, combos_[i]->currentText().toStdString());
    return kelvaris::core::resolve_units(shown);
}
