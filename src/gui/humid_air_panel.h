#pragma once
// The humid-air tab: one air pressure (typed, or from an altitude by the standard atmosphere),
// an ordered list of state points and air-handling processes recomputed in order at that
// pressure, the points and processes tables, and a Mollier h–x or psychrometric chart with
// click-to-add and a crosshair read-out. Everything it holds is SI; display units exist only
// in its widgets, tables, chart and exports.
//
// The main window hosts it through: set_units (at start and after every unit change),
// has_items, has_chart, status_text, draw_chart, save_chart, export_params, report_sections,
// to_dict / from_dict (the project section "humid_air"), the signals `changed` and
// `saveChartRequested`, and the diagram widget (chart_widget).

#include "core/export.h"
#include "core/humid_air/chart.h"
#include "core/humid_air/document.h"
#include "core/humid_air/items.h"
#include "core/report/section.h"
#include "core/units.h"
#include "gui/engine_ref.h"
#include "gui/humid_air/chart_drawing.h"
#include "gui/humid_air/panel_ui.h"
#include "gui/humid_air/tables.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
namespace kelvaris::gui {
class NumberSpinBox;
}
class QSettings;

class HumidAirPanel : public QWidget {
    Q_OBJECT

public:
    // The chart of the last successful drawing, with the type and axis units it was drawn in:
    // pointer positions on the picture are converted with these, also after a later drawing
    // failed or the selector and units changed.
    struct DrawnChart {
        kelvaris::core::humid_air::ChartData data;
        kelvaris::gui::humid_air::ChartAxes axes;
    };

    static constexpr const auto& POINT_KEYS = kelvaris::gui::humid_air::POINT_KEYS;

    // Loads the layout "humid_air_panel" and restores pressure mode, pressure, altitude and
    // chart type from the settings. The inputs, tables and unit labels are set up by the first
    // set_units call, which the owner makes right after construction. Every humid-air
    // calculation goes through `engine`, or the program's own engine when none is given; the
    // panel itself never reaches the library while it is built.
    explicit HumidAirPanel(QWidget* parent = nullptr, kelvaris::gui::EngineRef engine = {});
    ~HumidAirPanel() override;

    // --- what the main window uses ----------------------------------------------------------
    // The user's unit choice (partial or with unknown entries allowed): every input, label,
    // table and a shown chart follow it; nothing is recomputed and `changed` is not emitted.
    void set_units(const std::optional<kelvaris::core::UnitChoice>& units);
    bool has_items() const { return !items_.empty(); }
    bool has_chart() const { return chart_data_.has_value(); }
    // The diagram widget of the chart, drawn or not.
    PlotWidget* chart_widget() const { return ui.plotHa; }
    // "Vlažan vazduh: p = … bar, tačaka: n, procesa: m"
    QString status_text() const;
    // Draws the chart of the current items, or shows the range error in the message line.
    void draw_chart();
    // Writes the shown chart to `path` (PNG, SVG or PDF by the extension); nothing without a
    // chart. A write error (core::FileError) reaches the caller.
    void save_chart(const QString& path);
    // Both tables for the workbook (one sheet each) and, at the top level, the points table
    // for CSV and the window's table copy; none, after telling the user, without points.
    std::optional<kelvaris::core::ExportTable> export_params();
    // Puts both tables on the clipboard as tab-separated text.
    void copy_tables();
    // The tab's report sections; `image_path` is a picture of the chart, empty for none.
    std::vector<kelvaris::core::ReportSection> report_sections(const QString& image_path) const;
    // The project section, a new record on each call.
    nlohmann::ordered_json to_dict() const;
    kelvaris::core::humid_air::HumidAirDocument document() const;
    // Restores the tab from a project section (an empty one resets it to a new project). The
    // section is read whole first: one that cannot be read throws core::ProjectFormatError
    // naming the member and changes nothing. Emits no `changed`.
    void from_dict(const nlohmann::ordered_json& section);
    void from_dict(const kelvaris::core::humid_air::HumidAirDocument& document);
    // The items of `document` computed as from_dict would compute them, at the pressure the tab's
    // fields would hold, telling `progress`; changes nothing shown. None when `progress`
    // stopped it.
    std::optional<kelvaris::core::humid_air::KeptPass>
    compute(const kelvaris::core::humid_air::HumidAirDocument& document,
            const kelvaris::core::humid_air::Progress& progress) const;
    // from_dict with the items already computed by `compute` for this tab: no library call
    // for them.
    void from_dict(const kelvaris::core::humid_air::HumidAirDocument& document,
                   kelvaris::core::humid_air::KeptPass computed);

    // --- state --------------------------------------------------------------------------------
    // The air pressure in use [Pa]: from the altitude in altitude mode, else the typed one.
    double pressure() const;
    // Whether the field the pressure comes from shows no refused text; otherwise that field is
    // pointed out and whatever reads the pressure must not run.
    bool pressure_accepted();
    const std::vector<kelvaris::core::humid_air::HumidAirItem>& items() const { return items_; }
    const std::vector<kelvaris::core::humid_air::HumidAirPoint>& points() const { return points_; }
    const std::vector<kelvaris::core::humid_air::HumidAirProcess>& procs() const { return procs_; }
    const std::optional<DrawnChart>& chart_data() const { return chart_data_; }
    const kelvaris::core::UnitChoice& units() const { return units_; }

    // --- commands of the tab's buttons -------------------------------------------------------
    void add_point();
    void add_process();
    void delete_last();
    void clear_all();

signals:
    // The project changed: an item list edit, a pressure edit while items exist, or a change
    // of anything else the project section stores (pressure, chart type, range, families,
    // labels).
    void changed();
    // The tab's save button was pressed: the host asks for the file and saves the chart the way
    // its own save command does, with its own messages.
    void saveChartRequested();

private:
    using HaKey = kelvaris::core::humid_air::HaKey;

    void connect_signals();

    // units and message line
    const std::string& unit(HaKey key) const;
    std::optional<double> disp(HaKey key, std::optional<double> si) const;
    double si(HaKey key, double value) const;
    void setup_spin(kelvaris::gui::NumberSpinBox* spin, std::string_view quantity);
    void set_spin(kelvaris::gui::NumberSpinBox* spin, HaKey key, std::optional<double> value_si);
    void message(const QString& text = {});
    void show_placeholder();
    void error(const kelvaris::core::FluidError& e);

    // pressure and settings
    // Whether what the section stores besides the items differs from when it was last looked
    // at (a load, a unit change or an earlier call); the values as shown count.
    bool stored_settings_changed();
    // Emits `changed` when they differ.
    void note_stored_change();
    void take_stored_settings();
    void on_pressure_mode();
    void on_pressure_changed();
    void update_pressure_info();
    void restore();
    QString pressure_text() const;

    // item list
    bool rebuild();
    kelvaris::core::humid_air::ProcessNamer process_namer() const;
    double pressure_of(const kelvaris::core::humid_air::HumidAirDocument& document) const;
    void add_item(kelvaris::core::humid_air::HumidAirItem item);
    std::optional<double> source_flow(int i) const;
    void fill_point_combos();
    void setup_point_inputs();
    void setup_process_inputs();
    void process_defaults();
    void flow_defaults();
    bool is_auto(int row, const kelvaris::gui::NumberSpinBox* spin) const;

    // tables
    kelvaris::gui::humid_air::TableData point_table_data() const;
    kelvaris::gui::humid_air::TableData process_table_data() const;
    void fill_tables();

    // chart
    QString chart_type() const;
    void setup_chart_spins();
    void on_chart_type();
    // The chart type's default range and the families it offers; draws nothing.
    void reset_chart_range();
    void redraw_if_shown();
    std::vector<std::pair<QString, QCheckBox*>> family_checks() const;
    void on_chart_point(double x, double y);
    QString crosshair_info(double x, double y) const;

    kelvaris::gui::EngineRef engine_;
    kelvaris::gui::HumidAirPanelUi ui;
    std::unique_ptr<QSettings> settings_;
    kelvaris::core::UnitChoice units_;
    std::vector<kelvaris::core::humid_air::HumidAirItem> items_;
    std::vector<kelvaris::core::humid_air::HumidAirPoint> points_;
    std::vector<kelvaris::core::humid_air::HumidAirProcess> procs_;
    std::optional<DrawnChart> chart_data_;
    // What the project section stored besides the items when last looked at.
    kelvaris::core::humid_air::HumidAirDocument stored_settings_;
    // The last recomputation: an edit at the end of the list computes only what it changed.
    kelvaris::core::humid_air::KeptPass kept_pass_;
    kelvaris::core::humid_air::ChartMemo chart_memo_; // a redraw of a window drawn lately is free
    // The numbers the flow spins showed right after their flows were taken over (display
    // units); none: that flow is the user's.
    std::array<std::optional<double>, 2> auto_flow_{};
    // The members of the loaded section this program does not know, written back on save.
    struct KeptMembers {
        nlohmann::ordered_json section = nlohmann::ordered_json::object();
        nlohmann::ordered_json range = nlohmann::ordered_json::object();
        nlohmann::ordered_json families = nlohmann::ordered_json::object();
    } kept_;
};
