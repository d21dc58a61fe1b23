/*
 * Compares one property of several checked fluids over a temperature range, as curves in a chart
 * and as rows in a table. run() turns the checked list and the fields into an SI request, keeps
 * the answer in result_ and its pressure in resultP_, and show_result() draws from these two.
 * Because result_ stays in SI and units_ is applied only when showing, a change of units or of the
 * axis scale redraws without calculating again. set_units() gives the fields their ranges and
 * stored values, so it belongs before the first run().
 */
#include "gui/compare_panel.h"

#include "core/diagrams.h"
#include "core/errors.h"
#include "gui/error_handler.h"
#include "gui/i18n.h"
#include "gui/labels.h"
#include "gui/number_spin_box.h"
#include "gui/plot_widget.h"
#include "gui/prompt.h"
#include "gui/settings_keys.h"
#include "gui/spin_setup.h"
#include "gui/table_export_host.h"
#include "gui/table_model.h"
#include "gui/ui_loader.h"
#include "gui/wait_cursor.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTableView>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;
namespace labels = kelvaris::gui::labels;
namespace keys = kelvaris::gui::settings_keys;
using kelvaris::gui::comparison::COLORS;
using kelvaris::gui::comparison::MAX_FLUIDS;

namespace kelvaris::gui::comparison {

std::vector<std::string> parse_selection(const QString& stored) {
    // Parsing without exceptions: broken text comes back as a discarded value. An empty setting is
    // read as "null", which is no array, so both end in the default selection, as does an empty
    // list.
    const auto parsed = nlohmann::ordered_json::parse(
        stored.isEmpty() ? std::string("null") : stored.toStdString(), nullptr, false);
    // Only a list of ids means a selection; anything else was not written by this tab.
    if (parsed.is_discarded() || !parsed.is_array() || parsed.empty())
        return {DEFAULT_SELECTION.begin(), DEFAULT_SELECTION.end()};
    std::vector<std::string> ids;
    // Elements that are not strings are dropped, since get<std::string>() would throw on them:
    // ["a", 5] gives just "a".
    for (const auto& element : parsed)
        if (element.is_string())
            ids.push_back(element.get<std::string>());
    return ids;
}

// Joined by hand to have ", " between the ids, which the compact dump() of a whole array does not
// write. No ids give "[]", which parse_selection() reads back as the default selection.
QString selection_json(const std::vector<std::string>& ids) {
    std::string text = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += ", ";
        // dump() quotes and escapes each id, keeps non-ASCII letters as they are, and puts a
        // replacement character for invalid UTF-8 instead of throwing.
        text += nlohmann::ordered_json(ids[i]).dump(-1, ' ', false,
                                                    nlohmann::json::error_handler_t::replace);
    }
    return QString::fromStdString(text + "]");
}

std::vector<std::size_t> table_rows(std::size_t n) {
    // Without this exit the unsigned n - 1 would wrap round to a huge number and the rows would
    // point far outside the grid.
    if (n == 0)
        return {};
    // Spreads TABLE_ROWS positions evenly from 0 to n - 1. With a single grid point the step is 0,
    // so every position is 0 and one row remains after the duplicates are removed.
    const double step = static_cast<double>(n - 1) / (TABLE_ROWS - 1);
    std::vector<std::size_t> rows;
    for (int k = 0; k < TABLE_ROWS; ++k) {
        // The last position exactly, so the last grid point is always listed.
        const double position = k == TABLE_ROWS - 1 ? static_cast<double>(n - 1) : k * step;
        // Ties to the even integer, as the default rounding mode does.
        rows.push_back(static_cast<std::size_t>(std::nearbyint(position)));
    }
    std::sort(rows.begin(), rows.end());
    // On a grid with fewer points than TABLE_ROWS the step is below 1, so neighbouring positions
    // round to the same index. unique() removes only adjacent duplicates and therefore needs the
    // ascending order.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace kelvaris::gui::comparison

namespace {

QString text_of(const std::string& text) { return QString::fromStdString(text); }

// The lines that get a curve, a colour and a table column: those with values.
std::vector<const core::ComparisonLine*> drawn_lines(const core::ComparisonResult& result) {
    // The pointers lead into result.lines and hold only while that result is neither changed nor
    // replaced. The order of the lines is kept, so plot() and show_result() give a fluid the same
    // place in the chart and in the table.
    std::vector<const core::ComparisonLine*> drawn;
    for (const core::ComparisonLine& line : result.lines)
        if (!line.skipped)
            drawn.push_back(&line);
    return drawn;
}

} // namespace

void gui::ComparePanelUi::bind(const QWidget* form) {
    KELVARIS_UI_BIND_CHILDREN(KELVARIS_COMPARE_PANEL_CHILDREN, form);
}

// The delegated constructor loads the form, binds ui and connects the slots first, so
// fill_fluid_list() finds its widgets ready. Used alone, the ListLater constructor leaves engine_
// and the fluid list to be set afterwards.
ComparePanel::ComparePanel(QWidget* parent, gui::EngineRef engine)
    : ComparePanel(parent, ListLater{}) {
    engine_ = engine;
    fill_fluid_list();
}

ComparePanel::ComparePanel(QWidget* parent, ListLater) : QWidget(parent) {
    gui::load_ui(QStringLiteral("compare_panel"), this,
                 {gui::custom_widget<PlotWidget>(QStringLiteral("PlotWidget"))});
    ui.bind(this);

    settings_ = gui::settings();
    // Defaults for every quantity, so that looking up a unit does not throw before set_units() has
    // been called.
    units_ = core::resolve_units(std::nullopt);

    for (const auto& [key, name] : labels::compare_mode_names())
        ui.comboCmpMode->addItem(name, key);
    // findData() gives -1 for a stored mode that is not offered; the first mode is then taken.
    const int mode = ui.comboCmpMode->findData(gui::setting_text(keys::COMPARE_MODE));
    ui.comboCmpMode->setCurrentIndex(mode >= 0 ? mode : 0);

    connect(ui.editCmpSearch, &QLineEdit::textChanged, this,
            gui::guard("ComparePanel: search", [this](const QString& text) { filter(text); }));
    connect(ui.listCmpFluids, &QListWidget::itemChanged, this,
            gui::guard("ComparePanel: selection", [this] { update_selected(); }));
    connect(ui.comboCmpMode, &QComboBox::currentIndexChanged, this,
            gui::guard("ComparePanel: mode", [this] { on_mode(); }));
    connect(ui.buttonCompare, &QPushButton::clicked, this,
            gui::guard("ComparePanel: compare", [this] { run(); }));
    connect(ui.buttonCmpExcel, &QPushButton::clicked, this,
            gui::guard("ComparePanel: Excel export", [this] { excel(); }));
    connect(ui.buttonCmpCopy, &QPushButton::clicked, this,
            gui::guard("ComparePanel: copy", [this] { copy(); }));
    connect(ui.checkCmpLogY, &QCheckBox::toggled, this,
            gui::guard("ComparePanel: logarithmic axis", [this] {
                if (result_)
                    plot();
            }));
    // The mode was chosen before its signal was connected, so the handler is called by hand to
    // show or hide the pressure field and to fill the property box for the first time.
    on_mode();

    update_selected();
    ui.tableCmp->verticalHeader()->setDefaultSectionSize(24);
    ui.plotCmp->show_message(tr("Označi fluide i klikni „Uporedi“."));
}

ComparePanel::~ComparePanel() {
    // The children die after this panel's members: a focused field must not call back.
    gui::disconnect_children(this);
}

// --- fluid selection ---------------------------------------------------------------------------

void ComparePanel::fill_fluid_list() {
    const std::vector<std::string> selection =
        gui::comparison::parse_selection(gui::setting_text(keys::COMPARE_FLUIDS));
    // Blocked, so that filling starts no handler.
    const QSignalBlocker block(ui.listCmpFluids);
    for (core::CatalogEntry& entry : core::list_fluids()) {
        if (entry.category == "incomp_solution")
            continue;
        auto* item = new QListWidgetItem(text_of(entry.display));
        // The item keeps the index its entry is about to get in entries_, which is not its place
        // in the catalog: if the second of three fluids is passed over above, the third gets index
        // 1. filter() and checked_fluids() find the entry through this number.
        item->setData(Qt::UserRole, static_cast<int>(entries_.size()));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool chosen =
            std::find(selection.begin(), selection.end(), entry.id) != selection.end();
        item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
        if (!entry.aliases.empty())
            item->setToolTip(gui::aliases_text(entry.aliases));
        ui.listCmpFluids->addItem(item);
        // Moved last, because the item's text, check state and tooltip are read from the entry
        // above.
        entries_.push_back(std::move(entry));
    }
    // The blocked signals included itemChanged, so the label of chosen fluids is brought up to
    // date here.
    update_selected();
}

void ComparePanel::filter(const QString& text) {
    const QString wanted = text.trimmed().toLower();
    // Rows are only hidden, never removed or unchecked, so a checked fluid stays part of the
    // comparison while the search does not show it. A row matches when the text occurs anywhere in
    // its name or in one of its aliases, whatever the case; a blank search shows all rows.
    for (int row = 0; row < ui.listCmpFluids->count(); ++row) {
        QListWidgetItem* item = ui.listCmpFluids->item(row);
        const core::CatalogEntry& entry = entries_.at(item->data(Qt::UserRole).toUInt());
        bool match = wanted.isEmpty() || text_of(entry.display).toLower().contains(wanted);
        for (const std::string& alias : entry.aliases)
            match = match || text_of(alias).toLower().contains(wanted);
        item->setHidden(!match);
    }
}

// In row order, hidden rows included, without a cut at MAX_FLUIDS.
std::vector<core::CatalogEntry> ComparePanel::checked_fluids() const {
    std::vector<core::CatalogEntry> checked;
    for (int row = 0; row < ui.listCmpFluids->count(); ++row) {
        const QListWidgetItem* item = ui.listCmpFluids->item(row);
        if (item->checkState() == Qt::Checked)
            checked.push_back(entries_.at(item->data(Qt::UserRole).toUInt()));
    }
    return checked;
}

void ComparePanel::update_selected() {
    QStringList names;
    // More than MAX_FLUIDS names may be listed here; the limit is checked in run().
    for (const core::CatalogEntry& entry : checked_fluids())
        names << text_of(entry.display);
    ui.labelCmpSelected->setText(gui::fill_placeholders(
        tr("Izabrano ({0}): {1}"),
        {gui::integer_text(names.size()),
         names.isEmpty() ? QStringLiteral("–") : names.join(QStringLiteral(", "))}));
}

// --- mode, property, range and the run ---------------------------------------------------------

void ComparePanel::on_mode() {
    const bool isobar = ui.comboCmpMode->currentData().toString() == QStringLiteral("isobar");
    // A hidden pressure field keeps its value, and run() still reads it, passes it on and stores
    // it.
    ui.labelCmpP->setVisible(isobar);
    ui.spinCmpP->setVisible(isobar);
    ui.labelCmpPUnit->setVisible(isobar);
    fill_props();
}

// Keeps the chosen property when the mode offers it; the stored one counts only while the
// combo is still empty, at construction.
void ComparePanel::fill_props() {
    const std::string mode = ui.comboCmpMode->currentData().toString().toStdString();
    const QString wanted = ui.comboCmpProp->currentIndex() < 0
                               ? gui::setting_text(keys::COMPARE_PROP)
                               : ui.comboCmpProp->currentData().toString();
    const gui::TextMap names = labels::property_names();
    const QSignalBlocker block(ui.comboCmpProp);
    ui.comboCmpProp->clear();
    for (const std::string& key : core::props_for(mode)) {
        const QString k = text_of(key);
        ui.comboCmpProp->addItem(names.value(k, k) + " (" + labels::symbol(k) + ")", k);
    }
    // When the new mode does not offer the wanted property, the first one is chosen. The earlier
    // choice is then forgotten: switching the mode back does not bring it back.
    const int found = ui.comboCmpProp->findData(wanted);
    ui.comboCmpProp->setCurrentIndex(found >= 0 ? found : 0);
}

void ComparePanel::set_units(const core::UnitChoice& units) {
    // The range on screen, read with the units it is shown in.
    std::optional<Range> kept;
    // Has to come before units_ is replaced, because ranges_si() converts with units_. Going from
    // bar to kPa, a field showing 5 is read as 500000 Pa and later shown as 500; read after the
    // change, the same 5 would count as 5 kPa. On the first call the fields hold no range yet, and
    // the stored settings are used below.
    if (ready_)
        kept = ranges_si();
    units_ = core::resolve_units(units);
    // References into units_, so they are taken only after the assignment above, which replaces
    // the strings.
    const std::string& ut = units_["temperature"];
    const std::string& up = units_["pressure"];
    ui.labelCmpPUnit->setText(text_of(up));
    ui.labelCmpTminUnit->setText(text_of(ut));
    ui.labelCmpTmaxUnit->setText(text_of(ut));

    const gui::SpinSetup t_spin =
        gui::find_spin_setup(gui::comparison::SPIN_RANGES, "temperature", ut);
    // Ranges before values: a field that still had the range of the old unit would clamp the new
    // number to it.
    gui::apply_spin_setup(ui.spinCmpTmin, t_spin);
    gui::apply_spin_setup(ui.spinCmpTmax, t_spin);
    gui::apply_spin_setup(ui.spinCmpP,
                          gui::find_spin_setup(gui::comparison::SPIN_RANGES, "pressure", up));
    // A stored number that cannot be read gives its default, so the window still opens.
    const Range range =
        kept ? *kept
             : Range{gui::setting_number(keys::COMPARE_TMIN),
                     gui::setting_number(keys::COMPARE_TMAX), gui::setting_number(keys::COMPARE_P)};
    // The fields clamp to their range and keep the digits they do not show.
    gui::set_spin_value(ui.spinCmpTmin, core::from_si(range.Tmin, "temperature", ut));
    gui::set_spin_value(ui.spinCmpTmax, core::from_si(range.Tmax, "temperature", ut));
    gui::set_spin_value(ui.spinCmpP, core::from_si(range.P, "pressure", up));
    ready_ = true;

    fill_props();
    if (result_)
        show_result();
}

void ComparePanel::run() {
    if (!gui::fields_accepted({ui.spinCmpTmin, ui.spinCmpTmax, ui.spinCmpP}))
        return;
    const std::vector<core::CatalogEntry> fluids = checked_fluids();
    const QString box_title = tr("Poređenje");
    if (fluids.empty()) {
        gui::prompt().information(this, box_title, tr("Označi bar jedan fluid."));
        return;
    }
    if (fluids.size() > MAX_FLUIDS) {
        gui::prompt().information(this, box_title,
                                  gui::fill_placeholders(tr("Najviše {0} fluida odjednom."),
                                                         {gui::integer_text(MAX_FLUIDS)}));
        return;
    }

    core::ComparisonRequest request;
    for (const core::CatalogEntry& entry : fluids) {
        // Fluids and labels grow together, so the label at an index belongs to the fluid at the
        // same index.
        request.fluids.push_back({entry.name, entry.backend, std::nullopt});
        request.labels.push_back(entry.display);
    }
    request.mode = ui.comboCmpMode->currentData().toString().toStdString();
    request.prop = ui.comboCmpProp->currentData().toString().toStdString();
    // Read once, so that the request, resultP_ and the stored settings carry the same SI numbers.
    const Range range = ranges_si();
    request.P = range.P;
    request.Tmin = range.Tmin;
    request.Tmax = range.Tmax;

    // The wait cursor only around the calculation: gone before any box and before the result
    // is drawn, also when an unexpected error leaves for the slot's guard.
    std::optional<core::ComparisonResult> computed;
    if (const std::optional<QString> failure =
            gui::run_under_wait_cursor([&] { computed = core::compare(request, engine_); })) {
        // result_ is untouched so far: after a failed calculation the earlier chart, table and
        // export remain.
        gui::prompt().warning(this, box_title, *failure);
        return;
    }
    result_ = std::move(computed);
    resultP_ = range.P;

    // Stored only after a successful calculation, so a refused or failed run leaves the earlier
    // settings in place. The range is stored in SI and therefore does not depend on the units
    // shown; set_units() converts it back.
    std::vector<std::string> ids;
    ids.reserve(fluids.size());
    for (const core::CatalogEntry& entry : fluids)
        ids.push_back(entry.id);
    settings_->setValue(keys::COMPARE_FLUIDS.name, gui::comparison::selection_json(ids));
    settings_->setValue(keys::COMPARE_MODE.name, text_of(request.mode));
    settings_->setValue(keys::COMPARE_PROP.name, text_of(request.prop));
    settings_->setValue(keys::COMPARE_TMIN.name, range.Tmin);
    settings_->setValue(keys::COMPARE_TMAX.name, range.Tmax);
    settings_->setValue(keys::COMPARE_P.name, range.P);
    show_result();
}

// --- results -----------------------------------------------------------------------------------

ComparePanel::Range ComparePanel::ranges_si() const {
    // Correct only while units_ holds the units the fields are shown in. The values fill Range by
    // position: Tmin, Tmax, P.
    const std::string& ut = units_["temperature"];
    return {core::to_si(ui.spinCmpTmin->value(), "temperature", ut),
            core::to_si(ui.spinCmpTmax->value(), "temperature", ut),
            core::to_si(ui.spinCmpP->value(), "pressure", units_["pressure"])};
}

// The pressure is the one the curves were computed at, not the input's current value.
QString ComparePanel::chart_title() const {
    // Needs a result. Property and mode also come from it and not from the boxes, which may have
    // been changed since the run. A resultP_ of 250000 Pa shown in bar adds ", p = 2,5 bar".
    const QString prop = text_of(result_->prop);
    const QString mode = text_of(result_->mode);
    QString title = labels::property_names().value(prop, prop) + QStringLiteral(" — ") +
                    labels::compare_mode_names().value(mode, mode);
    if (result_->mode == "isobar") {
        const std::string& up = units_["pressure"];
        title += QStringLiteral(", p = ") +
                 core::compact(core::from_si(resultP_, "pressure", up), 5) + " " + text_of(up);
    }
    return title;
}

void ComparePanel::plot() {
    // Needs a result, which the callers make sure of. The curves are handed over in SI together
    // with units_, while the axis texts are put together here.
    const core::ComparisonResult& result = *result_;
    const QString prop = text_of(result.prop);
    const gui::TextMap names = labels::property_names();
    core::DiagramData chart;
    chart.type = "prop_t";
    chart.x = "T";
    chart.y = result.prop;
    gui::PlotOptions opts;
    opts.title = chart_title();
    opts.x_label = names.value(u"T") + " T [" + text_of(units_["temperature"]) + "]";
    opts.y_label = names.value(prop, prop) + " " + labels::symbol(prop) + " [" +
                   text_of(units_[core::quantity_of(result.prop)]) + "]";
    opts.x_symbol = QStringLiteral("T");
    opts.y_symbol = labels::symbol(prop);
    opts.ylog = ui.checkCmpLogY->isChecked();
    for (const core::ComparisonLine* line : drawn_lines(result)) {
        // Every curve carries the same "P" and 0.0, so these do not tell the curves apart; the
        // legend label added at the same position does.
        chart.isolines.push_back({"P", 0.0, result.T, line->y});
        opts.legend_labels.push_back(text_of(line->label));
    }
    // A string_view need not end in a null character, so its length is passed along.
    for (std::string_view color : COLORS)
        opts.colors.emplace_back(
            QString::fromLatin1(color.data(), static_cast<qsizetype>(color.size())));
    ui.plotCmp->plot_diagram(chart, units_, opts);
}

void ComparePanel::show_result() {
    plot();
    const core::ComparisonResult& result = *result_;
    const std::string& ut = units_["temperature"];
    const std::string quantity = core::quantity_of(result.prop);
    const std::string& uy = units_[quantity];
    const std::vector<const core::ComparisonLine*> drawn = drawn_lines(result);

    // Headers, units and columns stay in step: index 0 is the temperature, followed by one entry
    // for each drawn line.
    std::vector<std::string> headers = {"T"};
    std::vector<std::string> units = {ut};
    std::vector<std::vector<double>> columns = {core::from_si(result.T, "temperature", ut)};
    for (const core::ComparisonLine* line : drawn) {
        headers.push_back(line->label);
        units.push_back(uy);
        columns.push_back(core::from_si(line->y, quantity, uy));
    }
    std::vector<std::vector<double>> matrix;
    // Turns the columns into rows, at the chosen grid points only. The access by row is unchecked
    // and relies on each drawn line having a value for every temperature in result.T.
    for (std::size_t row : gui::comparison::table_rows(result.T.size())) {
        std::vector<double> values;
        values.reserve(columns.size());
        for (const std::vector<double>& column : columns)
            values.push_back(column[row]);
        matrix.push_back(std::move(values));
    }

    QStringList header_texts, unit_texts;
    for (std::size_t c = 0; c < headers.size(); ++c) {
        header_texts << text_of(headers[c]);
        unit_texts << text_of(units[c]);
    }
    // The view deletes neither its old model nor its old selection model.
    auto* model = new NumericTableModel(header_texts, unit_texts, matrix, this);
    // Fetched before setModel(), which gives the view a new selection model and so ends access to
    // the old one. On the first call there is nothing to delete, and delete accepts null.
    QItemSelectionModel* old_selection = ui.tableCmp->selectionModel();
    NumericTableModel* old_model = std::exchange(model_, model);
    ui.tableCmp->setModel(model);
    delete old_selection;
    delete old_model;
    ui.tableCmp->resizeColumnsToContents();

    // Built from the model just made, so an export holds the rows listed in the table and not the
    // whole grid. It is completed in a local variable first, and exportTable_ does not hold a
    // half-filled table if a step throws.
    core::ExportTable table;
    table.title = chart_title().toStdString();
    table.sheet = "Kelvaris";
    table.headers = std::move(headers);
    table.units = std::move(units);
    table.rows = model->export_rows();
    exportTable_ = std::move(table);

    // Reported last, when the chart, the table and exportTable_ already belong to the new result.
    QStringList skipped;
    for (const core::ComparisonLine& line : result.lines)
        if (line.skipped)
            skipped << text_of(line.label);
    if (!skipped.isEmpty())
        gui::prompt().information(
            this, tr("Poređenje"),
            gui::fill_placeholders(tr("Bez vrijednosti u zadatom opsegu (izostavljeno): {0}"),
                                   {skipped.join(QStringLiteral(", "))}));
}

// Hands out a copy of the last table shown. An empty answer means the user has already been told
// to run a comparison, so a caller such as copy() simply does nothing.
std::optional<core::ExportTable> ComparePanel::export_params() {
    if (!exportTable_) {
        gui::prompt().information(this, tr("Poređenje"), tr("Prvo klikni „Uporedi“."));
        return std::nullopt;
    }
    return exportTable_;
}

void ComparePanel::copy() {
    if (const auto table = export_params())
        QGuiApplication::clipboard()->setText(QString::fromUtf8(core::table_to_text(*table)));
}

void ComparePanel::excel() {
    // The export itself is left to the top-level window; in a window that is no TableExportHost
    // the button does nothing.
    if (auto* host = dynamic_cast<gui::TableExportHost*>(window()))
        host->export_excel();
}
