#pragma once
// The comparison tab: one property of up to ten checked fluids against temperature, along an
// isobar or along a saturation line, drawn as a chart and listed as a table of sampled rows
// that can be copied or exported. The main window hosts it as a promoted widget of its layout
// (class "ComparePanel", made from its parent alone), calls set_units at start and after every
// change of display units, asks has_chart and export_params for its image and table commands,
// and reaches the chart through chart_widget.

#include "core/compare.h"
#include "core/export.h"
#include "core/fluids.h"
#include "core/properties.h"
#include "core/units.h"
#include "gui/compare_panel_ui.h"
#include "gui/engine_ref.h"
#include "gui/spin_setup.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class NumericTableModel;
class QSettings;

namespace kelvaris::gui::comparison {

// Line colours of the chart, one per drawn line in turn.
inline constexpr auto COLORS =
    std::to_array<std::string_view>({"#2989ff", "#d64545", "#2e9e5b", "#e08a1e", "#8e5cc8",
                                     "#1a2a6c", "#c2185b", "#00897b", "#6d4c41", "#546e7a"});
// Catalogue ids checked when no usable selection is stored.
inline constexpr auto DEFAULT_SELECTION =
    std::to_array<std::string_view>({"HEOS::R134a", "HEOS::R1234yf", "HEOS::R1234ze(E)"});
// The most fluids one comparison takes; checking more is allowed, running them is not.
inline constexpr std::size_t MAX_FLUIDS = 10;
// What the range fields accept, in SI: the temperatures (the arrows keep the form's step) and
// the pressure from 10 Pa to 1 GPa.
inline constexpr auto SPIN_RANGES = std::to_array<SpinRange>({
    {"temperature", 0.0, 1773.15, 0.01},
    {"pressure", 10.0, 1e9, 10.0},
});
// Rows of the sampled table.
inline constexpr int TABLE_ROWS = 31;

// The stored selection (settings_keys::COMPARE_FLUIDS): the ids of a non-empty JSON list (other
// elements ignored); DEFAULT_SELECTION for an empty text, invalid JSON, null, an empty list or
// any value that is not a list.
std::vector<std::string> parse_selection(const QString& stored);
// The ids as a JSON list in the spaced form: ["HEOS::R134a", "HEOS::R32"].
QString selection_json(const std::vector<std::string>& ids);

// The grid points (numbered from 0) the table shows of a grid of n points: TABLE_ROWS evenly
// spaced positions from 0 to n − 1, each rounded to the nearest integer (a tie to the even
// one), ascending without repeats; every point when n <= TABLE_ROWS.
std::vector<std::size_t> table_rows(std::size_t n);

} // namespace kelvaris::gui::comparison

class ComparePanel : public QWidget {
    Q_OBJECT

public:
    // Builds the tab from the layout "compare_panel" with the stored selection and mode. The
    // range inputs get their values from the first set_units. Errors of the layout or the fluid
    // catalogue pass on to the caller. Every comparison goes through `engine`, or the
    // program's own engine when none is given.
    explicit ComparePanel(QWidget* parent = nullptr, kelvaris::gui::EngineRef engine = {});
    // The same tab without its fluid list, for a window built while the property library is
    // still loading: nothing here reaches the library. fill_fluid_list() adds the list.
    struct ListLater {};
    ComparePanel(QWidget* parent, ListLater);
    ~ComparePanel() override;

    // Lists the catalogue's fluids (solutions left out) with the stored selection checked;
    // once, for a tab built with ListLater. Errors of the catalogue pass on to the caller.
    void fill_fluid_list();

    // The user's unit choice (may be partial). The first call shows the stored range, later
    // calls keep the range on screen across the change; a shown result is shown again in the
    // new units without being recomputed.
    void set_units(const kelvaris::core::UnitChoice& units);
    // True from the first successful comparison on.
    bool has_chart() const { return result_.has_value(); }
    // The diagram widget of the chart, drawn or not.
    PlotWidget* chart_widget() const { return ui.plotCmp; }
    // A copy of the shown table's record (title, sheet "Kelvaris", headers, units, sampled
    // rows in display units; no path), or none after telling the user to run a comparison.
    std::optional<kelvaris::core::ExportTable> export_params();

private:
    // The range inputs in SI.
    struct Range {
        double Tmin; // [K]
        double Tmax; // [K]
        double P;    // [Pa]
    };

    // fluid selection
    void filter(const QString& text);
    std::vector<kelvaris::core::CatalogEntry> checked_fluids() const;
    void update_selected();
    // mode, property, range and the run
    void on_mode();
    void fill_props();
    void run();
    // results
    Range ranges_si() const;
    QString chart_title() const;
    void show_result();
    void plot();
    void copy();
    void excel();

    kelvaris::gui::EngineRef engine_;
    std::unique_ptr<QSettings> settings_;
    kelvaris::core::UnitChoice units_;
    std::optional<kelvaris::core::ComparisonResult> result_;
    double resultP_ = 0.0; // [Pa] the pressure result_ was computed at, for its title
    std::optional<kelvaris::core::ExportTable> exportTable_;
    bool ready_ = false;
    std::vector<kelvaris::core::CatalogEntry> entries_; // the list rows' fluids, by index
    NumericTableModel* model_ = nullptr;

    kelvaris::gui::ComparePanelUi ui;
};
