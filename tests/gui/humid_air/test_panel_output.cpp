// What the humid-air tab hands on: the export record, the clipboard text, the report sections
// and the project section, with loads that cannot be read leaving the tab as it was.
#include "panel_fixture.h"

#include "core/errors.h"
#include "core/humid_air.h"
#include "gui/labels.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTabWidget>

#include <functional>

using namespace humid_panel_test;
using json = nlohmann::ordered_json;

// An empty tab is asked twice, once directly and once through the copy button. Each attempt puts
// up its own information box, which is why two are expected.
TEST_F(HumidPanel, NothingToExportWithoutPoints) {
    // The clipboard belongs to the application and outlives a test, so a known text goes in first.
    // Without it the last check could not tell an untouched clipboard from one overwritten with
    // nothing.
    QGuiApplication::clipboard()->setText("old");
    EXPECT_FALSE(panel->export_params());
    click(u"buttonHaCopy");
    const auto boxes = prompt.of_kind("information");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Vlažan vazduh");
    EXPECT_EQ(boxes[0].text, "Nema tačaka za izvoz.");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "old");
}

TEST_F(HumidPanel, ExportRecordHoldsBothTables) {
    add_point("T_RH", 20.0, 50.0);
    const auto table = panel->export_params();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->sheets.size(), 2u);
    const auto& points = table->sheets[0];
    const auto& procs = table->sheets[1];
    EXPECT_EQ(points.sheet, "Tačke");
    EXPECT_EQ(points.title, "Vlažan vazduh — tačke");
    EXPECT_EQ(procs.sheet, "Procesi");
    EXPECT_EQ(procs.title, "Vlažan vazduh — procesi");
    // The pressure travels as ready text with a decimal comma, 101325 Pa / 100000 = 1,01325 bar,
    // and both sheets repeat it so that either can stand alone.
    const std::vector<std::pair<std::string, std::string>> meta = {{"Pritisak", "1,01325 bar"}};
    EXPECT_EQ(points.meta, meta);
    EXPECT_EQ(procs.meta, meta);
    EXPECT_EQ(points.headers.size(), 11u);
    EXPECT_EQ(points.headers[1], "t");
    // Headers, units and row cells share one column index: 1 is the temperature in all three.
    EXPECT_EQ((*points.units)[1], "°C");
    ASSERT_EQ(points.rows.size(), 1u);
    // Number cells carry a double in the chosen unit, not formatted text; std::get would throw if
    // the cell held a string.
    EXPECT_DOUBLE_EQ(std::get<double>(points.rows[0][1]), 20.0);
    EXPECT_EQ(procs.headers.size(), 9u);
    EXPECT_TRUE(procs.rows.empty());
    // The top level is the points table for the single-table writers.
    EXPECT_EQ(table->title, points.title);
    EXPECT_EQ(table->headers, points.headers);
    EXPECT_EQ(table->rows, points.rows);
    EXPECT_TRUE(table->sheet.empty());
    EXPECT_TRUE(table->path.empty());

    // The record is built from the current units at each call: the same point now gives 20 +
    // 273.15 = 293.15 K, and the pressure text loses its decimals because 101325 Pa is whole.
    panel->set_units(choice({{"pressure", "Pa"}, {"temperature", "K"}}));
    const auto again = panel->export_params();
    EXPECT_EQ(again->meta[0].second, "101325 Pa");
    EXPECT_DOUBLE_EQ(std::get<double>(again->rows[0][1]), 293.15);
}

TEST_F(HumidPanel, ClipboardHoldsBothTablesApart) {
    add_point("T_RH", 20.0, 50.0);
    click(u"buttonHaCopy");
    const QString text = QGuiApplication::clipboard()->text();
    // A blank line is the only separator, so a table that ended in one or contained one would
    // produce a third part.
    const QStringList parts = text.split("\n\n");
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].startsWith("Tačka\tt [°C]\tφ [%]\t"));
    // The clipboard gets text with six decimals and a decimal comma, unlike the doubles of the
    // export record. The leading line break ties the match to the start of a row.
    EXPECT_TRUE(parts[0].contains("\n1\t20,000000\t50,000000\t"));
    // Without processes the second table is its header row alone; full equality also rules out a
    // trailing line break.
    EXPECT_EQ(parts[1],
              "Proces\tIz\tU\tV̇ [m³/h]\tṁ s.v. [kg/h]\tQ [kW]\tQ_s [kW]\tQ_l [kW]\tṁ_w [kg/h]");
    EXPECT_TRUE(prompt.calls.empty());
}

TEST_F(HumidPanel, ReportSections) {
    // Reduces the sections to the index of the variant alternative each one holds, so that kind
    // and order are checked in a single comparison.
    auto kinds = [](const std::vector<core::ReportSection>& s) {
        std::vector<std::size_t> out;
        for (const auto& section : s)
            out.push_back(section.index());
        return out;
    };
    using core::ReportHeading, core::ReportKeyValue, core::ReportTable, core::ReportImage;
    // These are positions in the core::ReportSection variant; reordering its alternatives means
    // changing them here too.
    const std::size_t heading = 0, kv = 2, table = 3, image = 4, pagebreak = 5;

    // With neither points nor a chart path, the heading and the key values remain.
    auto empty = panel->report_sections({});
    EXPECT_EQ(kinds(empty), (std::vector<std::size_t>{heading, kv}));
    EXPECT_EQ(std::get<ReportHeading>(empty[0]).text, "Vlažan vazduh");
    const auto& rows = std::get<ReportKeyValue>(empty[1]).rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, "Pritisak vazduha");
    EXPECT_EQ(std::get<std::string>(rows[0].second), "1,01325 bar");
    EXPECT_EQ(rows[1].first, "Model");
    EXPECT_EQ(std::get<std::string>(rows[1].second), "ASHRAE RP-1485 (CoolProp HAPropsSI)");

    add_point("T_RH", 20.0, 50.0);
    // A table section appears only when it has rows: one point adds the points table, and the
    // processes table is still left out.
    EXPECT_EQ(kinds(panel->report_sections({})), (std::vector<std::size_t>{heading, kv, table}));
    add_process("heat", 0, 30.0);
    select(u"comboChart", "psychro");
    // The test creates no file at this path. The section just carries the path on, and the page
    // break comes with the image.
    const auto full = panel->report_sections("/tmp/chart.png");
    EXPECT_EQ(kinds(full), (std::vector<std::size_t>{heading, kv, table, table, pagebreak, image}));
    const auto& points = std::get<ReportTable>(full[2]);
    EXPECT_EQ(points.heading, "Tačke");
    EXPECT_EQ(points.text_cols, (std::vector<int>{0, 10}));
    // One row is the entered point and the other is the outlet that heating produced.
    EXPECT_EQ(points.rows.size(), 2u);
    const auto& procs = std::get<ReportTable>(full[3]);
    EXPECT_EQ(procs.heading, "Procesi");
    EXPECT_EQ(procs.text_cols, (std::vector<int>{0, 1, 2}));
    const auto& picture = std::get<ReportImage>(full[5]);
    EXPECT_EQ(picture.path, "/tmp/chart.png");
    EXPECT_EQ(picture.width_mm, 180.0);
    // The picture's heading follows the chart type selected above, not the file name.
    EXPECT_EQ(picture.heading, "Psihrometrijski dijagram (ASHRAE)");
}

// --- project section -----------------------------------------------------------------------------

// The shown default values are stored as the exact SI values (1,01325 bar is 101325 Pa, -20 °C
// is 253.15 K), not with the round-off of dividing by the stored factor.
TEST_F(HumidPanel, NewProjectSection) {
    // The dumped texts are compared because they also fix the member order and the number type:
    // 101325.0 and 101325 are equal as values but differ as text. The slightest round-off in a
    // double would show as well.
    const json d = panel->to_dict();
    EXPECT_EQ(d.dump(), json::parse(R"({"by_altitude": false, "P": 101325.0,
        "altitude": 0.0, "chart": "mollier",
        "range": {"Tmin": 253.15, "Tmax": 323.15, "Wmax": 0.025},
        "families": {"RH": true, "H": true, "T": true, "V": false, "TWB": true},
        "labels": true, "items": []})")
                            .dump());
}

TEST_F(HumidPanel, SectionRoundTripKeepsUnknownMembers) {
    // Members the tab does not use sit at several depths: in the section itself, in the range, in
    // the families, in an item and in an item's parameters. Keeping only the outer ones would
    // therefore fail.
    const json file = json::parse(R"({
      "by_altitude": false, "P": 95000.0, "altitude": 300.0, "chart": "psychro",
      "range": {"Tmin": 268.15, "Tmax": 318.15, "Wmax": 0.02, "zoom": 1.5},
      "families": {"RH": true, "H": false, "T": true, "V": true, "TWB": false, "DP": 1},
      "labels": false,
      "items": [
        {"kind": "point", "pair": "T_RH", "values": {"T": 303.15, "RH": 0.4}, "colour": "red"},
        {"kind": "process", "type": "heat", "from": 0, "flow": 0.5, "params": {"T2": 313.15, "eff": 1}, "flow_auto": false}
      ],
      "future": [1, 2, 3]})");
    // The spy is connected before the load, so a count of zero shows that loading is not reported
    // as an edit.
    QSignalSpy changed(panel.get(), &HumidAirPanel::changed);
    panel->from_dict(file);
    EXPECT_EQ(changed.count(), 0);
    // The file lists one point; the second is the outlet of its heating process.
    EXPECT_EQ(panel->points().size(), 2u);
    EXPECT_TRUE(panel->has_chart());
    EXPECT_EQ(panel->chart_data()->data.type, "psychro");
    EXPECT_FALSE(child<QCheckBox>(u"checkHaLabels")->isChecked());
    // The section's 0.02 appears in the box multiplied by 1000.
    EXPECT_DOUBLE_EQ(spin(u"spinHaWmax")->value(), 20.0);
    const json written = panel->to_dict();
    // The spin boxes round what they show: compare through a second load.
    EXPECT_EQ(written["future"], file["future"]);
    EXPECT_EQ(written["range"]["zoom"], 1.5);
    EXPECT_EQ(written["families"]["DP"], 1);
    // Equality covers the whole items, so the extra colour and eff must come back along with the
    // members the tab calculates with.
    EXPECT_EQ(written["items"], file["items"]);
    // The pressure passes through a box in bar (95000 Pa to 0.95 and back), which may leave
    // round-off. The altitude needs no factor and is compared exactly.
    EXPECT_NEAR(written["P"].get<double>(), 95000.0, 1e-6);
    EXPECT_EQ(written["altitude"], 300.0);
    // The returned record is a copy: later edits of the tab do not reach it.
    add_point("T_RH", 20.0, 50.0);
    EXPECT_EQ(written["items"].size(), 2u);
    // The text comparison also checks order: the extra DP keeps its place and its value 1 instead
    // of becoming true.
    EXPECT_EQ(written["families"].dump(),
              R"({"RH":true,"H":false,"T":true,"V":true,"TWB":false,"DP":1})");
}

TEST_F(HumidPanel, AltitudeSectionComputesAtTheAltitudesPressure) {
    // Pressure and altitude are both given, and by_altitude decides which one is used in the
    // calculation. The other must still survive in its box.
    panel->from_dict(json::parse(R"({"by_altitude": true, "P": 90000, "altitude": 1000,
        "items": [{"kind": "point", "pair": "T_RH", "values": {"T": 293.15, "RH": 0.5}}]})"));
    EXPECT_TRUE(child<QRadioButton>(u"radioAltitude")->isChecked());
    EXPECT_FALSE(spin(u"spinHaP")->isEnabled());
    EXPECT_TRUE(spin(u"spinHaAlt")->isEnabled());
    // The disabled box keeps the file's own value, 90000 Pa / 100000 = 0.9 bar.
    EXPECT_DOUBLE_EQ(spin(u"spinHaP")->value(), 0.9);
    const double p = ha::pressure_from_altitude(1000.0);
    EXPECT_EQ(panel->pressure(), p);
    const auto s = ha::state({p, "T_RH", {{HaKey::T, 293.15}, {HaKey::RH, 0.5}}});
    // Humidity ratio at a given temperature and relative humidity depends on pressure, so exact
    // agreement with a state computed at p shows which pressure the point was calculated with.
    EXPECT_EQ(*panel->points()[0].props.W, *s.props.W);
    // The box, not the pressure in use.
    EXPECT_NEAR(panel->to_dict()["P"].get<double>(), 90000.0, 1e-6);
    // Back to a new project: pressure mode again.
    panel->from_dict(json::object());
    EXPECT_TRUE(child<QRadioButton>(u"radioPressure")->isChecked());
    EXPECT_TRUE(spin(u"spinHaP")->isEnabled());
}

TEST_F(HumidPanel, PartialSectionsTakeTheDefaults) {
    // An unknown chart name falls back to the default instead of failing, and a range with one
    // member takes the others from the defaults: 263.15 K gives -10 °C, while the upper limit
    // stays at 50 °C.
    panel->from_dict(json::parse(R"({"chart": "sketch", "range": {"Tmin": 263.15}})"));
    EXPECT_EQ(combo(u"comboChart")->currentData().toString(), "mollier");
    EXPECT_DOUBLE_EQ(spin(u"spinHaTmin")->value(), -10.0);
    EXPECT_DOUBLE_EQ(spin(u"spinHaTmax")->value(), 50.0);
    EXPECT_DOUBLE_EQ(spin(u"spinHaWmax")->value(), 25.0);
    // Clamped and rounded by the spin boxes.
    panel->from_dict(json::parse(R"({"altitude": 20000.4, "P": 5e6})"));
    EXPECT_DOUBLE_EQ(spin(u"spinHaAlt")->value(), 11000.0);
    EXPECT_DOUBLE_EQ(spin(u"spinHaP")->value(), 20.0);
    // What is saved is the box's limited value, not the one that was read.
    EXPECT_EQ(panel->to_dict()["altitude"], 11000.0);
}

// A section that fails at its first item: tables empty, the error shown, a chart without
// points, and every item kept.
TEST_F(HumidPanel, SectionWithAFailingItemKeepsAllItems) {
    // At 0 °C saturated air holds only about 0.004 kg/kg, so W = 0.5 cannot be calculated. The
    // second item is valid by itself but comes after the failure and gives no point either.
    panel->from_dict(json::parse(R"({"items": [
        {"kind": "point", "pair": "T_W", "values": {"T": 273.15, "W": 0.5}},
        {"kind": "point", "pair": "T_RH", "values": {"T": 293.15, "RH": 0.5}}]})"));
    EXPECT_EQ(panel->items().size(), 2u);
    EXPECT_TRUE(panel->points().empty());
    EXPECT_EQ(child<QTableWidget>(u"tableHaPoints")->rowCount(), 0);
    // The columns stay when there are no rows, so the table keeps its headers.
    EXPECT_EQ(child<QTableWidget>(u"tableHaPoints")->columnCount(), 11);
    EXPECT_EQ(message(), gui::labels::error_messages().value(u"supersaturated"));
    EXPECT_TRUE(panel->has_chart());
    // Every addition is refused while the failing item stays; deleting to it makes room.
    QSignalSpy changed(panel.get(), &HumidAirPanel::changed);
    add_point("T_RH", 20.0, 50.0);
    EXPECT_EQ(panel->items().size(), 2u);
    // Deletion works from the end, so the valid item goes first and the failing one second. The
    // count of two signals also shows that the refused addition above sent none.
    click(u"buttonHaDeleteLast");
    click(u"buttonHaDeleteLast");
    EXPECT_EQ(changed.count(), 2);
    add_point("T_RH", 20.0, 50.0);
    EXPECT_EQ(panel->items().size(), 1u);
}

TEST_F(HumidPanel, UnknownProcessTypeShowsItsCode) {
    // The type is read as plain text and fails only in the calculation, so the load itself
    // succeeds and the item is kept for saving.
    panel->from_dict(json::parse(R"({"items": [
        {"kind": "point", "pair": "T_RH", "values": {"T": 293.15, "RH": 0.5}},
        {"kind": "process", "type": "ionise", "from": 0, "flow": 1, "params": {}}]})"));
    EXPECT_EQ(message(), "unknown_process");
    // The point before the failing item remains, because the calculation stops at the failure and
    // not before it.
    EXPECT_EQ(panel->points().size(), 1u);
    EXPECT_EQ(panel->to_dict()["items"][1]["type"], "ionise");
}

TEST_F(HumidPanel, EmptySectionClearsAShownChart) {
    add_point("T_RH", 20.0, 50.0);
    ASSERT_TRUE(panel->has_chart());
    // An empty object is a valid section that resets the tab. With no items at all there is no
    // chart, whereas a section whose items fail still gets one.
    panel->from_dict(json::object());
    EXPECT_FALSE(panel->has_chart());
    EXPECT_FALSE(plot()->has_plot());
    EXPECT_FALSE(panel->has_items());
    EXPECT_EQ(child<QTabWidget>(u"tabsHaTables")->tabText(0), "Tačke (0)");
}

// The previous project's chart never survives a load whose own range cannot be drawn.
TEST_F(HumidPanel, SectionWithAnInvalidRangeLeavesNoOldChart) {
    add_point("T_RH", 20.0, 50.0);
    ASSERT_TRUE(panel->has_chart());
    // The range has no height, so drawing fails while the point is still calculated. The old chart
    // has to be removed explicitly, since no new one replaces it.
    panel->from_dict(json::parse(R"({"range": {"Wmax": 0.0}, "items": [
        {"kind": "point", "pair": "T_RH", "values": {"T": 300.0, "RH": 0.3}}]})"));
    EXPECT_FALSE(panel->has_chart());
    EXPECT_FALSE(plot()->has_plot());
    EXPECT_EQ(panel->points().size(), 1u);
    EXPECT_EQ(message(), "Opseg nije ispravan (provjeri početak, kraj i korak).");
    // The heading, the key values and the points table: the report does not depend on the chart.
    EXPECT_EQ(panel->report_sections({}).size(), 3u);
}

// A section that cannot be read changes nothing in the tab and names the member.
TEST_F(HumidPanel, UnreadableSectionChangesNothing) {
    add_point("T_RH", 20.0, 50.0);
    add_process("heat", 0, 30.0);
    const json before = panel->to_dict();
    const QString status = panel->status_text();
    // Two cases place a valid change before the bad member (chart, by_altitude), so applying
    // members while reading would leave a trace. In the last case the process refers to point 0
    // although its own section has none; the points already in the tab do not count.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"P": "high"})", "humid_air.P"},
        {R"({"chart": "psychro", "families": {"V": "on"}})", "humid_air.families.V"},
        {R"({"by_altitude": true, "items": [{"kind": "point", "pair": "T_RH", "values": {"T": 1}}]})",
         "humid_air.items[0].values.RH"},
        {R"({"items": [{"kind": "process", "type": "heat", "from": 0, "flow": 1, "params": {"T2": 300}}]})",
         "humid_air.items[0].from"},
    };
    QSignalSpy changed(panel.get(), &HumidAirPanel::changed);
    for (const auto& [section, member] : cases) {
        SCOPED_TRACE(section);
        try {
            panel->from_dict(json::parse(section));
            // This failure does not end the test, so the checks below still run and show what the
            // unexpected load changed.
            ADD_FAILURE() << "loaded";
        } catch (const core::ProjectFormatError& e) {
            EXPECT_EQ(e.member, member);
        }
        EXPECT_EQ(panel->to_dict(), before);
        EXPECT_EQ(panel->status_text(), status);
        EXPECT_TRUE(panel->has_chart());
        EXPECT_EQ(combo(u"comboChart")->currentData().toString(), "mollier");
    }
    EXPECT_EQ(changed.count(), 0);
}

namespace {

// Everything a table shows: its headers, and each cell's text and alignment.
QStringList shown(const QTableWidget* table) {
    // Every column needs a header item, as it is read without a null check. A cell without an item
    // gets its own marker, which keeps it distinct from a cell with empty text.
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << table->horizontalHeaderItem(c)->text();
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            texts << (item ? item->text() + u'|' + QString::number(item->textAlignment())
                           : QStringLiteral("<none>"));
        }
    return texts;
}

} // namespace

// Tables refilled after an edit show what the tables of a tab that opens the same section
// show: the cells that stay take their new texts, rows come and go, new units give new
// headers.
TEST_F(HumidPanel, RefilledTablesShowWhatAFreshTabShows) {
    add_point("T_RH", 30.0, 40.0);
    add_point("H_W", 60.0, 40.0); // fog, with its note
    add_process("heat", 0, 45.0);
    const std::optional<core::UnitChoice> kelvin = choice({{"temperature", "K"}});
    // Holds the units in force, empty until the units edit runs. Each fresh tab is given the same
    // choice, otherwise headers and values would differ for that reason alone.
    std::optional<core::UnitChoice> units;
    // The edits build on each other and must keep this order. The last one needs the kelvin units,
    // as its 330.0 is a temperature in K, and it starts from point 2, the heating outlet at 45 °C
    // (318.15 K), which has that index because the extra point was only added after it and deleted
    // again.
    const struct {
        const char* edit;
        std::function<void()> apply;
    } edits[] = {
        {"pressure", [&] { type_into(u"spinHaP", 0.9); }},
        {"a point more", [&] { add_point("T_RH", 10.0, 80.0); }},
        {"the last deleted", [&] { click(u"buttonHaDeleteLast"); }},
        {"units",
         [&] {
             units = kelvin;
             panel->set_units(kelvin);
         }},
        {"a process more", [&] { add_process("heat", 2, 330.0); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.edit);
        e.apply();
        HumidAirPanel fresh;
        fresh.resize(1200, 850);
        fresh.set_units(units);
        fresh.from_dict(panel->to_dict());
        for (const char* name : {"tableHaPoints", "tableHaProcesses"}) {
            SCOPED_TRACE(name);
            const auto* refilled = child<QTableWidget>(QString::fromLatin1(name));
            EXPECT_EQ(shown(refilled),
                      shown(gui::ui_child<QTableWidget>(&fresh, QString::fromLatin1(name))));
            // Guards the comparison: two tables without rows would match on their headers alone.
            EXPECT_GT(refilled->rowCount(), 0);
        }
    }
}
