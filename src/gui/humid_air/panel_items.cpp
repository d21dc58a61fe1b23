// The humid-air tab's item list: the recomputation and the three list edits, the point and
// process inputs with their start values, and the flows taken over from producing processes.
#include "gui/humid_air_panel.h"

#include "gui/humid_air/display.h"
#include "gui/humid_air/panel_ui.h"
#include "gui/labels.h"
#include "gui/number_spin_box.h"
#include "gui/prompt.h"
#include "gui/spin_setup.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <limits>

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;
namespace ha = kelvaris::core::humid_air;
using ha::HaKey;

namespace {

// Keeps the item list and everything computed from it in step. The three list edits change items_
// and then call rebuild(), which replaces points_ and procs_ and refills the tables. After a
// successful pass the point combos are refilled too; that ends in process_defaults() and
// flow_defaults(), so the process inputs follow the chosen inlet. flow_defaults() notes in
// auto_flow_ which flows it took over, and add_process() later compares the fields with those
// notes through is_auto(). Inputs are read in shown units and stored in items as SI values, so the
// conversion belongs at this edge.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The flow a new process starts with, 1000 m³/h [m³/s].
constexpr double kStartFlow = 1000.0 / 3600.0;

// A state of about 20 °C and 50 % at sea level, for inputs no computed point fills.
double start_value(HaKey key) {
    // The values are SI, whatever the fields show: 293.15 K is 20 °C, 286.9 K is 13.75 °C and
    // 38600 is in J/kg. The caller converts them for display. A key without an entry here gives
    // NaN instead of an invented number.
    switch (key) {
    case HaKey::T: return 293.15;
    case HaKey::RH: return 0.5;
    case HaKey::W: return 0.0073;
    case HaKey::TWB: return 286.9;
    case HaKey::TDP: return 282.4;
    case HaKey::H: return 38600.0;
    default: return NaN;
    }
}

// Gives null when no pair has this name, for example when the combo has no current entry, so
// callers test the pointer before they read k1 and k2.
const ha::HaInputPair* input_pair(const QString& name) {
    return ha::find_input_pair(name.toStdString());
}

QString key_text(HaKey key) { return QString::fromLatin1(ha::key_name(key)); }

} // namespace

// --- recomputation and list edits ------------------------------------------------------------

ha::ProcessNamer HumidAirPanel::process_namer() const {
    // The name map is captured by value, so the namer stays usable after this call returns. A type
    // without a translation is shown by its own key. The view is converted with its length because
    // a string_view need not end in a zero.
    return [names = gui::labels::process_names()](std::string_view type) {
        const QString key = QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()));
        return names.value(key, key).toStdString();
    };
}

// Recomputes the whole list from items_ at the current pressure. The return value tells add_item()
// whether to keep its new item. On an error the tables are still filled from what the result
// carries, so they match points_ and procs_, but the combos are left as they were.
bool HumidAirPanel::rebuild() {
    const double p = pressure();
    points_.clear();
    procs_.clear();
    message();
    const gui::TextMap warnings = gui::labels::warning_messages();
    // kept_pass_ goes in by pointer. When a project is loaded with a pass computed beforehand,
    // from_dict() has stored that pass there before this call.
    ha::Recomputation r = ha::recompute(items_, p, process_namer(), engine_, &kept_pass_);
    points_ = std::move(r.points);
    procs_ = std::move(r.procs);
    if (r.error) {
        error(*r.error);
        fill_tables();
        return false;
    }
    QStringList texts;
    for (const ha::HumidAirPoint& point : points_)
        for (const std::string& code : point.warnings) {
            // A code without a message is shown as it stands, so it is not lost.
            const QString c = QString::fromStdString(code);
            texts << warnings.value(c, c);
        }
    // Several points can raise the same warning: three points with one code give one line, not
    // three. Sorting then makes the order independent of which point raised a warning first.
    texts.removeDuplicates();
    std::sort(texts.begin(), texts.end()); // by character codes, as QString compares
    if (!texts.isEmpty())
        message(texts.join(u'\n'));
    fill_point_combos();
    fill_tables();
    return true;
}

// The item is appended first because rebuild() works on items_ as a whole. Only an accepted item
// leads to a new chart and the changed() signal.
void HumidAirPanel::add_item(ha::HumidAirItem item) {
    items_.push_back(std::move(item));
    if (rebuild()) {
        draw_chart();
        emit changed();
        return;
    }
    // Refused: the list as it was, with the failure still on the message line.
    const QString failure = ui.labelHaMessage->text();
    // The item has to go before the second rebuild(), which then restores points_, procs_ and the
    // tables to the earlier list. That call also resets the message line, which is why the text
    // was copied beforehand and is put back afterwards.
    items_.pop_back();
    rebuild();
    message(failure);
}

// Processes refer to points by index. Taking away only the last item keeps the indices in the
// remaining items valid, since no later item can depend on it.
void HumidAirPanel::delete_last() {
    if (items_.empty())
        return;
    items_.pop_back();
    rebuild();
    draw_chart();
    emit changed();
}

// The question is asked only when there is something to lose. Any answer but Yes, including
// closing the box, leaves the list untouched.
void HumidAirPanel::clear_all() {
    if (!items_.empty()) {
        const auto answer =
            gui::prompt().question(this, tr("Vlažan vazduh"), tr("Obrisati sve tačke i procese?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        if (answer != QMessageBox::Yes)
            return;
    }
    items_.clear();
    rebuild();
    draw_chart();
    emit changed();
}

// An empty result means that no flow is taken over for point i, and flow_defaults() then leaves
// the field as it is.
std::optional<double> HumidAirPanel::source_flow(int i) const {
    return ha::source_flow(points_, i);
}

// Adds one entry per point in the order of points_, so a combo index is also an index into
// points_. process_defaults() and add_process() rely on this; sorting or filtering the entries
// would break it.
void HumidAirPanel::fill_point_combos() {
    QStringList entries;
    for (const ha::HumidAirPoint& p : points_) {
        const QString rh = core::compact(disp(HaKey::RH, p.props.RH), 3);
        entries << QString::fromStdString(p.name) + QStringLiteral(": t = ") +
                       core::compact(disp(HaKey::T, p.props.T), 4) + u' ' +
                       QString::fromStdString(unit(HaKey::T)) + QStringLiteral(", φ = ") + rh +
                       u' ' + QString::fromStdString(unit(HaKey::RH));
    }
    for (QComboBox* combo : {ui.comboFromPoint, ui.comboFromPoint2}) {
        const int remembered = combo->currentIndex();
        // Clearing and refilling would otherwise send index changes while the combo is half
        // filled. The blocker ends with each turn of the loop, so the later step on the second
        // combo does send its signal.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(entries);
        // A choice that still exists is kept. With index 3 remembered and three points left, the
        // last one, index 2, is chosen; with no points count() - 1 is -1, which means no
        // selection.
        combo->setCurrentIndex(remembered >= 0 && remembered < combo->count() ? remembered
                                                                              : combo->count() - 1);
    }
    // Two streams of one point make no mix: the second choice steps back, and its flow
    // defaults follow through its own signal.
    const int first = ui.comboFromPoint->currentIndex();
    // With both combos at index 2, for example, the second goes to 1.
    if (ui.comboFromPoint2->count() > 1 && ui.comboFromPoint2->currentIndex() == first)
        ui.comboFromPoint2->setCurrentIndex(std::max(first - 1, 0));
    // The refill above was silent, so the defaults that depend on the chosen inlet are renewed
    // here by hand.
    process_defaults();
}

// --- state-point inputs ----------------------------------------------------------------------

void HumidAirPanel::setup_point_inputs() {
    const ha::HaInputPair* pair = input_pair(ui.comboHaPair->currentData().toString());
    if (!pair)
        return;
    const gui::TextMap names = gui::labels::ha_names();
    const gui::TextMap symbols = gui::labels::ha_symbols();
    const struct {
        QLabel* label;
        QLabel* unit;
        gui::NumberSpinBox* spin;
        HaKey key;
    } rows[] = {{ui.labelHaIn1, ui.labelHaUnit1, ui.spinHaIn1, pair->k1},
                {ui.labelHaIn2, ui.labelHaUnit2, ui.spinHaIn2, pair->k2}};
    for (const auto& row : rows) {
        const QString key = key_text(row.key);
        row.label->setText(names.value(key) + u' ' + symbols.value(key) + u':');
        row.unit->setText(QString::fromStdString(unit(row.key)));
        // The field is set up for its quantity before the value goes in. In the other order the
        // value would meet the limits left by the previous quantity.
        setup_spin(row.spin, gui::humid_air::q(row.key));
        // The last point supplies the starting values, so changing the input pair describes the
        // same state by other quantities. Without a point, or without this value in it,
        // start_value() steps in.
        std::optional<double> v =
            points_.empty() ? std::nullopt : points_.back().props.get(row.key);
        set_spin(row.spin, row.key, v ? v : start_value(row.key));
    }
}

void HumidAirPanel::add_point() {
    const ha::HaInputPair* pair = input_pair(ui.comboHaPair->currentData().toString());
    // The pair is tested first since its keys are needed below; nothing is added until both fields
    // and the pressure are accepted.
    if (!pair || !gui::fields_accepted({ui.spinHaIn1, ui.spinHaIn2}) || !pressure_accepted())
        return;
    ha::PointItem item;
    item.pair = std::string(pair->name);
    // Each value is stored in SI together with its key, so the item does not depend on the units
    // shown at the time.
    item.values = {{{pair->k1, si(pair->k1, ui.spinHaIn1->value())},
                    {pair->k2, si(pair->k2, ui.spinHaIn2->value())}}};
    add_item(std::move(item));
}

// --- process inputs --------------------------------------------------------------------------

void HumidAirPanel::setup_process_inputs() {
    const QString type = ui.comboProcess->currentData().toString();
    if (type.isEmpty())
        return;
    const bool mix = type == u"mix";
    // The second inlet and its flow belong to mixing alone, so their five widgets appear and
    // disappear together.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui.labelFromPoint2, ui.comboFromPoint2, ui.labelFlow2,
                                         ui.spinFlow2, ui.labelFlow2Unit})
        w->setVisible(mix);

    // The panel has two parameter rows, filled in the order of this list. process_defaults() and
    // add_process() index their two spin boxes by the same order, so a process must not have more
    // than two parameters.
    const auto params = ha::process_parameters(type.toStdString());
    const gui::TextMap captions = gui::labels::process_param_names();
    const struct {
        QLabel* caption;
        gui::NumberSpinBox* spin;
        QLabel* unit;
    } rows[] = {{ui.labelParam1, ui.spinParam1, ui.labelParam1Unit},
                {ui.labelParam2, ui.spinParam2, ui.labelParam2Unit}};
    for (std::size_t i = 0; i < 2; ++i) {
        const bool shown = i < params.size();
        rows[i].caption->setVisible(shown);
        rows[i].spin->setVisible(shown);
        rows[i].unit->setVisible(shown);
        if (!shown)
            continue; // a hidden row keeps its last caption, unit and spin limits
        const ha::ProcessParameter& p = params[i];
        rows[i].caption->setText(captions.value(QString::fromLatin1(p.key)));
        rows[i].unit->setText(QString::fromStdString(unit(p.quantity)));
        setup_spin(rows[i].spin, gui::humid_air::q(p.quantity));
    }
    ui.labelFlow->setText(mix ? tr("Protok 1:") : tr("Protok:"));

    const std::string& flow_unit = units_["volume_flow"];
    for (auto [spin, label] :
         {std::pair{ui.spinFlow, ui.labelFlowUnit}, std::pair{ui.spinFlow2, ui.labelFlow2Unit}}) {
        setup_spin(spin, "volume_flow");
        // Only a zero is replaced, so a flow entered earlier survives a change of process. The
        // start flow is about 0.2778 m³/s, which reads 1000 when the unit is m³/h.
        if (spin->value() == 0.0)
            gui::set_spin_value(spin, core::from_si(kStartFlow, "volume_flow", flow_unit));
        label->setText(QString::fromStdString(flow_unit));
    }
    process_defaults();
}

// Fills the parameters with start values derived from the state of the chosen inlet, overwriting
// what the fields held, and then renews the flows. With no valid inlet nothing is changed.
void HumidAirPanel::process_defaults() {
    const int i = ui.comboFromPoint->currentIndex();
    if (i < 0 || static_cast<std::size_t>(i) >= points_.size())
        return;
    const std::string type = ui.comboProcess->currentData().toString().toStdString();
    const ha::HumidAirProps& inlet = points_[static_cast<std::size_t>(i)].props;
    const auto params = ha::process_parameters(type);
    gui::NumberSpinBox* spins[] = {ui.spinParam1, ui.spinParam2};
    for (std::size_t row = 0; row < params.size(); ++row)
        set_spin(spins[row], params[row].quantity, params[row].start(inlet));
    flow_defaults();
}

// --- taken-over flows and adding a process ---------------------------------------------------

void HumidAirPanel::flow_defaults() {
    const std::string& uf = units_["volume_flow"];
    // Both notes are dropped first, so a row whose inlet has no source flow does not keep the link
    // of an earlier inlet.
    auto_flow_ = {};
    const bool mix = ui.comboProcess->currentData().toString() == u"mix";
    const struct {
        QComboBox* inlet;
        gui::NumberSpinBox* spin;
        QLabel* label;
        QString plain;
        QString taken;
    } rows[] = {{ui.comboFromPoint, ui.spinFlow, ui.labelFlow,
                 mix ? tr("Protok 1:") : tr("Protok:"),
                 mix ? tr("Protok 1 (preuzet):") : tr("Protok (preuzet):")},
                {ui.comboFromPoint2, ui.spinFlow2, ui.labelFlow2, tr("Protok 2:"),
                 tr("Protok 2 (preuzet):")}};
    for (std::size_t k = 0; k < 2; ++k) {
        const auto& row = rows[k];
        const int inlet = row.inlet->currentIndex();
        const std::optional<double> flow = source_flow(inlet);
        if (!flow) {
            row.label->setText(row.plain);
            row.spin->setToolTip({});
            continue;
        }
        {
            // The write is silent, so slots connected to the spin box do not run for a value the
            // panel itself puts in.
            const QSignalBlocker block(row.spin);
            row.spin->set_exact_value(core::from_si(*flow, "volume_flow", uf));
        }
        auto_flow_[k] = row.spin->value(); // as held, after the spin's clamping
        row.label->setText(row.taken);
        row.spin->setToolTip(gui::fill_placeholders(
            tr("Preuzeto iz procesa koji je dao tačku {0} (V̇ = ṁ_sv · v). Upiši drugu vrijednost "
               "ako želiš drugačiji protok."),
            {QString::fromStdString(points_[static_cast<std::size_t>(inlet)].name)}));
    }
}

// Tells whether the field still shows the flow taken over from a process. With two decimals the
// tolerance is 0.005: against a held 0.278, an entered 0.28 differs by 0.002 and stays linked,
// while 0.29 differs by 0.012 and does not.
bool HumidAirPanel::is_auto(int row, const gui::NumberSpinBox* spin) const {
    const std::optional<double> taken = auto_flow_[static_cast<std::size_t>(row)];
    if (!taken)
        return false;
    // Half a unit of the last shown decimal: any change of the shown number unlinks.
    return std::abs(spin->value() - *taken) <= 0.5 * std::pow(10.0, -spin->decimals());
}

void HumidAirPanel::add_process() {
    if (points_.empty()) {
        message(tr("Prvo dodaj bar jednu tačku."));
        return;
    }
    // Hidden rows (a second parameter or inlet the process does not have) are not asked.
    if (!gui::fields_accepted({ui.spinParam1, ui.spinParam2, ui.spinFlow, ui.spinFlow2}) ||
        !pressure_accepted())
        return;
    const std::string& uf = units_["volume_flow"];
    ha::ProcessItem item;
    item.type = ui.comboProcess->currentData().toString().toStdString();
    // The combo index is stored as the point index, which holds because fill_point_combos() keeps
    // the order of points_.
    item.from = ui.comboFromPoint->currentIndex();
    item.flow = core::to_si(ui.spinFlow->value(), "volume_flow", uf);
    // The link is stored beside the number, so a later pass can tell a flow that follows its
    // source from one that was entered.
    item.flow_auto = is_auto(0, ui.spinFlow);
    if (item.type == "mix")
        item.mix = ha::MixInlet{ui.comboFromPoint2->currentIndex(),
                                core::to_si(ui.spinFlow2->value(), "volume_flow", uf),
                                is_auto(1, ui.spinFlow2)};
    const auto params = ha::process_parameters(item.type);
    const gui::NumberSpinBox* spins[] = {ui.spinParam1, ui.spinParam2};
    // The spin boxes are read in the order in which setup_process_inputs() assigned them, and each
    // value is stored in SI under its parameter's key.
    for (std::size_t i = 0; i < params.size(); ++i)
        ha::param(item.params, params[i].key) = si(params[i].quantity, spins[i]->value());
    add_item(std::move(item));
}
