// The comparison tab's inputs on the offscreen platform with the real library: the stored
// selection and mode, the fluid list with its search and selection line, the property choice
// per mode, the range inputs per display unit, and the run with its refusals, its error paths
// and what it stores.
#include "compare_panel_fixture.h"
#include "unit_change_case.h"

#include "core/errors.h"
#include "gui/labels.h"

#include <QLineEdit>

#include <cmath>
#include <set>

using namespace compare_test;
namespace labels = kelvaris::gui::labels;

namespace {

// What a panel must check when the stored selection is unusable. Tests compare it as a set, so the
// order here does not matter.
const std::vector<std::string> kDefaultSelection = {"HEOS::R134a", "HEOS::R1234yf",
                                                    "HEOS::R1234ze(E)"};
// Exactly as many fluids as one run accepts; tests append an eleventh to step over the limit.
const std::vector<std::string> kTenRefrigerants = {
    "HEOS::R134a", "HEOS::R1234yf", "HEOS::R1234ze(E)", "HEOS::R32",   "HEOS::R125",
    "HEOS::R22",   "HEOS::R404A",   "HEOS::R407C",      "HEOS::R410A", "HEOS::R507A"};

std::set<std::string> as_set(const std::vector<std::string>& ids) {
    return {ids.begin(), ids.end()};
}

// The ids in list order.
std::vector<std::string> in_row_order(std::vector<std::string> ids) {
    // Sorts its own copy by list row, so the caller's click order stays intact. The ids must be
    // ones the list holds.
    std::sort(ids.begin(), ids.end(),
              [](const std::string& a, const std::string& b) { return row_of(a) < row_of(b); });
    return ids;
}

// Builds the part of the selection line after the colon: display names, not ids, in row order
// whatever order the ids come in.
QString names_in_row_order(const std::vector<std::string>& ids) {
    QStringList names;
    for (const std::string& id : in_row_order(ids))
        names << display_of(id);
    return names.join(", ");
}

core::UnitChoice units_of(const std::string& temperature, const std::string& pressure) {
    return unit_choice({{"temperature", temperature}, {"pressure", pressure}});
}

// Refuses every vectorised call the way a broken installation would.
class BrokenLibrary : public core::CountingLibrary {
public:
    using core::CountingLibrary::CountingLibrary;
    // Throws before any value is calculated, so a run on this library ends in an exception and not
    // in a refused input. Calls other than this one keep the behaviour of CountingLibrary.
    std::vector<double> props_si(const std::vector<std::string>&, const std::string&,
                                 std::span<const double>, const std::string&,
                                 std::span<const double>, const std::string&) override {
        throw core::LibraryFault("TypeError: the property library is broken");
    }
};

} // namespace

// --- the stored selection and the list ------------------------------------------------------

TEST_F(ComparePanelTest, StoredSelectionChecksItsListedFluidsOrElseTheDefaults) {
    struct Case {
        const char* name;
        std::optional<QVariant> value;
        std::vector<std::string> checked;
    };
    // Two outcomes are kept apart. A value that is no JSON array, or an empty array, gives the
    // defaults. An array with elements is taken as a selection even if no element names a listed
    // fluid, so the solution's id and the misspelt ids leave nothing checked.
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, kDefaultSelection},
        {"empty text", QString(""), kDefaultSelection},
        {"JSON null", QString("null"), kDefaultSelection},
        {"empty list", QString("[]"), kDefaultSelection},
        {"not JSON", QString("[\"HEOS::R32\""), kDefaultSelection},
        {"a number", QString("5"), kDefaultSelection},
        {"an object", QString("{\"HEOS::R32\": 1}"), kDefaultSelection},
        {"a text that holds an id", QString("\"HEOS::R32, HEOS::R134a\""), kDefaultSelection},
        {"a stored list value, not a text", QVariantList{"HEOS::R32"}, kDefaultSelection},
        {"a listed and an unknown id",
         QString("[\"HEOS::R32\", \"HEOS::NoSuchFluid\"]"),
         {"HEOS::R32"}},
        {"the id of a solution", QString("[\"INCOMP::MEG[]\"]"), {}},
        {"ids match exactly", QString("[\"heos::r32\", \"HEOS::R32 \"]"), {}},
        {"other elements are ignored",
         QString("[5, null, {\"id\": \"HEOS::R134a\"}, [\"HEOS::R134a\"], \"HEOS::R32\"]"),
         {"HEOS::R32"}},
        {"an incompressible liquid",
         QString("[\"INCOMP::DowQ\", \"HEOS::Water\"]"),
         {"INCOMP::DowQ", "HEOS::Water"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the whole group, so that "nothing stored" really has no key and no case sees the
        // value of the one before.
        gui::settings()->remove("compare");
        if (c.value)
            store("compare/fluids", *c.value);
        const auto panel = open(std::nullopt);
        EXPECT_EQ(as_set(checked_ids(*panel)), as_set(c.checked));
        // The line is checked as well as the boxes: one fluid gives "Izabrano (1): " and its name,
        // none gives "Izabrano (0): –".
        EXPECT_EQ(selection_line(*panel),
                  QString("Izabrano (%1): %2")
                      .arg(c.checked.size())
                      .arg(c.checked.empty() ? QString("–") : names_in_row_order(c.checked)));
    }
}

TEST_F(ComparePanelTest, ListHoldsEveryFluidButTheSolutionsWithAliasesAsToolTips) {
    const auto panel = open(std::nullopt);
    QListWidget* rows = list(*panel);
    ASSERT_EQ(rows->count(), static_cast<int>(listed().size()));
    EXPECT_LT(listed().size(), core::list_fluids().size()); // the catalogue has solutions
    // The loop would also pass on a list without pure incompressible liquids or without aliases.
    // These two flags prove that both kinds were met.
    bool incomp_pure = false, with_aliases = false;
    for (int row = 0; row < rows->count(); ++row) {
        // Row number and index in listed() must agree; row_of() and the expected selection lines
        // rest on that order.
        const core::CatalogEntry& entry = listed()[static_cast<std::size_t>(row)];
        const QListWidgetItem* item = rows->item(row);
        SCOPED_TRACE(entry.id);
        EXPECT_NE(entry.category, "incomp_solution");
        EXPECT_EQ(item->text(), QString::fromStdString(entry.display));
        EXPECT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(item->isHidden());
        QStringList aliases;
        for (const std::string& a : entry.aliases)
            aliases << QString::fromStdString(a);
        EXPECT_EQ(item->toolTip(), aliases.join(", "));
        incomp_pure = incomp_pure || entry.category == "incomp_pure";
        with_aliases = with_aliases || !entry.aliases.empty();
    }
    EXPECT_TRUE(incomp_pure);
    EXPECT_TRUE(with_aliases);
}

TEST_F(ComparePanelTest, SearchHidesRowsButLeavesTheSelectionAlone) {
    const auto panel = open(std::nullopt);
    auto* search = child<QLineEdit>(*panel, u"editCmpSearch");
    const QString line = selection_line(*panel);
    // Works out the expected match apart from the panel: a lower-case substring of the display
    // name or of an alias. The needle must already be in lower case, as the cases give it.
    auto visible_expected = [](const QString& needle, const core::CatalogEntry& e) {
        bool match = QString::fromStdString(e.display).toLower().contains(needle);
        for (const std::string& a : e.aliases)
            match = match || QString::fromStdString(a).toLower().contains(needle);
        return match;
    };
    struct Case {
        const char* text;
        const char* needle; // lower case, trimmed; empty: every row
    };
    // All cases run on one panel, so each search replaces the one before. The blank and empty
    // texts must therefore bring back rows that the previous case hid.
    for (const Case c :
         {Case{"  R1234  ", "r1234"}, Case{"r1234YF", "r1234yf"}, Case{"propan", "propan"},
          Case{" \t ", ""}, Case{"xyz123", "xyz123"}, Case{"", ""}}) {
        SCOPED_TRACE(c.text);
        search->setText(c.text);
        int shown = 0;
        for (int row = 0; row < list(*panel)->count(); ++row) {
            const auto& entry = listed()[static_cast<std::size_t>(row)];
            const bool expect = QString(c.needle).isEmpty() || visible_expected(c.needle, entry);
            EXPECT_EQ(!list(*panel)->item(row)->isHidden(), expect) << entry.id;
            shown += expect;
        }
        // Fixed bounds beside the calculated expectation: if the panel and the lambda both matched
        // nothing, or both matched everything, the loop above would still pass.
        if (QString(c.text) == "  R1234  ") {
            EXPECT_GE(shown, 2);
        } else if (QString(c.text) == "xyz123") {
            EXPECT_EQ(shown, 0);
        }
        // The filter changes visibility only.
        EXPECT_EQ(selection_line(*panel), line);
        EXPECT_EQ(as_set(checked_ids(*panel)), as_set(kDefaultSelection));
    }
    // A checked row that the search hides still counts; clearing shows it again, checked.
    search->setText("R1234");
    // "R134a" does not contain "R1234", so this default fluid is hidden while still checked. With
    // R32 added to the three defaults the line must count 4.
    ASSERT_TRUE(list(*panel)->item(row_of("HEOS::R134a"))->isHidden());
    list(*panel)->item(row_of("HEOS::R32"))->setCheckState(Qt::Checked);
    EXPECT_TRUE(selection_line(*panel).startsWith("Izabrano (4): "));
    EXPECT_TRUE(selection_line(*panel).contains(display_of("HEOS::R134a")));
    search->clear();
    EXPECT_FALSE(list(*panel)->item(row_of("HEOS::R134a"))->isHidden());
    EXPECT_EQ(list(*panel)->item(row_of("HEOS::R134a"))->checkState(), Qt::Checked);
}

TEST_F(ComparePanelTest, SelectionLineFollowsRowOrderAndCountsEveryCheckedRow) {
    const auto panel = open(std::nullopt);
    struct Case {
        const char* name;
        std::vector<std::string> clicks; // in the order the user checks them
    };
    // One more than a run accepts: the selection line has no such limit and must name all eleven.
    // The refusal comes with the run.
    std::vector<std::string> eleven = kTenRefrigerants;
    eleven.push_back("HEOS::R143a");
    for (const Case& c : {Case{"checked C, A, B", {"HEOS::n-Propane", "HEOS::Water", "HEOS::R32"}},
                          Case{"none", {}}, Case{"eleven", eleven}}) {
        SCOPED_TRACE(c.name);
        check_only(*panel, c.clicks);
        const QString names = c.clicks.empty() ? QString("–") : names_in_row_order(c.clicks);
        EXPECT_EQ(selection_line(*panel),
                  QString("Izabrano (%1): %2").arg(c.clicks.size()).arg(names));
    }
    // Row order is the catalogue's: water, then refrigerants, then hydrocarbons.
    check_only(*panel, {"HEOS::n-Propane", "HEOS::Water", "HEOS::R32"});
    // Spelled out by hand, because names_in_row_order() follows whatever order the list has and
    // would not notice a change of it.
    EXPECT_EQ(selection_line(*panel), "Izabrano (3): " + display_of("HEOS::Water") + ", " +
                                          display_of("HEOS::R32") + ", " +
                                          display_of("HEOS::n-Propane"));
}

// --- mode and property -------------------------------------------------------------------------

TEST_F(ComparePanelTest, StoredModeIsRestoredWithItsPressureRow) {
    struct Case {
        std::optional<QString> stored;
        const char* mode;
    };
    // A missing, unknown or empty mode falls back to "sat_liquid"; the two other valid modes come
    // back as stored.
    for (const Case& c :
         {Case{std::nullopt, "sat_liquid"}, Case{QString("isobar"), "isobar"},
          Case{QString("sat_vapor"), "sat_vapor"}, Case{QString("isochore"), "sat_liquid"},
          Case{QString(""), "sat_liquid"}}) {
        SCOPED_TRACE(c.stored.value_or("(none)").toStdString());
        gui::settings()->remove("compare");
        if (c.stored)
            store("compare/mode", *c.stored);
        const auto panel = open(std::nullopt);
        auto* combo = child<QComboBox>(*panel, u"comboCmpMode");
        ASSERT_EQ(combo->count(), 3);
        // The item data carries the mode's key and the item text its translated name. Tests select
        // and compare by key, so they do not depend on the wording.
        const gui::TextMap modes = labels::compare_mode_names();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(combo->itemData(i).toString(), modes.entries[i].first);
            EXPECT_EQ(combo->itemText(i), modes.entries[i].second);
        }
        EXPECT_EQ(combo->currentData().toString(), c.mode);
        const bool isobar = QString(c.mode) == "isobar";
        // isHidden() reads the widget's own flag, so the check does not depend on the panel being
        // on screen. The label, field and unit must change together.
        for (QStringView name : {u"labelCmpP", u"spinCmpP", u"labelCmpPUnit"})
            EXPECT_EQ(child<QWidget>(*panel, name)->isHidden(), !isobar)
                << name.toString().toStdString();
        // Switching the mode shows or hides the pressure row.
        set_mode(*panel, isobar ? "sat_vapor" : "isobar");
        // The switch went the other way, so the expectation flips: the field is hidden now exactly
        // if the panel started in "isobar".
        EXPECT_EQ(child<QWidget>(*panel, u"spinCmpP")->isHidden(), isobar);
    }
}

TEST_F(ComparePanelTest, PropertyChoiceKeepsTheChosenKeyWhereTheModeOffersIt) {
    struct Step {
        const char* what; // "mode" or "prop"
        const char* key;
    };
    struct Case {
        const char* name;
        std::optional<QString> stored_prop;
        const char* stored_mode;
        std::vector<Step> steps;
        const char* expected;
    };
    // A key the new mode lacks is replaced by that mode's first item, "P" on a saturation line and
    // "D" on the isobar. The replaced key is not remembered: CV on the isobar becomes P on the
    // vapour line, and going back gives D, not CV.
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, "sat_liquid", {}, "P"},
        {"stored key of the stored mode", QString("CP"), "sat_vapor", {}, "CP"},
        {"stored key the mode does not offer", QString("R"), "isobar", {}, "D"},
        {"a key that is no property", QString("X"), "sat_liquid", {}, "P"},
        {"CV to a saturation line and back",
         std::nullopt,
         "isobar",
         {{"prop", "CV"}, {"mode", "sat_vapor"}},
         "P"},
        {"... and back to the isobar",
         std::nullopt,
         "isobar",
         {{"prop", "CV"}, {"mode", "sat_vapor"}, {"mode", "isobar"}},
         "D"},
        {"a key both modes offer",
         std::nullopt,
         "sat_liquid",
         {{"prop", "MU"}, {"mode", "isobar"}, {"mode", "sat_vapor"}},
         "MU"},
        {"the stored key counts only at the start",
         QString("H"),
         "sat_liquid",
         {{"prop", "SIGMA"}, {"mode", "isobar"}},
         "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui::settings()->remove("compare");
        if (c.stored_prop)
            store("compare/prop", *c.stored_prop);
        // Stored before the panel is opened, since the stored mode and property count at the start
        // and not later.
        store("compare/mode", QString(c.stored_mode));
        const auto panel = open();
        for (const Step& s : c.steps) {
            if (QString(s.what) == "mode")
                set_mode(*panel, s.key);
            else
                set_prop(*panel, s.key);
        }
        EXPECT_EQ(current_prop(*panel), c.expected);
    }
    // The items: the property's name and symbol, in the mode's order.
    const auto panel = open();
    auto* combo = child<QComboBox>(*panel, u"comboCmpProp");
    set_mode(*panel, "sat_liquid");
    // The combo box must offer the core's keys in the core's order; the first of them is the
    // fallback the cases above expect.
    const std::vector<std::string> keys = core::props_for("sat_liquid");
    ASSERT_EQ(combo->count(), static_cast<int>(keys.size()));
    EXPECT_EQ(combo->itemText(0), "Pritisak (p)");
    EXPECT_EQ(combo->itemText(1), "Toplota isparavanja (r)");
    for (int i = 0; i < combo->count(); ++i)
        EXPECT_EQ(combo->itemData(i).toString().toStdString(), keys[static_cast<std::size_t>(i)]);
    set_mode(*panel, "isobar");
    EXPECT_EQ(combo->count(), 15);
    EXPECT_EQ(combo->itemText(0), "Gustina (ρ)");
}

// --- range inputs per unit ---------------------------------------------------------------------

TEST_F(ComparePanelTest, FirstUnitsShowTheStoredRangeOrEachKeysDefault) {
    struct Case {
        const char* name;
        std::optional<QVariant> Tmin, Tmax, P;
        double tmin, tmax; // [°C] held
        double p;          // [bar] held
    };
    // Standard atmospheric pressure in bar, the expected value when no usable pressure is stored.
    const double atm = 1.01325;
    const QVariant bad = QString("abc");
    // The store holds kelvin and pascal, the fields show °C and bar: 250 K gives -23.15 °C and 5e5
    // Pa gives 5 bar. Each key falls back alone, so in the last case the bad Tmax becomes 60 °C
    // while Tmin and P keep their stored values. Numbers stored as text count as numbers, but
    // "nan" and "inf" do not.
    const std::vector<Case> cases = {
        {"nothing stored", {}, {}, {}, -30.0, 60.0, atm},
        {"numbers", 250.0, 300.0, 5e5, -23.15, 26.85, 5.0},
        {"numbers read back as texts", QString("250"), QString("300"), QString("500000"), -23.15,
         26.85, 5.0},
        {"texts that are no numbers", bad, bad, bad, -30.0, 60.0, atm},
        {"empty texts", QString(""), QString(""), QString(""), -30.0, 60.0, atm},
        {"not finite", QString("nan"), QString("inf"), QString("-inf"), -30.0, 60.0, atm},
        {"a list", QVariantList{1, 2}, QVariantList{}, QVariantList{3}, -30.0, 60.0, atm},
        {"one bad key among good ones", 250.0, bad, 2e5, -23.15, 60.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui::settings()->remove("compare");
        if (c.Tmin)
            store("compare/Tmin", *c.Tmin);
        if (c.Tmax)
            store("compare/Tmax", *c.Tmax);
        if (c.P)
            store("compare/P", *c.P);
        const auto panel = open();
        // Kept in kelvin: °C but for the last digits of the conversion.
        EXPECT_NEAR(child<QDoubleSpinBox>(*panel, u"spinCmpTmin")->value(), c.tmin, 1e-12);
        // A tolerance is needed because the subtraction of 273.15 may leave an error in the last
        // digits.
        EXPECT_NEAR(child<QDoubleSpinBox>(*panel, u"spinCmpTmax")->value(), c.tmax, 1e-12);
        // With the digits the field does not show.
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(*panel, u"spinCmpP")->value(), c.p);
    }
}

TEST_F(ComparePanelTest, EachUnitHasItsInputRangeAndDecimals) {
    struct Case {
        const char* t;
        const char* p;
        double tmin, tmax, pmin, pmax;
        int pdecimals;
    };
    // The rows describe one physical range in different units. Temperature runs from 0 K to
    // 1773.15 K, which is 1500 °C. Pressure runs from 10 Pa to 1e9 Pa, which is 0.0001 to 10000
    // bar or 0.00001 to 1000 MPa. The decimals are enough to show the lower limit in each unit, so
    // a change to one row must be carried to the others.
    for (const Case c :
         {Case{"°C", "bar", -273.15, 1500, 0.0001, 10000, 4},
          Case{"K", "kPa", 0, 1773.15, 0.01, 1e6, 2}, Case{"K", "Pa", 0, 1773.15, 10, 1e9, 0},
          Case{"°C", "MPa", -273.15, 1500, 0.00001, 1000, 5}}) {
        SCOPED_TRACE(std::string(c.t) + " " + c.p);
        const auto panel = open(units_of(c.t, c.p));
        for (QStringView name : {u"spinCmpTmin", u"spinCmpTmax"}) {
            auto* spin = child<QDoubleSpinBox>(*panel, name);
            EXPECT_EQ(spin->decimals(), 2);
            EXPECT_DOUBLE_EQ(spin->minimum(), c.tmin);
            EXPECT_DOUBLE_EQ(spin->maximum(), c.tmax);
        }
        auto* spin = child<QDoubleSpinBox>(*panel, u"spinCmpP");
        EXPECT_EQ(spin->decimals(), c.pdecimals);
        EXPECT_DOUBLE_EQ(spin->minimum(), c.pmin);
        EXPECT_DOUBLE_EQ(spin->maximum(), c.pmax);
        EXPECT_EQ(child<QLabel>(*panel, u"labelCmpTminUnit")->text(), c.t);
        EXPECT_EQ(child<QLabel>(*panel, u"labelCmpTmaxUnit")->text(), c.t);
        EXPECT_EQ(child<QLabel>(*panel, u"labelCmpPUnit")->text(), c.p);
    }
}

// Each range field holds its physical value through a change of its unit and back.
TEST_F(ComparePanelTest, UnitChangesKeepTheValueOfEveryRangeField) {
    // Each row gives the value typed in °C or bar and what the other unit must show: -35.5 °C is
    // 237.65 K, 0.0125 bar is 1250 Pa. The values lie inside both units' limits and fit their
    // decimals, so clamping and rounding play no part.
    const UnitChangeCase cases[] = {
        {"spinCmpTmin", "temperature", "K", -35.5, 237.65},
        {"spinCmpTmax", "temperature", "K", 120.25, 393.4},
        {"spinCmpP", "pressure", "kPa", 2.5, 250.0},
        {"spinCmpP", "pressure", "Pa", 0.0125, 1250.0},
        {"spinCmpP", "pressure", "MPa", 12.5, 1.25},
    };
    for (const UnitChangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.other_unit);
        const auto panel = open();
        auto* field = child<QDoubleSpinBox>(*panel, QString::fromLatin1(c.field));
        field->setValue(c.typed);
        // The choice names one quantity; the others take their default units.
        panel->set_units(unit_choice({{c.quantity, c.other_unit}}));
        EXPECT_NEAR(field->value(), c.converted, 1e-9);
        // An empty choice goes back to °C and bar, where the typed number must return.
        panel->set_units({});
        EXPECT_NEAR(field->value(), c.typed, 1e-9);
    }
}

TEST_F(ComparePanelTest, LaterUnitChangesKeepTheRangeOnScreenRoundedAndClamped) {
    // Starts in K and Pa, so the changes below go towards the default units first and then back.
    const auto panel = open(units_of("K", "Pa"));
    set_mode(*panel, "isobar");
    set_prop(*panel, "CV");
    auto* tmin = child<QDoubleSpinBox>(*panel, u"spinCmpTmin");
    auto* tmax = child<QDoubleSpinBox>(*panel, u"spinCmpTmax");
    auto* p = child<QDoubleSpinBox>(*panel, u"spinCmpP");
    tmin->setValue(200.0);
    // The K field ends at 1773.15 and the Pa field starts at 10, so this value and the pressure
    // below are out of range as entered. They are bounded to 1773.15 K and 10 Pa, which the next
    // units show as 1500 °C and 0.0001 bar.
    tmax->setValue(1800.0);
    p->setValue(5.0);
    // Only the first call reads the store.
    store("compare/Tmin", 100.0);
    // Values that would show if the store were read again: 100 K would give -173.15 °C and 7e5 Pa
    // would give 7 bar.
    store("compare/P", 7e5);

    panel->set_units(units_of("°C", "bar"));
    EXPECT_DOUBLE_EQ(tmin->value(), -73.15);
    EXPECT_DOUBLE_EQ(tmax->value(), 1500.0); // 1800 K lies above the °C row
    EXPECT_DOUBLE_EQ(p->value(), 0.0001);    // 5 Pa lies below the bar row

    panel->set_units(units_of("K", "Pa"));
    EXPECT_DOUBLE_EQ(tmin->value(), 200.0);
    // The entered 1800 does not come back: what was bounded stays at the limit, and likewise the
    // pressure returns as 10 and not as 5.
    EXPECT_DOUBLE_EQ(tmax->value(), 1773.15);
    EXPECT_DOUBLE_EQ(p->value(), 10.0);

    // A partial choice gives the other quantities their defaults.
    panel->set_units(unit_choice({{"temperature", "K"}}));
    EXPECT_EQ(child<QLabel>(*panel, u"labelCmpPUnit")->text(), "bar");
    EXPECT_DOUBLE_EQ(p->value(), 0.0001);
    EXPECT_DOUBLE_EQ(tmin->value(), 200.0);

    // The mode and property were set before the unit changes and must outlive them.
    EXPECT_EQ(child<QComboBox>(*panel, u"comboCmpMode")->currentData().toString(), "isobar");
    EXPECT_EQ(current_prop(*panel), "CV");
    // Changing units, mode or property must not reach the property library; calculation waits for
    // the compare button.
    EXPECT_EQ(counting.count(), 0u);
}

// --- the run -----------------------------------------------------------------------------------

TEST_F(ComparePanelTest, RunRefusesNoFluidOrMoreThanTenWithoutCalculating) {
    const auto panel = open();
    std::vector<std::string> eleven = kTenRefrigerants;
    eleven.push_back("HEOS::R143a");
    struct Case {
        const char* name;
        std::vector<std::string> ids;
        const char* text;
    };
    for (const Case& c : {Case{"none", {}, "Označi bar jedan fluid."},
                          Case{"eleven", eleven, "Najviše 10 fluida odjednom."}}) {
        SCOPED_TRACE(c.name);
        // The prompt keeps all its calls, so the count of one below needs an empty record for each
        // case.
        prompt.calls.clear();
        check_only(*panel, c.ids);
        click(*panel, u"buttonCompare");
        ASSERT_EQ(prompt.calls.size(), 1u);
        EXPECT_EQ(prompt.calls[0].kind, "information");
        EXPECT_EQ(prompt.calls[0].title, "Poređenje");
        EXPECT_EQ(prompt.calls[0].text, c.text);
        // The refusal comes before any work: no library call, no chart, nothing stored and no wait
        // cursor left on.
        EXPECT_EQ(counting.count(), 0u);
        EXPECT_FALSE(panel->has_chart());
        EXPECT_FALSE(stored("compare/fluids").isValid());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Exactly ten run, each in its own colour.
    prompt.calls.clear();
    // The limit is inclusive. This follows two refusals on the same panel, so it also shows that a
    // refusal does not block a later run.
    check_only(*panel, kTenRefrigerants);
    click(*panel, u"buttonCompare");
    EXPECT_TRUE(prompt.calls.empty());
    ASSERT_TRUE(panel->has_chart());
    QCustomPlot* c = canvas(*panel);
    // Asserted and not just expected, since the loop below takes plottables 0 to 9 by index.
    // Plottable i must have colour i of the palette, so ten fluids need ten entries there.
    ASSERT_EQ(c->plottableCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(c->plottable(i)->pen().color().name(),
                  QString::fromLatin1(gui::comparison::COLORS[static_cast<std::size_t>(i)].data()))
            << i;
}

TEST_F(ComparePanelTest, SuccessfulRunStoresItsInputsAndComparesHiddenCheckedFluids) {
    const auto panel = open();
    // Checked out of row order on purpose, so that the stored text and the restored rows can show
    // which order is used.
    check_only(*panel, {"HEOS::R32", "HEOS::Water", "HEOS::n-Propane"});
    child<QLineEdit>(*panel, u"editCmpSearch")->setText("R32"); // hides two of them
    // The mode comes before the property: a change of mode refills the property choice and may
    // replace the key.
    set_mode(*panel, "isobar");
    set_prop(*panel, "CP");
    set_range(*panel, -20.0, 80.0);
    child<QDoubleSpinBox>(*panel, u"spinCmpP")->setValue(12.5);
    click(*panel, u"buttonCompare");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(panel->has_chart());
    EXPECT_EQ(canvas(*panel)->plottableCount(), 3);

    // Stored in row order, not click order, and hidden rows are included. The comparison is of the
    // exact text, so the spacing of the JSON array counts too.
    EXPECT_EQ(stored("compare/fluids").toString(),
              "[\"HEOS::Water\", \"HEOS::R32\", \"HEOS::n-Propane\"]");
    EXPECT_EQ(stored("compare/mode").toString(), "isobar");
    EXPECT_EQ(stored("compare/prop").toString(), "CP");
    // Stored in SI whatever the fields show: -20 °C becomes 253.15 K and 80 °C becomes 353.15 K.
    EXPECT_DOUBLE_EQ(stored("compare/Tmin").toDouble(), 253.15);
    EXPECT_DOUBLE_EQ(stored("compare/Tmax").toDouble(), 353.15);
    EXPECT_DOUBLE_EQ(stored("compare/P").toDouble(), core::to_si(12.5, "pressure", "bar"));

    // The next start restores all of it.
    const auto next = open();
    // Compared as an ordered list, unlike the set comparisons above, because checked_ids() goes by
    // row.
    EXPECT_EQ(checked_ids(*next), in_row_order({"HEOS::R32", "HEOS::Water", "HEOS::n-Propane"}));
    EXPECT_EQ(child<QComboBox>(*next, u"comboCmpMode")->currentData().toString(), "isobar");
    EXPECT_EQ(current_prop(*next), "CP");
    EXPECT_NEAR(child<QDoubleSpinBox>(*next, u"spinCmpTmin")->value(), -20.0, 1e-12);
    EXPECT_NEAR(child<QDoubleSpinBox>(*next, u"spinCmpTmax")->value(), 80.0, 1e-12);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(*next, u"spinCmpP")->value(), 12.5);
}

// A stored pressure with more digits than the field shows ("1,0133" of 1,013254321 bar) is the one
// that runs and is stored again.
TEST_F(ComparePanelTest, StoredPressureRunsAndIsStoredWithTheDigitsNotShown) {
    // In bar this is 1.013254321, more digits than the four decimals of the field can show.
    store("compare/P", 101325.4321);
    const auto panel = open();
    EXPECT_EQ(child<QDoubleSpinBox>(*panel, u"spinCmpP")->text(), "1,0133");
    compare(*panel, "isobar", "D", -30.0, 60.0, {"HEOS::R134a"});
    ASSERT_TRUE(panel->has_chart());
    // Reading the pressure back from the displayed text would store 101330 here and lose a little
    // more precision with each start.
    EXPECT_DOUBLE_EQ(stored("compare/P").toDouble(), 101325.4321);
}

TEST_F(ComparePanelTest, FailedComparisonShowsItsMessageAndChangesNothing) {
    const auto panel = open();
    // A good run comes first, so that there is a chart, a table and stored values for the failures
    // to leave alone.
    click(*panel, u"buttonCompare"); // the default selection, -30 … 60 °C
    ASSERT_TRUE(panel->has_chart());
    const auto before = panel->export_params();
    const QAbstractItemModel* model = child<QTableView>(*panel, u"tableCmp")->model();
    const QString fluids = stored("compare/fluids").toString();
    struct Case {
        const char* name;
        double tmin, tmax; // [°C]
    };
    // Three ways to a bad range: an empty one, a reversed one and one that starts at absolute
    // zero, as -273.15 °C is 0 K. All must give the same message.
    for (const Case c : {Case{"start equal to end", 20, 20}, Case{"start above end", 50, 20},
                         Case{"start at 0 K", -273.15, 20}}) {
        SCOPED_TRACE(c.name);
        prompt.calls.clear();
        // Fluid, mode and range all differ from those of the good run, so anything a failed run
        // stored or redrew would show in the checks below.
        check_only(*panel, {"HEOS::R32"});
        set_mode(*panel, "sat_vapor");
        set_range(*panel, c.tmin, c.tmax);
        click(*panel, u"buttonCompare");
        ASSERT_EQ(prompt.calls.size(), 1u);
        EXPECT_EQ(prompt.calls[0].kind, "warning");
        EXPECT_EQ(prompt.calls[0].title, "Poređenje");
        EXPECT_EQ(prompt.calls[0].text, labels::error_messages().value(u"bad_range"));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The same model object must still be attached: a table rebuilt with equal contents would
        // pass the comparison of rows but not this one.
        EXPECT_EQ(child<QTableView>(*panel, u"tableCmp")->model(), model);
        const auto after = panel->export_params();
        ASSERT_TRUE(after);
        EXPECT_EQ(after->headers, before->headers);
        EXPECT_EQ(after->rows, before->rows);
        EXPECT_EQ(stored("compare/fluids").toString(), fluids);
        EXPECT_EQ(stored("compare/mode").toString(), "sat_liquid");
        // Still the 60 °C of the good run, not the 20 °C just refused.
        EXPECT_DOUBLE_EQ(stored("compare/Tmax").toDouble(), 333.15);
    }
}

TEST_F(ComparePanelTest, UnexpectedErrorReachesTheErrorHandlerAndLeavesNoWaitCursor) {
    // The library, the engine and the panel are declared in the order they depend on each other,
    // so the panel is destroyed first.
    BrokenLibrary broken(core::property_library());
    core::Engine broken_engine(broken);
    ComparePanel panel(nullptr, broken_engine);
    panel.set_units({});
    // No selection is stored, so the default fluids are checked and the inputs are valid. The run
    // gets past the refusals and fails inside the library.
    click(panel, u"buttonCompare");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A fault of the library is reported once as critical by the error handler. The "warning" box
    // is for input the comparison refuses, so it must not appear as well.
    EXPECT_EQ(prompt.of_kind("critical").size(), 1u);
    EXPECT_TRUE(prompt.of_kind("warning").empty());
    EXPECT_FALSE(panel.has_chart());
    // Inputs are stored after a successful comparison, so an exception on the way must leave the
    // store without them.
    EXPECT_FALSE(stored("compare/fluids").isValid());
    EXPECT_FALSE(stored("compare/Tmin").isValid());
}
