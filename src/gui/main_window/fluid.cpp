// The left panel: the fluid list with its filter, the current fluid with a solution's fraction,
// and the basic-data panel.
#include "gui/main_window.h"

#include "core/errors.h"
#include "core/version.h"
#include "gui/error_handler.h"
#include "gui/i18n.h"
#include "gui/labels.h"
#include "gui/main_window/files.h"
#include "gui/main_window/util.h"
#include "gui/number_spin_box.h"
#include "gui/plot_widget.h"
#include "gui/prompt.h"
#include "gui/settings_keys.h"
#include "gui/table_model.h"

#include <QComboBox>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace gui = kelvaris::gui;
namespace core = kelvaris::core;
namespace keys = kelvaris::gui::settings_keys;

namespace {

QString text_of(const std::string& s) { return QString::fromStdString(s); }

// What a fluid change touches on the fraction spin box before it knows the change will hold.
struct FractionSpin {
    bool shown;
    double minimum, maximum, value;
};

// Makes the row of the fluid `id` current without reaching _on_fluid_item; no row is current
// when the list does not show that fluid.
void select_row_quietly(QListWidget* list, const QString& id) {
    const QSignalBlocker blocker(list);
    QListWidgetItem* found = nullptr;
    for (int row = 0; row < list->count() && !found; ++row)
        if (list->item(row)->data(Qt::UserRole).toString() == id)
            found = list->item(row);
    list->setCurrentItem(found);
}

} // namespace

void MainWindow::_connect_fluid() {
    connect(ui.comboCategory, &QComboBox::currentIndexChanged, this,
            gui::guard("MainWindow: category", [this] { _populate_fluids(); }));
    connect(ui.editSearch, &QLineEdit::textChanged, this,
            gui::guard("MainWindow: search", [this] { _populate_fluids(); }));
    connect(ui.listFluids, &QListWidget::currentItemChanged, this,
            gui::guard("MainWindow: fluid picked",
                       [this](QListWidgetItem* item, QListWidgetItem* prev) {
                           _on_fluid_item(item, prev);
                       }));
    connect(ui.spinFraction, &QDoubleSpinBox::valueChanged, this,
            gui::guard("MainWindow: fraction", [this](double value) { _on_fraction(value); }));
}

void MainWindow::_populate_fluids() {
    const QString keep = entry ? text_of(entry->id) : gui::setting_text(keys::FLUID);
    core::ListFluidsParams params;
    const QString category = ui.comboCategory->currentData().toString();
    if (!category.isEmpty())
        params.category = category.toStdString();
    params.search = ui.editSearch->text().toStdString();
    listed_ = core::list_fluids(params);

    QListWidgetItem* kept = nullptr;
    {
        const QSignalBlocker blocker(ui.listFluids);
        ui.listFluids->clear();
        for (const core::CatalogEntry& e : listed_) {
            auto* item = new QListWidgetItem(text_of(e.display));
            item->setData(Qt::UserRole, text_of(e.id));
            if (!e.aliases.empty())
                item->setToolTip(gui::aliases_text(e.aliases));
            ui.listFluids->addItem(item);
            if (!kept && text_of(e.id) == keep)
                kept = item;
        }
    }
    // The list has no current item after the blocked clear, so this selection always reaches
    // _on_fluid_item like a user's pick.
    if (kept) {
        ui.listFluids->setCurrentItem(kept);
        ui.listFluids->scrollToItem(kept);
    } else if (ui.listFluids->count() > 0) {
        ui.listFluids->setCurrentRow(0);
    }
}

void MainWindow::_on_fluid_item(QListWidgetItem* item, QListWidgetItem* /*prev*/) {
    if (!item)
        return;
    const std::string id = item->data(Qt::UserRole).toString().toStdString();
    const auto picked = std::find_if(listed_.begin(), listed_.end(),
                                     [&](const core::CatalogEntry& e) { return e.id == id; });
    if (picked == listed_.end())
        return;
    if (entry && entry->id == id)
        return;
    _set_fluid(*picked, false);
}

bool MainWindow::_select_fluid_id(const QString& fluid_id) {
    const int category_before = ui.comboCategory->currentIndex();
    const QString search_before = ui.editSearch->text();
    const QVariant stored_before = settings->value(keys::FLUID.name);
    const std::optional<core::CatalogEntry> entry_before = std::exchange(entry, std::nullopt);
    {
        const QSignalBlocker category(ui.comboCategory);
        const QSignalBlocker search(ui.editSearch);
        ui.comboCategory->setCurrentIndex(0);
        ui.editSearch->clear();
    }
    settings->setValue(keys::FLUID.name, fluid_id);
    _populate_fluids();
    if (!entry && entry_before) {
        // The fluid could not be made current (its basic data cannot be read, and the box has
        // said so): the old fluid stays, and so do the filter, the list and the stored id.
        entry = entry_before;
        if (stored_before.isValid())
            settings->setValue(keys::FLUID.name, stored_before);
        else
            settings->remove(keys::FLUID.name);
        {
            const QSignalBlocker category(ui.comboCategory);
            const QSignalBlocker search(ui.editSearch);
            const QSignalBlocker list(ui.listFluids);
            ui.comboCategory->setCurrentIndex(category_before);
            ui.editSearch->setText(search_before);
            _populate_fluids();
        }
        select_row_quietly(ui.listFluids, text_of(entry->id));
    }
    return entry && text_of(entry->id) == fluid_id;
}

void MainWindow::_on_fraction(double /*value*/) {
    if (entry && entry->solution)
        _set_fluid(core::CatalogEntry(*entry), true);
}

bool MainWindow::_set_fluid(const core::CatalogEntry& picked, bool keep_entry) {
    const core::CatalogEntry new_entry = picked; // `picked` may be this window's own entry
    core::FluidDescriptor descriptor{new_entry.name, new_entry.backend, std::nullopt};

    // The change holds only once the basic data are read; until then everything it touches
    // can be put back, so a failed read never leaves two fluids mixed in the window. The
    // fraction to put back is the fluid's: on a fraction change the spin box already holds the
    // new one.
    const FractionSpin before{
        !ui.spinFraction->isHidden(), ui.spinFraction->minimum(), ui.spinFraction->maximum(),
        fluid && fluid->fraction ? *fluid->fraction * 100.0 : ui.spinFraction->value()};
    ui.labelFraction->setVisible(new_entry.solution);
    ui.spinFraction->setVisible(new_entry.solution);
    if (new_entry.solution) {
        const auto [lo, hi] = core::fraction_limits(new_entry.name, engine_);
        {
            const QSignalBlocker blocker(ui.spinFraction);
            ui.spinFraction->setRange(lo * 100.0, hi * 100.0);
            // Not std::clamp: limits given the wrong way round must not be undefined.
            if (!keep_entry)
                ui.spinFraction->setValue(std::min(std::max(30.0, lo * 100.0), hi * 100.0));
        }
        // As the spin box holds it: clamped into its range and rounded to its decimals.
        descriptor.fraction = ui.spinFraction->value() / 100.0;
    }

    std::optional<core::FluidInfo> new_info;
    try {
        new_info = core::fluid_info(descriptor, engine_);
    } catch (const core::ValueError& e) {
        {
            const QSignalBlocker spin(ui.spinFraction);
            ui.spinFraction->setRange(before.minimum, before.maximum);
            ui.spinFraction->set_exact_value(before.value);
        }
        select_row_quietly(ui.listFluids, entry ? text_of(entry->id) : QString());
        ui.labelFraction->setVisible(before.shown);
        ui.spinFraction->setVisible(before.shown);
        gui::prompt().warning(this, gui::app_name(),
                              gui::shown_detail(QString::fromUtf8(e.what())));
        return false;
    }

    const bool replacing = fluid.has_value();
    entry = new_entry;
    fluid = descriptor;
    info = std::move(new_info);
    state_result.reset();
    table_result.reset();
    diagram_result.reset();
    if (!fluid_points.empty()) {
        fluid_points.clear();
        _fill_points();
    }
    _diagram_dirty = true;
    _show_info();
    _fill_pairs();
    _fill_table_kinds();
    _fill_diagram_types();
    replace_model(ui.tableView, nullptr);
    ui.labelTableTitle->setText(tr("Tabela još nije napravljena."));
    ui.plotWidget->show_message(tr("Izaberi vrstu dijagrama i klikni „Nacrtaj“."));
    calculate_state(true);
    // A state that failed takes the old fluid's summary off the bar (the first fluid's leaves
    // the text of the start).
    if (!state_result && replacing)
        _refresh_status();
    // The fluid belongs to the project, and its change may have emptied the diagram points.
    _mark_dirty();
    if (ui.tabWidget->currentWidget() == ui.tabDiagram)
        draw_timer_->start();
    return true;
}

QString MainWindow::_fluid_title() const {
    if (!entry)
        return {};
    QString title = text_of(entry->display);
    if (fluid && fluid->fraction)
        title +=
            QStringLiteral(" ") + core::compact(*fluid->fraction * 100.0, 3) + QStringLiteral(" %");
    return title;
}

void MainWindow::_show_info() {
    const auto fmt = [this](std::string_view key) {
        return [this, key](std::optional<double> v) -> QString {
            if (!v)
                return QStringLiteral("–");
            return core::compact(disp(key, *v), 6) + QStringLiteral(" ") + unit(key);
        };
    };
    const gui::InfoRows rows = gui::info_rows(*info, core::is_incompressible(*fluid), fmt("T"),
                                              fmt("P"), tr("smješa (pseudo-čist fluid)"));
    ui.valueName->setText(_fluid_title());
    const std::pair<const gui::InfoRow*, QLabel*> switchable[] = {
        {&rows.formula, ui.valueFormula}, {&rows.M, ui.valueM},
        {&rows.crit, ui.valueCrit},       {&rows.triple, ui.valueTriple},
        {&rows.freeze, ui.valueFreeze},   {&rows.safety, ui.valueSafety},
        {&rows.gwp, ui.valueGwp},         {&rows.cas, ui.valueCas}};
    for (const auto& [row, label] : switchable) {
        ui.formInfo->setRowVisible(label, row->visible);
        if (row->text)
            label->setText(*row->text);
    }
    ui.valueRange->setText(rows.range);
}
