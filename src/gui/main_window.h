#pragma once
// The program's main window: the fluid list with the basic data on the left, and the tabs for
// the state, property tables, diagrams, humid air and the fluid comparison. It is a thin layer
// over the calculation layer: every physical value is held in SI and converted to the user's
// display units only where it is shown or typed.
//
// One class, its methods spread over files by concern:
//   main_window.cpp           construction, geometry and close
//   main_window/frame.cpp     static set-up, the signal wiring that calls each tab's own, the
//                             frame's commands, language menu, tabs, diagram images
//   main_window/units.cpp     unit helpers, input spin boxes, the display-unit change
//   main_window/fluid.cpp     fluid list and filter, current fluid and fraction, basic data
//   main_window/state.cpp     input pair and inputs, state calculation, state table, status bar
//   main_window/tables.cpp    the table tab
//   main_window/diagram.cpp   the diagram tab
//   main_window/project.cpp   the unsaved-changes mark, the window title, the project commands
//   main_window/report.cpp    the PDF reports of the fluid tabs and the humid-air tab
// Each file wires its own signals (_connect_<tab>). Methods and fields are declared in groups by
// the file that defines or owns them; helpers and handlers begin with an underscore.

#include "core/diagrams.h"
#include "core/export.h"
#include "core/fluids.h"
#include "core/properties.h"
#include "core/report/section.h"
#include "core/tables.h"
#include "core/units.h"
#include "gui/engine_ref.h"
#include "gui/main_window/diagram_util.h" // PointInputs
#include "gui/main_window/tables_util.h"  // TableDefaults
#include "gui/main_window/ui.h"
#include "gui/table_export_host.h"

#include <nlohmann/json_fwd.hpp>

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class PlotWidget;
class QCheckBox;
class QCloseEvent;
namespace kelvaris::gui {
class NumberSpinBox;
}
class QListWidgetItem;
class QSettings;
class QTimer;

namespace kelvaris::gui {

// Two input keys of a pair with their SI values, first key first.
using InputValues = std::array<std::pair<std::string, double>, 2>;

// The last successful state calculation and the input pair it was computed from.
struct CurrentState {
    core::StateResult r;
    std::string pair; // a key of INPUT_PAIRS
};

// The state table as its visible texts: header texts and one list of cell texts per row.
struct StateRows {
    QStringList headers;
    std::vector<QStringList> rows;
};

// The last generated property table with the request that produced it.
struct KeptTable {
    core::PropertyTable table;
    core::PropertyTableRequest params;
};

// The column choice of the last table of each column group this run; empty means unset.
struct ColumnChoice {
    std::vector<std::string> sat;    // kinds beginning with "sat"
    std::vector<std::string> single; // isobar and isotherm
};

// A state kept on the diagram: its pair, the SI values of the pair's two keys taken from the
// computed state, and a copy of all its properties.
struct DiagramPoint {
    std::string pair;
    InputValues values;
    core::PropertySet props;
};

// The state marker on the current diagram: SI values on the diagram's axes and its text.
struct Marker {
    double x = 0; // SI
    double y = 0; // SI
    QString text;
};

// Isoline family key -> its check box, in the order T, P, H, S, Q, D.
using FamilyChecks = std::array<std::pair<std::string_view, QCheckBox*>, 6>;
// Family key -> the typed isoline values in SI; only families whose field holds values.
using IsoValues = std::vector<std::pair<std::string, std::vector<double>>>;

// Sets a flag for the lifetime of the scope and clears it again, also when an exception
// leaves: a bulk change of the window that failed halfway must not leave every later user edit
// unmarked.
class LoadingScope {
public:
    explicit LoadingScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~LoadingScope() { flag_ = false; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    bool& flag_;
};

} // namespace kelvaris::gui

class MainWindow : public QMainWindow, public kelvaris::gui::TableExportHost {
    Q_OBJECT

public:
    // Builds the whole window from the layout "main_window" and restores the stored fluid,
    // which runs the first state calculation; returns it hidden. Layout and set-up errors leave
    // the constructor. `engine` serves every single-state and basic-data call (tests pass one
    // over a counting library).
    explicit MainWindow(kelvaris::core::Engine& engine = kelvaris::core::default_engine());

    // The same window in two parts, for the program's start, which builds the widgets while
    // the property library is still loading. This constructor reaches no library: it loads
    // the layout with its panels, sets up the fixed lists, wires the signals, gives the panels
    // the stored unit choice and restores the geometry. `between_steps` runs between its steps
    // (the splash answers events there; each step takes a few tens of milliseconds). The
    // window is not complete, and must not be shown, before attach_engine().
    struct WidgetsFirst {};
    MainWindow(WidgetsFirst, const std::function<void()>& between_steps = {});
    // The part that needs the library, once it has loaded: the library's version in the
    // status bar, the comparison tab's fluids, the fluid list with the stored fluid selected
    // (which runs the first state calculation); then the window starts with no unsaved
    // changes. Once per window; errors leave here.
    void attach_engine(kelvaris::core::Engine& engine);
    ~MainWindow() override;

    // --- frame (main_window/frame.cpp) ------------------------------------------------------
    void _setup_static();
    // Every signal of the window, through each file's own _connect_<tab> below.
    void _connect();
    void _connect_frame();
    void _setup_language_menu();
    void _change_language(const QString& code);
    bool _humid_active() const;
    bool _compare_active() const;
    PlotWidget* _active_plot() const;
    void copy_diagram();
    void _on_tab(int index = 0);
    void save_diagram();

    // --- display units (main_window/units.cpp) ----------------------------------------------
    void _connect_units();
    // Display unit of a property key's quantity ("R" counts as specific energy).
    QString unit(std::string_view key) const;
    // SI -> display unit of the key; none stays none, NaN stays NaN.
    std::optional<double> disp(std::string_view key, std::optional<double> si) const;
    double disp(std::string_view key, double si) const;
    std::vector<double> disp(std::string_view key, std::span<const double> si) const;
    // Display unit of the key -> SI.
    double si(std::string_view key, double value) const;
    std::vector<double> si(std::string_view key, std::span<const double> values) const;
    // SI-to-display factor of a quantity's current unit, without the offset (a difference
    // converts with it alone, through core::delta_from_si).
    double units_factor(std::string_view quantity) const;
    QString _label(std::string_view key) const;
    QString _axis_label(std::string_view key) const;
    void _setup_spin(kelvaris::gui::NumberSpinBox* spin, std::string_view key, bool delta = false);
    // Puts an SI value into a field in the display unit, with all its digits (the two state
    // inputs describe one state, however many digits it takes); none or a value that is not
    // finite leaves the field as it is.
    void _set_spin_si(kelvaris::gui::NumberSpinBox* spin, std::string_view key,
                      std::optional<double> value_si);
    // A round default: rounded to the field's decimals, so the field holds what it shows.
    void _set_round_spin_si(kelvaris::gui::NumberSpinBox* spin, std::string_view key,
                            std::optional<double> value_si);
    void edit_units();
    void _redraw_diagram_in_new_units();

    // --- fluid list, current fluid, basic data (main_window/fluid.cpp) ----------------------
    void _connect_fluid();
    void _populate_fluids();
    void _on_fluid_item(QListWidgetItem* item, QListWidgetItem* prev = nullptr);
    bool _select_fluid_id(const QString& fluid_id);
    void _on_fraction(double value = 0);
    // False when the fluid's basic data cannot be read: the box has said so, and the window
    // keeps the old fluid with everything that belongs to it.
    bool _set_fluid(const kelvaris::core::CatalogEntry& entry, bool keep_entry = false);
    QString _fluid_title() const;
    void _show_info();

    // --- input pair, state calculation and display (main_window/state.cpp) -----------------
    void _connect_state();
    void _fill_pairs();
    void _on_pair_changed(bool keep_values = false);
    std::optional<double> _guess_input(std::string_view key);
    // Callers check first that comboPair has a current pair.
    kelvaris::gui::InputValues _input_values() const;
    // Whether the fields the current state comes from (inputs, fraction) show no refused text;
    // otherwise the refused one is pointed out.
    bool _state_fields_accepted();
    void calculate_state(bool quiet = false);
    void _show_state_error(const kelvaris::core::FluidError& e);
    void _show_state();
    void _refresh_status();
    kelvaris::gui::StateRows _state_rows() const;
    void _copy_state();

    // --- table tab (main_window/tables.cpp) --------------------------------------------------
    void _connect_tables();
    void _fill_table_kinds();
    kelvaris::gui::TableDefaults _table_defaults(std::string_view kind) const;
    static double _nice_step(double span, int n);
    void _on_table_kind();
    std::vector<std::string> _checked_columns() const;
    void generate_table();
    void _show_table();
    QString _table_title() const;
    std::optional<kelvaris::core::ExportTable> _table_export_params();
    QString _ask_path(const QString& title, const QString& default_name, const QString& filt);
    QString _safe_name() const;
    void export_excel() override; // also the comparison tab's workbook button
    void export_csv();
    void _copy_table();

    // --- diagram tab (main_window/diagram.cpp) -----------------------------------------------
    void _connect_diagram();
    void _fill_diagram_types();
    kelvaris::gui::FamilyChecks _family_checks() const;
    void _on_diagram_type();
    void _fill_range_spins();
    void _on_auto_range(bool automatic);
    std::vector<double> _parse_pressures() const;
    // What the diagram tab's controls ask for; none without a fluid or a type.
    std::optional<kelvaris::core::DiagramRequest> _diagram_request() const;
    // True when the controls, read now, ask for the diagram last drawn.
    bool _fields_ask_for_the_drawn_diagram() const;
    // Whether the diagram's number fields show no refused text; otherwise the refused one is
    // pointed out.
    bool _diagram_fields_accepted();
    void draw_diagram();
    kelvaris::gui::IsoValues _iso_values() const;
    void _plot();
    void add_point();
    void delete_point();
    void clear_points();
    void _points_changed();
    QString _point_text(int i, const kelvaris::core::PropertySet& props) const;
    void _fill_points();
    std::optional<kelvaris::core::ReportTable> _points_report_table() const;
    std::optional<kelvaris::gui::Marker> _state_point() const;
    void _update_state_point();
    std::optional<kelvaris::gui::PointInputs> _point_inputs(double x, double y) const;
    QString _crosshair_info(double x, double y);
    void _on_diagram_point(double x, double y);
    void _on_cursor(const QString& text);

    // --- project state (main_window/project.cpp) ----------------------------------------------
    void _connect_project();
    void _mark_dirty();
    void _update_title();
    // The project is the file at `path` now: its path, no dirty mark, the title.
    void _project_saved(const QString& path);
    nlohmann::ordered_json _project_data() const;
    bool _maybe_save();
    void new_project();
    void open_project(const std::optional<QString>& path = std::nullopt);
    bool save_project();
    bool save_project_as();

    // --- reports (main_window/report.cpp) ------------------------------------------------------
    void _connect_report();
    void report_pdf();
    void _report_fluid();
    void _report_humid();

    // --- geometry and close (main_window.cpp) ---------------------------------------------------
    void _restore_geometry();
    void _restore();

protected:
    void closeEvent(QCloseEvent* event) override;

    // --- fields, grouped by the file that owns them --------------------------------------------
    // A field is written only by its group's file; "also" names the other files that write it.

public:
    // frame (main_window.cpp, main_window/frame.cpp)
    kelvaris::gui::MainWindowUi ui;
    std::unique_ptr<QSettings> settings;

private:
    kelvaris::gui::EngineRef engine_; // set by attach_engine

public:
    // display units (main_window/units.cpp)
    kelvaris::core::UnitChoice units; // also main_window.cpp (the stored choice)

    // fluid (main_window/fluid.cpp), read by every tab
    std::optional<kelvaris::core::CatalogEntry> entry;
    std::optional<kelvaris::core::FluidDescriptor> fluid;
    std::optional<kelvaris::core::FluidInfo> info;

private:
    // The entries of the last refill of the fluid list; list items carry their ids.
    std::vector<kelvaris::core::CatalogEntry> listed_;

public:
    // state tab (main_window/state.cpp)
    // also fluid.cpp (reset), diagram.cpp (a picked point), project.cpp (reset)
    std::optional<kelvaris::gui::CurrentState> state_result;

    // table tab (main_window/tables.cpp)
    std::optional<kelvaris::gui::KeptTable> table_result; // also fluid.cpp (reset)
    kelvaris::gui::ColumnChoice _column_choice;

    // diagram tab (main_window/diagram.cpp)
    std::vector<kelvaris::gui::DiagramPoint> fluid_points;        // also fluid.cpp, project.cpp
    std::optional<kelvaris::core::DiagramData> diagram_result;    // also fluid.cpp (reset)
    bool _diagram_dirty = true;                                   // also fluid.cpp, units.cpp
    std::optional<kelvaris::core::DiagramRequest> drawn_request_; // of diagram_result

private:
    // The current fluid's default diagram window, read once per fluid (a unit change or a
    // type change refills the range spins from it without asking the library again).
    std::optional<kelvaris::core::DiagramRange> default_window_;
    // The SI values the program last wrote into the manual-window spins (in the order of
    // diagram_window_spins: Tmin, Tmax, Pmin, Pmax), each forgotten once the user changes that
    // spin: a spin still showing the program's value is written anew in a new unit, a number
    // the user typed keeps its digits.
    std::array<std::optional<double>, 4> window_filled_;
    // One deferred drawing of the fluid diagram, however many requests arrive before the event
    // loop runs again. Made by main_window.cpp; fluid.cpp and frame.cpp start it too.
    QTimer* draw_timer_ = nullptr;

public:
    // project (main_window/project.cpp)
    std::optional<QString> project_path;
    bool _dirty = false;  // also main_window.cpp (clean once the window is built)
    bool _loading = true; // also main_window.cpp (the set-up's loading scopes)
    // A project being opened, and a close asked for meanwhile: the close waits until the
    // opening has stopped (main_window.cpp's closeEvent).
    bool _opening = false;
    bool _close_asked = false;
};
