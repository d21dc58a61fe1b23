// The comparison tab's output on the offscreen platform with the real library: the sampled
// rows, chart, table and export record of a result, skipped fluids, the log option, unit
// changes, copy and the workbook export through the host, hosting inside a window's layout,
// and pictures of the tab in both languages.
#include "compare_panel_fixture.h"

#include "core/compare.h"
#include "core/export.h"
#include "gui/labels.h"
#include "gui/paths.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTranslator>

#include <cmath>
#include <cstdlib>
#include <numeric>

using namespace compare_test;
namespace comparison = kelvaris::gui::comparison;

namespace {

const std::vector<std::string> kDefaultSelection = {"HEOS::R134a", "HEOS::R1234yf",
                                                    "HEOS::R1234ze(E)"};

// The palette entry is compared as text with QColor::name(), which writes lower-case #rrggbb. A
// palette entry in any other notation would fail these tests even if it drew the same colour.
QString color_of(std::size_t i) { return QString::fromLatin1(comparison::COLORS[i].data()); }

// Pen colours in the order the curves were added to the plot. The list is as long as the number of
// plottables, so comparing whole lists also catches a curve too many or too few.
std::vector<QString> curve_colors(QCustomPlot* plot) {
    std::vector<QString> out;
    for (int i = 0; i < plot->plottableCount(); ++i)
        out.push_back(plot->plottable(i)->pen().color().name());
    return out;
}

// The names follow the same order as curve_colors, so index i in both lists is the same curve.
// QCustomPlot uses these names as the legend text.
std::vector<QString> curve_names(QCustomPlot* plot) {
    std::vector<QString> out;
    for (int i = 0; i < plot->plottableCount(); ++i)
        out.push_back(plot->plottable(i)->name());
    return out;
}

// Asks for the default display role, so this is the text the user reads, with the unit on a second
// line after a line break.
QString header(const QAbstractItemModel* model, int column) {
    return model->headerData(column, Qt::Horizontal).toString();
}

// The formatted text of a cell, already rounded and with a decimal comma. Tests that need the
// exact number take it from the export record instead.
QString cell(const QAbstractItemModel* model, int row, int column) {
    return model->data(model->index(row, column)).toString();
}

} // namespace

TEST(CompareTableRows, ThirtyOneEvenlySpacedGridPointsWithBothEnds) {
    // The identity list 0 … n-1, which is the expected answer as long as the grid has no more
    // points than the table has rows.
    auto every = [](std::size_t n) {
        std::vector<std::size_t> rows(n);
        std::iota(rows.begin(), rows.end(), std::size_t{0});
        return rows;
    };
    // With 300 points row i stands at i·299/30 = 10i - i/30. Up to i = 15 the part taken off is at
    // most 0.5, so the row lands on 10i; from i = 16 it is more than a half and the row lands on
    // 10i - 1. Row 16 is at 159.47 and gives 159, and row 30 is exactly the last point, 299.
    std::vector<std::size_t> default_grid;
    for (std::size_t r = 0; r <= 150; r += 10) // position 149.5 goes to 150
        default_grid.push_back(r);
    for (std::size_t r = 159; r <= 299; r += 10)
        default_grid.push_back(r);
    // 32 points for 31 rows means exactly one point is left out. Row 14 is at 14.47 and takes
    // point 14, row 15 goes up to 16, so point 15 is the one missing.
    std::vector<std::size_t> n32 = every(32);
    n32.erase(n32.begin() + 15); // 15·31/30 lies a hair above 15.5
    // Positions 5.5, 16.5 and 27.5 are ties: each goes to the even neighbour.
    const std::vector<std::size_t> n34 = {0,  1,  2,  3,  4,  6,  7,  8,  9,  10, 11,
                                          12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23,
                                          24, 25, 26, 28, 29, 30, 31, 32, 33};
    // One grid size and the grid indices its table has to show, in ascending order.
    struct Case {
        std::size_t n;
        std::vector<std::size_t> rows;
    };
    // The sizes sit around the limit of 31 rows: a single point, where first and last are the
    // same, then 30 and 31, where nothing is left out, then 32 as the first size that has to drop
    // a point. 34 brings exact ties and 300 is the grid the panel uses.
    for (const Case& c : {Case{1, {0}}, Case{2, {0, 1}}, Case{30, every(30)}, Case{31, every(31)},
                          Case{32, n32}, Case{34, n34}, Case{300, default_grid}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(comparison::table_rows(c.n), c.rows);
    }
    EXPECT_EQ(default_grid.size(), 31u);
}

TEST(CompareStoredSelection, WrittenInTheSpacedFormAndReadBack) {
    // The stored text is compared character by character, including the blank after the comma, so
    // a change of JSON writer that alters only the spacing fails here.
    EXPECT_EQ(comparison::selection_json({}), "[]");
    EXPECT_EQ(comparison::selection_json({"HEOS::R134a", "HEOS::R1234ze(E)"}),
              "[\"HEOS::R134a\", \"HEOS::R1234ze(E)\"]");
    const std::vector<std::string> odd = {"a\"b", "c\\d", "Ω"};
    EXPECT_EQ(comparison::selection_json(odd),
              QString::fromUtf8("[\"a\\\"b\", \"c\\\\d\", \"Ω\"]"));
    EXPECT_EQ(comparison::parse_selection(comparison::selection_json(odd)), odd);
}

// --- a result on screen ------------------------------------------------------------------------

TEST_F(ComparePanelTest, ResultShowsSampledTableChartAndExportRecord) {
    const auto panel = open();
    click(*panel, u"buttonCompare"); // three refrigerants, saturation pressure, -30 … 60 °C
    ASSERT_TRUE(panel->has_chart());
    EXPECT_TRUE(prompt.calls.empty());
    // Curves, columns and headers are expected in this order, so the direct calculation below has
    // to list its fluids the same way for line j to match column j + 1.
    const std::vector<std::string> ids = checked_ids(*panel); // row order

    // The same comparison computed directly, for the numbers.
    core::ComparisonRequest request;
    // Rebuilds the request from the list entry at the fluid's row, so name and backend are the
    // ones behind the ticked box and not a second spelling of the identifier.
    for (const std::string& id : ids) {
        const auto& e = listed()[static_cast<std::size_t>(row_of(id))];
        request.fluids.push_back({e.name, e.backend, std::nullopt});
    }
    request.mode = "sat_liquid";
    request.prop = "P";
    // The range as the panel reads it from its inputs.
    request.Tmin = core::to_si(-30.0, "temperature", "°C");
    // The limits go through to_si rather than being written in kelvin, because the rows are
    // compared with EXPECT_EQ and a difference in the last bit of a limit would show up in the
    // grid.
    request.Tmax = core::to_si(60.0, "temperature", "°C");
    const core::ComparisonResult direct = core::compare(request);
    // Maps a table row to its grid point: table row 15 has to hold point 150 of the directly
    // computed result, and table row 30 point 299.
    const auto rows = comparison::table_rows(300);

    const QAbstractItemModel* model = child<QTableView>(*panel, u"tableCmp")->model();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->rowCount(), 31);
    ASSERT_EQ(model->columnCount(), 4);
    EXPECT_EQ(header(model, 0), "T\n[°C]");
    EXPECT_EQ(header(model, 1), display_of(ids[0]) + "\n[bar]");
    // Six significant digits on screen. The clipboard text of the same row carries eight, which
    // the copy test checks.
    EXPECT_EQ(cell(model, 0, 0), "-30,0000");
    EXPECT_EQ(cell(model, 30, 0), "60,0000");
    EXPECT_EQ(child<QTableView>(*panel, u"tableCmp")->verticalHeader()->defaultSectionSize(), 24);

    const auto record = panel->export_params();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->title, "Pritisak — Linija zasićenja — ključala tečnost (x = 0)");
    EXPECT_EQ(record->sheet, "Kelvaris");
    // The panel leaves the path blank; the host fills it in on its own copy of the record when it
    // exports.
    EXPECT_TRUE(record->meta.empty());
    EXPECT_TRUE(record->path.empty());
    std::vector<std::string> headers = {"T"};
    for (const std::string& id : ids)
        headers.push_back(display_of(id).toStdString());
    EXPECT_EQ(record->headers, headers);
    EXPECT_EQ(record->units, (std::vector<std::string>{"°C", "bar", "bar", "bar"}));
    ASSERT_EQ(record->rows.size(), 31u);
    // Column 0 is the temperature and column j + 1 is line j. The values are compared exactly,
    // which works because both sides apply the same from_si to the same SI numbers; a record built
    // from the rounded cell texts would fail.
    for (std::size_t r = 0; r < 31; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(record->rows[r].size(), 4u);
        EXPECT_EQ(std::get<double>(record->rows[r][0]),
                  core::from_si(direct.T[rows[r]], "temperature", "°C"));
        for (std::size_t j = 0; j < 3; ++j)
            EXPECT_EQ(std::get<double>(record->rows[r][j + 1]),
                      core::from_si(direct.lines[j].y[rows[r]], "pressure", "bar"));
    }

    QCustomPlot* c = canvas(*panel);
    EXPECT_EQ(curve_colors(c), (std::vector<QString>{color_of(0), color_of(1), color_of(2)}));
    EXPECT_EQ(curve_names(c),
              (std::vector<QString>{display_of(ids[0]), display_of(ids[1]), display_of(ids[2])}));
    EXPECT_EQ(chart_title(*plot(*panel)), QString::fromStdString(record->title));
    EXPECT_EQ(c->xAxis->label(), "Temperatura T [°C]");
    EXPECT_EQ(c->yAxis->label(), "Pritisak p [bar]");
    EXPECT_EQ(c->yAxis->scaleType(), QCPAxis::stLinear);
    // Every grid point is drawn, not only the sampled rows.
    EXPECT_EQ(static_cast<QCPCurve*>(c->plottable(0))->dataCount(), 300);
}

TEST_F(ComparePanelTest, SkippedFluidTakesNoColourColumnOrLegendAndIsNamed) {
    const auto panel = open();
    // The incompressible DowQ has no saturation line.
    compare(*panel, "sat_liquid", "D", 0.0, 60.0, {"HEOS::Water", "HEOS::R32", "INCOMP::DowQ"});
    ASSERT_TRUE(panel->has_chart());
    // The fluid is reported in one information box and the comparison still succeeds, with the
    // remaining two fluids on the chart and in the record.
    ASSERT_EQ(prompt.calls.size(), 1u);
    EXPECT_EQ(prompt.calls[0].kind, "information");
    EXPECT_EQ(prompt.calls[0].title, "Poređenje");
    EXPECT_EQ(prompt.calls[0].text,
              "Bez vrijednosti u zadatom opsegu (izostavljeno): " + display_of("INCOMP::DowQ"));
    QCustomPlot* c = canvas(*panel);
    EXPECT_EQ(curve_colors(c), (std::vector<QString>{color_of(0), color_of(1)}));
    EXPECT_EQ(curve_names(c),
              (std::vector<QString>{display_of("HEOS::Water"), display_of("HEOS::R32")}));
    const auto record = panel->export_params();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->headers,
              (std::vector<std::string>{"T", display_of("HEOS::Water").toStdString(),
                                        display_of("HEOS::R32").toStdString()}));
    EXPECT_EQ(record->units, (std::vector<std::string>{"°C", "kg/m³", "kg/m³"}));
    // Three columns are the temperature and the two fluids that have values.
    EXPECT_EQ(child<QTableView>(*panel, u"tableCmp")->model()->columnCount(), 3);
}

TEST_F(ComparePanelTest, SkippedFluidBetweenTwoOthersShiftsTheColoursAfterIt) {
    const auto panel = open();
    // R1233zd(E) has no surface-tension correlation.
    const std::vector<std::string> ids = {"HEOS::R11", "HEOS::R1233zd(E)", "HEOS::R32"};
    // The skipped fluid must stand between the other two in the list. If it came first or last,
    // the test would no longer show what happens to a fluid that follows a gap.
    ASSERT_LT(row_of(ids[0]), row_of(ids[1]));
    ASSERT_LT(row_of(ids[1]), row_of(ids[2]));
    compare(*panel, "sat_liquid", "SIGMA", -30.0, 60.0, ids);
    // Colours are handed out to drawn curves and not to ticked fluids: R32 is third in the
    // selection but gets colour 1, not colour 2.
    EXPECT_EQ(curve_colors(canvas(*panel)), (std::vector<QString>{color_of(0), color_of(1)}));
    EXPECT_EQ(curve_names(canvas(*panel)),
              (std::vector<QString>{display_of(ids[0]), display_of(ids[2])}));
    ASSERT_EQ(prompt.of_kind("information").size(), 1u);
    EXPECT_TRUE(prompt.calls[0].text.endsWith(": " + display_of(ids[1])));
}

TEST_F(ComparePanelTest, EveryLineSkippedLeavesAxesTheTemperatureColumnAndTheirNames) {
    const auto panel = open();
    compare(*panel, "sat_vapor", "P", -30.0, 60.0, {"INCOMP::DowQ", "INCOMP::Water"});
    ASSERT_TRUE(panel->has_chart());
    // A result without curves still counts as a plot, so the axes are drawn and the tab does not
    // fall back to its state before the first comparison.
    EXPECT_TRUE(plot(*panel)->has_plot());
    EXPECT_EQ(canvas(*panel)->plottableCount(), 0);
    const auto record = panel->export_params();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->headers, std::vector<std::string>{"T"});
    // The temperature grid does not depend on any fluid having values, so the 31 sampled rows
    // remain, each with the temperature alone.
    EXPECT_EQ(record->rows.size(), 31u);
    EXPECT_EQ(child<QTableView>(*panel, u"tableCmp")->model()->columnCount(), 1);
    ASSERT_EQ(prompt.of_kind("information").size(), 1u);
    // Several skipped fluids share one box, their names joined by a comma and a blank.
    EXPECT_TRUE(prompt.calls[0].text.contains(display_of("INCOMP::DowQ") + ", "));
    EXPECT_EQ(counting.count(), 0u); // incompressible liquids have no saturation line
}

TEST_F(ComparePanelTest, IsobarFluidWithoutValuesKeepsAnEmptyColumnAndNoBox) {
    const auto panel = open();
    // DowQ is described from -35 °C on; the range lies below it.
    compare(*panel, "isobar", "D", -100.0, -50.0, {"HEOS::R134a", "INCOMP::DowQ"});
    ASSERT_TRUE(panel->has_chart());
    EXPECT_TRUE(prompt.calls.empty());
    // Unlike a fluid skipped on the saturation line, this one keeps its curve, its name and its
    // column, although none of its points has a value.
    EXPECT_EQ(canvas(*panel)->plottableCount(), 2);
    EXPECT_EQ(curve_names(canvas(*panel))[1], display_of("INCOMP::DowQ"));
    const QAbstractItemModel* model = child<QTableView>(*panel, u"tableCmp")->model();
    ASSERT_EQ(model->columnCount(), 3);
    const auto record = panel->export_params();
    // A missing value is a dash on screen but an empty variant in the record, so an export can
    // tell it from a number and from text. R134a in column 1 has a number in every row, which
    // shows that the range itself is fine.
    for (int r = 0; r < 31; ++r) {
        EXPECT_EQ(cell(model, r, 2), "–");
        EXPECT_TRUE(
            std::holds_alternative<std::monostate>(record->rows[static_cast<std::size_t>(r)][2]));
        EXPECT_TRUE(std::holds_alternative<double>(record->rows[static_cast<std::size_t>(r)][1]));
    }
}

TEST_F(ComparePanelTest, IsobarCurveBreaksAtSaturationAndTheTableShowsTheGap) {
    const auto panel = open();
    // R134a boils at about 15.7 °C under 5 bar.
    child<QDoubleSpinBox>(*panel, u"spinCmpP")->setValue(5.0);
    compare(*panel, "isobar", "D", -30.0, 60.0, {"HEOS::R134a"});
    // The plot holds a single curve, so plottable 0 is R134a. The cast relies on the chart drawing
    // its lines as QCPCurve.
    auto* curve = static_cast<QCPCurve*>(canvas(*panel)->plottable(0));
    int gaps = 0;
    // A NaN point interrupts the line in QCustomPlot. Exactly one is expected, between the liquid
    // and the vapour branch; with none, a straight stroke would join the two densities across the
    // jump.
    for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
        gaps += std::isnan(it->value);
    EXPECT_EQ(gaps, 1);
    EXPECT_EQ(chart_title(*plot(*panel)), "Gustina — Pri zadatom pritisku (izobara), p = 5 bar");
}

// --- redraws -----------------------------------------------------------------------------------

TEST_F(ComparePanelTest, LogOptionRedrawsOnlyTheChart) {
    const auto panel = open();
    auto* log = child<QCheckBox>(*panel, u"checkCmpLogY");
    log->setChecked(true); // before any result: nothing happens
    EXPECT_FALSE(plot(*panel)->has_plot());
    EXPECT_EQ(child<QTableView>(*panel, u"tableCmp")->model(), nullptr);

    click(*panel, u"buttonCompare"); // the box is read at every drawing
    EXPECT_EQ(canvas(*panel)->yAxis->scaleType(), QCPAxis::stLogarithmic);
    // A QPointer turns null when its object is deleted. The comparison in the loop therefore fails
    // both when the view gets another model and when the old one is destroyed and replaced.
    QPointer<QAbstractItemModel> model = child<QTableView>(*panel, u"tableCmp")->model();
    const auto before = panel->export_params();
    // Cleared after the comparison, so that the count at the end covers the redraws alone.
    counting.clear();
    // The box is ticked at this point, so the sequence starts with false. QCheckBox signals only a
    // real change, and starting with true would make the first round do nothing.
    for (bool checked : {false, true, false}) {
        SCOPED_TRACE(checked);
        log->setChecked(checked);
        EXPECT_EQ(canvas(*panel)->yAxis->scaleType(),
                  checked ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
        EXPECT_EQ(canvas(*panel)->plottableCount(), 3);
        EXPECT_EQ(child<QTableView>(*panel, u"tableCmp")->model(), model.data());
        const auto after = panel->export_params();
        EXPECT_EQ(after->rows, before->rows);
        EXPECT_EQ(after->title, before->title);
    }
    EXPECT_EQ(counting.count(), 0u);
}

TEST_F(ComparePanelTest, UnitChangeShowsTheSameResultAgainWithoutCalculating) {
    const auto panel = open();
    compare(*panel, "sat_liquid", "P", -30.0, 60.0, {"HEOS::R134a", "INCOMP::DowQ"});
    ASSERT_EQ(prompt.of_kind("information").size(), 1u);
    // Both are watched because QTableView::setModel creates a new selection model without deleting
    // the old one. Whoever swaps the table model has to dispose of both, or each unit change
    // leaves one behind.
    QPointer<QAbstractItemModel> old_model = child<QTableView>(*panel, u"tableCmp")->model();
    QPointer<QItemSelectionModel> old_selection =
        child<QTableView>(*panel, u"tableCmp")->selectionModel();
    const auto before = panel->export_params();
    // From here on only what the unit change itself causes is counted.
    counting.clear();
    prompt.calls.clear();

    panel->set_units(unit_choice({{"temperature", "K"}, {"pressure", "kPa"}}));
    EXPECT_EQ(counting.count(), 0u);
    // The box about the skipped fluid comes again.
    ASSERT_EQ(prompt.calls.size(), 1u);
    EXPECT_TRUE(prompt.calls[0].text.endsWith(display_of("INCOMP::DowQ")));
    // A new table model and selection model; the replaced ones are gone.
    EXPECT_TRUE(old_model.isNull());
    EXPECT_TRUE(old_selection.isNull());
    const QAbstractItemModel* model = child<QTableView>(*panel, u"tableCmp")->model();
    EXPECT_EQ(header(model, 0), "T\n[K]");
    EXPECT_EQ(header(model, 1), display_of("HEOS::R134a") + "\n[kPa]");
    const auto after = panel->export_params();
    EXPECT_EQ(after->units, (std::vector<std::string>{"K", "kPa"}));
    ASSERT_EQ(after->rows.size(), before->rows.size());
    // The same rows in other units: -30 °C becomes 243.15 K, and a pressure in bar becomes a
    // hundred times as much in kPa. EXPECT_DOUBLE_EQ allows a few last-place steps, since each
    // side is converted and rounded on its own way.
    for (std::size_t r = 0; r < after->rows.size(); ++r) {
        EXPECT_DOUBLE_EQ(std::get<double>(after->rows[r][0]),
                         std::get<double>(before->rows[r][0]) + 273.15);
        EXPECT_DOUBLE_EQ(std::get<double>(after->rows[r][1]),
                         std::get<double>(before->rows[r][1]) * 100.0);
    }
    EXPECT_EQ(canvas(*panel)->xAxis->label(), "Temperatura T [K]");
    EXPECT_EQ(canvas(*panel)->yAxis->label(), "Pritisak p [kPa]");
}

TEST_F(ComparePanelTest, TitleCarriesThePressureTheCurvesWereComputedAt) {
    const auto panel = open();
    child<QDoubleSpinBox>(*panel, u"spinCmpP")->setValue(1.5);
    compare(*panel, "isobar", "D", -30.0, 60.0, {"HEOS::R134a"});
    const QString computed = "Gustina — Pri zadatom pritisku (izobara), p = 1,5 bar";
    EXPECT_EQ(chart_title(*plot(*panel)), computed);
    EXPECT_EQ(panel->export_params()->title, computed.toStdString());

    // The input changes without a new run: redraws keep the pressure of the curves.
    child<QDoubleSpinBox>(*panel, u"spinCmpP")->setValue(7.0);
    // Ticking the box redraws the chart, which is the moment a title built from the input field
    // would wrongly switch to 7 bar.
    child<QCheckBox>(*panel, u"checkCmpLogY")->setChecked(true);
    EXPECT_EQ(chart_title(*plot(*panel)), computed);
    // The pressure in the title follows the unit but not the input: 1.5 bar is written as 150 kPa.
    panel->set_units(unit_choice({{"pressure", "kPa"}}));
    const QString in_kpa = "Gustina — Pri zadatom pritisku (izobara), p = 150 kPa";
    EXPECT_EQ(chart_title(*plot(*panel)), in_kpa);
    EXPECT_EQ(panel->export_params()->title, in_kpa.toStdString());

    // Only a new run takes over the input. The 7 bar entered before the unit change now count as
    // 700 kPa, so the field was converted along with the units.
    click(*panel, u"buttonCompare");
    EXPECT_EQ(chart_title(*plot(*panel)), "Gustina — Pri zadatom pritisku (izobara), p = 700 kPa");
}

// --- copy and export ---------------------------------------------------------------------------

TEST_F(ComparePanelTest, CopyAndExcelBeforeAnyComparisonOnlyTellTheUser) {
    TestHost host;
    const auto panel = open(core::UnitChoice{}, &host);
    host.panel = panel.get();
    // A marker text: if copying without a result put anything on the clipboard, even an empty
    // text, it would be lost.
    QGuiApplication::clipboard()->setText("unchanged");

    click(*panel, u"buttonCmpCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "unchanged");
    click(*panel, u"buttonCmpExcel");
    // The button calls the host even when there is nothing to export. The host then finds no
    // record, and the user gets the same hint as for copying.
    EXPECT_EQ(host.exports, 1);
    EXPECT_FALSE(host.record);
    ASSERT_EQ(prompt.calls.size(), 2u);
    for (const auto& call : prompt.calls) {
        EXPECT_EQ(call.kind, "information");
        EXPECT_EQ(call.title, "Poređenje");
        EXPECT_EQ(call.text, "Prvo klikni „Uporedi“.");
    }
    // No file dialog may appear, as there would be nothing to write into the chosen file.
    EXPECT_TRUE(prompt.of_kind("save").empty());

    // Without a host window the button does nothing.
    const auto alone = open();
    prompt.calls.clear();
    click(*alone, u"buttonCmpExcel");
    EXPECT_TRUE(prompt.calls.empty());
}

TEST_F(ComparePanelTest, CopyPutsTheSampledTableOnTheClipboard) {
    const auto panel = open();
    click(*panel, u"buttonCompare");
    click(*panel, u"buttonCmpCopy");
    const QString text = QGuiApplication::clipboard()->text();
    const std::vector<std::string> ids = checked_ids(*panel);
    // On the clipboard the unit follows the name after a blank, while the table on screen puts it
    // on a second line; a line break inside a header would split the row when pasted.
    EXPECT_TRUE(text.startsWith("T [°C]\t" + display_of(ids[0]) + " [bar]\t"));
    EXPECT_EQ(text, QString::fromStdString(core::table_to_text(*panel->export_params())));
    const QStringList lines = text.split('\n');
    // One header line and 31 rows. Since there is no line break at the end, split() yields no
    // empty extra element.
    ASSERT_EQ(lines.size(), 32);
    EXPECT_TRUE(lines[1].startsWith("-30,000000\t"));
    EXPECT_TRUE(lines[31].startsWith("60,000000\t"));
    EXPECT_FALSE(text.endsWith('\n'));
    EXPECT_TRUE(lines[1].contains(',')); // decimal comma, eight digits
}

TEST_F(ComparePanelTest, ExcelHandsTheHostACopyOfTheRecord) {
    TestHost host;
    const auto panel = open(core::UnitChoice{}, &host);
    host.panel = panel.get();
    click(*panel, u"buttonCompare");
    click(*panel, u"buttonCmpExcel");
    EXPECT_EQ(host.exports, 1);
    ASSERT_TRUE(host.record);
    // The path was set by the host, so the record it holds has to differ from the panel's in this
    // field.
    EXPECT_EQ(host.record->path, "/tmp/poredjenje.xlsx");
    EXPECT_EQ(host.record->rows.size(), 31u);
    // The host's path stays in its copy.
    EXPECT_TRUE(panel->export_params()->path.empty());
}

// --- hosting -----------------------------------------------------------------------------------

// The main window holds the tab as a promoted widget of its own layout, made from its parent
// alone, and reaches the chart through the tab.
TEST_F(ComparePanelTest, WindowLayoutHostsTheTabAndReachesItsChart) {
    TestHost window;
    // The layout file names ComparePanel as a widget class, so its factory is passed to the loader
    // along with the file.
    gui::load_ui_file(QDir(KELVARIS_TEST_DATA).filePath("ui/compare_host_test.ui"), &window,
                      {gui::custom_widget<ComparePanel>("ComparePanel")});
    auto* panel = gui::ui_child<ComparePanel>(&window, u"comparePanel");
    window.panel = panel;
    EXPECT_EQ(panel->objectName(), "comparePanel");
    EXPECT_EQ(panel->window(), &window);
    // A panel made from its parent alone has not been given units by a caller, so the window sets
    // them before the first comparison. Empty braces mean the default choice.
    panel->set_units({});
    auto* chart = panel->findChild<PlotWidget*>("plotCmp");
    ASSERT_NE(chart, nullptr);
    // Both ways of looking the chart up must reach the same object: the window searches through
    // the tab, and the tab's own children stay findable by name.
    EXPECT_EQ(gui::ui_child<PlotWidget>(panel, u"plotCmp"), chart);
    QTest::mouseClick(gui::ui_child<QPushButton>(panel, u"buttonCompare"), Qt::LeftButton);
    EXPECT_TRUE(panel->has_chart());
    EXPECT_TRUE(chart->has_plot());
    QTest::mouseClick(gui::ui_child<QPushButton>(panel, u"buttonCmpExcel"), Qt::LeftButton);
    EXPECT_EQ(window.exports, 1);
    EXPECT_TRUE(window.record);
}

// --- pictures ----------------------------------------------------------------------------------

namespace {

// Renders the tab as the window shows it, with the program's style sheet, into the folder
// KELVARIS_RENDER_DIR, or a temporary one that is removed afterwards.
void render(ComparePanel& panel, const QString& name) {
    QFile qss(gui::paths::resource_path("style.qss"));
    // The assertions in here end this helper only; the calling test goes on and reports the
    // failure with its language trace.
    ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
    // The style sheet refers to its icons through the placeholder @ICONS@, which has to become the
    // real folder before Qt parses the sheet.
    panel.setStyleSheet(
        QString::fromUtf8(qss.readAll()).replace("@ICONS@", gui::paths::icons_dir()));
    // A fixed size keeps the pictures comparable between runs. The panel must be shown and settled
    // before grab(), or the layout and the chart may not have reached their final size.
    panel.resize(1280, 800);
    panel.show();
    PlotWidgetProbe::settle();
    const QImage image = panel.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Has to live until the image is saved, because its destructor deletes the folder. It is
    // created even when the environment names another folder.
    QTemporaryDir scratch;
    const QString dir = qEnvironmentVariable("KELVARIS_RENDER_DIR", scratch.path());
    EXPECT_TRUE(image.save(QDir(dir).filePath("compare_" + name + ".png"))) << dir.toStdString();
}

} // namespace

TEST_F(ComparePanelTest, TabRendersInBothLanguages) {
    for (const char* lang : {"bs", "en"}) {
        SCOPED_TRACE(lang);
        // Forgets the stored selection, so that the second language also starts with the three
        // default fluids that the "(3)" below relies on.
        gui::settings()->remove("compare");
        const bool english = QString(lang) == "en";
        // Declared inside the loop, so each language has its own translator and the first pass
        // runs without one, on the untranslated source texts.
        QTranslator translator;
        if (english) { // before the panel, which translates its layout as it loads
            ASSERT_TRUE(translator.load(QDir(gui::paths::i18n_dir()).filePath("kelvaris_en.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        const QString suffix = QString("_") + lang;
        {
            // Each picture gets a new panel in its own block. The panel is gone before the next
            // one opens and before the translator is removed.
            const auto panel = open();
            EXPECT_EQ(child<QPushButton>(*panel, u"buttonCompare")->text(),
                      english ? "Compare" : "Uporedi");
            EXPECT_TRUE(
                selection_line(*panel).startsWith(english ? "Selected (3): " : "Izabrano (3): "));
            render(*panel, "start" + suffix);
        }
        {
            const auto panel = open();
            child<QDoubleSpinBox>(*panel, u"spinCmpP")->setValue(5.0);
            compare(*panel, "isobar", "D", -40.0, 80.0,
                    {"HEOS::R134a", "HEOS::R32", "HEOS::R407C", "HEOS::n-Propane"});
            render(*panel, "isobar" + suffix);
        }
        {
            const auto panel = open();
            // Ticked before the comparison; the first drawing reads the box, so no second redraw
            // is needed to get the logarithmic axis.
            child<QCheckBox>(*panel, u"checkCmpLogY")->setChecked(true);
            compare(*panel, "sat_liquid", "P", -40.0, 60.0,
                    {"HEOS::R134a", "HEOS::R1234yf", "HEOS::R1234ze(E)", "HEOS::R32", "HEOS::R410A",
                     "HEOS::Ammonia", "HEOS::CarbonDioxide", "INCOMP::DowQ"});
            EXPECT_EQ(prompt.of_kind("information").size(), 1u); // DowQ has no values
            render(*panel, "saturation_log" + suffix);
        }
        {
            const auto panel = open();
            compare(*panel, "isobar", "D", -100.0, -50.0, {"HEOS::R134a", "INCOMP::DowQ"});
            render(*panel, "no_values" + suffix);
        }
        // Without this the box from the first language would still be in the list, and the second
        // pass would count two information boxes instead of one.
        prompt.calls.clear();
        // In the first pass nothing was installed and the call has no effect. In the second it
        // takes the English texts out again before later tests open panels.
        QCoreApplication::removeTranslator(&translator);
    }
}
