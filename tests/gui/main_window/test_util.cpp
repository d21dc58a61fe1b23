// The main window's tables and window-free pieces: spin set-ups, default inputs, the stored
// unit choice, the command-line project and the basic-data rows.
#include "gui/main_window/util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

namespace gui = kelvaris::gui;
namespace core = kelvaris::core;

// The expected numbers are plain literals, compared with exact equality: a limit in the table that
// is computed and ends up one rounding step off would fail here.
TEST(SpinSetup, EachQuantityAndUnitHasItsSetUpAndEverythingElseTheFallback) {
    struct Case {
        const char* quantity;
        const char* unit;
        double minimum, maximum;
        int decimals;
        double step;
    };
    // The last three rows set the fallback at ±1e12, six decimals and a step of 1. They also show
    // that a unit is matched by its exact label under its quantity, so a look-alike character
    // loses the proper limits without an error.
    const Case cases[] = {
        {"temperature", "K", 0.0, 5273.15, 2, 1.0},
        {"temperature", "°C", -273.15, 5000.0, 2, 1.0},
        {"pressure", "Pa", 0.0, 1e10, 0, 1e5},
        {"pressure", "kPa", 0.0, 1e7, 3, 100.0},
        {"pressure", "bar", 0.0, 1e5, 5, 1.0},
        {"pressure", "MPa", 0.0, 1e4, 6, 0.1},
        {"specific_energy", "kJ/kg", -1e5, 1e5, 3, 10.0},
        {"specific_entropy", "J/(kg·K)", -1e6, 1e6, 2, 100.0},
        {"density", "kg/m³", 0.0, 1e5, 4, 1.0},
        {"dimensionless", "–", 0.0, 1.0, 4, 0.05},
        {"specific_volume", "m³/kg", -1e12, 1e12, 6, 1.0}, // no entry for the quantity
        {"temperature", "°F", -1e12, 1e12, 6, 1.0},        // a label not listed under it
        {"dimensionless", "-", -1e12, 1e12, 6, 1.0},       // a hyphen is not the en dash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " " + c.unit);
        const gui::SpinSetup field_setup = gui::spin_setup(c.quantity, c.unit);
        EXPECT_EQ(field_setup.minimum, c.minimum);
        EXPECT_EQ(field_setup.maximum, c.maximum);
        EXPECT_EQ(field_setup.decimals, c.decimals);
        EXPECT_EQ(field_setup.step, c.step);
    }
}

// Goes from the unit lists to the spin table, so a display unit added for one of these six
// quantities without its own row is caught here.
TEST(SpinSetup, EveryDisplayUnitOfTheInputQuantitiesHasARow) {
    for (const char* quantity : {"temperature", "pressure", "specific_energy", "specific_entropy",
                                 "density", "dimensionless"})
        for (const std::string& unit : core::unit_choices(quantity)) {
            const gui::SpinSetup field_setup = gui::spin_setup(quantity, unit);
            // A missing row is recognised by the fallback's maximum alone. This works while real
            // rows stay clear of 1e12; the largest maximum in the test above is 1e10, for Pa. A
            // row given 1e12 as its own maximum would be reported as missing.
            EXPECT_NE(field_setup.maximum, gui::SPIN_FALLBACK.maximum) << quantity << " " << unit;
        }
}

// The defaults are in SI units whatever the display units are: 101325 Pa, and 293.15 K, which is
// 20 °C. Other keys, the empty one included, give an empty optional, so a caller has to test the
// result before using it.
TEST(DefaultInput, PressureTemperatureAndQualityOnly) {
    EXPECT_EQ(gui::default_input("P"), 101325.0);
    EXPECT_EQ(gui::default_input("T"), 293.15);
    EXPECT_EQ(gui::default_input("Q"), 1.0);
    for (const char* key : {"H", "S", "D", "v", ""})
        EXPECT_FALSE(gui::default_input(key).has_value()) << key;
}

// Two levels of damage are told apart. A bad scalar entry is dropped alone and its neighbours
// still apply, but an object or array as a member discards the whole text: a pressure of 5 beside
// temperature K keeps K, while a pressure of {"x": 1} beside it gives back the plain defaults.
TEST(StoredUnits, OddValuesGiveTheDefaultsAndValidEntriesOverrideThem) {
    // Differs from the defaults in temperature alone, so a case that expects it proves that the
    // valid entry survived and that the dropped ones left no trace.
    core::UnitChoice kelvin = core::DEFAULT_UNITS();
    kelvin.set("temperature", "K");
    struct Case {
        const char* name;
        QVariant stored;
        core::UnitChoice expected;
    };
    const Case cases[] = {
        {"absent", QVariant(), core::DEFAULT_UNITS()},
        {"empty object", QStringLiteral("{}"), core::DEFAULT_UNITS()},
        {"temperature only", QStringLiteral("{\"temperature\": \"K\"}"), kelvin},
        {"unknown quantity and unit dropped",
         QStringLiteral("{\"colour\": \"red\", \"pressure\": \"psi\", \"temperature\": \"K\"}"),
         kelvin},
        {"a number as unit is dropped", QStringLiteral("{\"pressure\": 5, \"temperature\": \"K\"}"),
         kelvin},
        {"escaped text", QStringLiteral("{\"temperature\": \"\\u00b0C\"}"), core::DEFAULT_UNITS()},
        {"not JSON", QStringLiteral("{temperature: K"), core::DEFAULT_UNITS()},
        {"empty text", QStringLiteral(""), core::DEFAULT_UNITS()},
        {"array", QStringLiteral("[\"K\"]"), core::DEFAULT_UNITS()},
        {"number", QStringLiteral("42"), core::DEFAULT_UNITS()},
        {"string", QStringLiteral("\"K\""), core::DEFAULT_UNITS()},
        {"null", QStringLiteral("null"), core::DEFAULT_UNITS()},
        {"true", QStringLiteral("true"), core::DEFAULT_UNITS()},
        {"member is an object",
         QStringLiteral("{\"temperature\": \"K\", \"pressure\": {\"x\": 1}}"),
         core::DEFAULT_UNITS()},
        {"member is an array", QStringLiteral("{\"temperature\": [\"K\"]}"), core::DEFAULT_UNITS()},
        {"not text: a list", QStringList{QStringLiteral("{}")}, core::DEFAULT_UNITS()},
        {"not text: a number", QVariant(7), core::DEFAULT_UNITS()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gui::units_from_settings(c.stored), c.expected);
    }
}

// Pressure is set before temperature here, yet temperature comes first in the text: the order
// comes from the quantity table and not from the calls to set.
TEST(StoredUnits, TextIsTheStandardJsonFormInTableOrder) {
    core::UnitChoice units = core::DEFAULT_UNITS();
    units.set("pressure", "MPa");
    units.set("temperature", "K");
    // As the standard JSON writer writes it in its default form.
    const QString expected = QString::fromLatin1(
        R"J({"temperature": "K", "pressure": "MPa", "density": "kg/m\u00b3", )J"
        R"J("specific_volume": "m\u00b3/kg", "specific_energy": "kJ/kg", )J"
        R"J("specific_entropy": "kJ/(kg\u00b7K)", "speed": "m/s", "dyn_viscosity": "mPa\u00b7s", )J"
        R"J("kin_viscosity": "mm\u00b2/s", "conductivity": "W/(m\u00b7K)", )J"
        R"J("diffusivity": "mm\u00b2/s", "surface_tension": "mN/m", "expansion": "10\u207b\u00b3/K", )J"
        R"J("molar_mass": "g/mol", "dimensionless": "\u2013", "fraction": "\u2013", )J"
        R"J("humidity_ratio": "g/kg", "relative_humidity": "%", "power": "kW", )J"
        R"J("volume_flow": "m\u00b3/h", "mass_flow": "kg/h"})J");
    const QString text = gui::units_to_json_text(units);
    EXPECT_EQ(text, expected);
    // Reading the text back must give the same choice, so the escapes and the two changed units
    // survive being stored.
    EXPECT_EQ(gui::units_from_settings(text), units);
}

TEST(ProjectArgument, FirstExistingKvrsFileAfterTheProgramName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Creates an empty file and returns its full path; the file is closed when the lambda returns.
    // A project is therefore picked by its name and existence, since there is no content to look
    // at.
    const auto make = [&](const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    };
    // The upper-case extension is deliberate: the case that expects this file fails if the
    // extension is compared case-sensitively.
    const QString plant = make(QStringLiteral("plant.KVRS"));
    const QString other = make(QStringLiteral("other.kvrs"));
    const QString report = make(QStringLiteral("report.pdf"));
    // A directory with the right extension, which separates a check for a file from a check that
    // the path merely exists.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.kvrs")));
    const QString folder = dir.filePath(QStringLiteral("folder.kvrs"));
    const QString missing = dir.filePath(QStringLiteral("missing.kvrs"));

    struct Case {
        const char* name;
        QStringList args;
        std::optional<QString> expected;
    };
    // In the second row the option is passed over, the report exists but has the wrong extension,
    // and the plant file wins over the later one. In the last row a qualifying file stands in the
    // program's own position and is ignored.
    const Case cases[] = {
        {"no arguments", {QStringLiteral("kelvaris")}, std::nullopt},
        {"first qualifying, any case", {"kelvaris", "-x", report, plant, other}, plant},
        {"a missing one is skipped", {"kelvaris", missing, other}, other},
        {"a folder does not count", {"kelvaris", folder}, std::nullopt},
        {"the program name is not an argument", {other}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gui::pick_project_arg(c.args), c.expected);
    }
}

namespace {

// The baseline record, with every value present, from which the tests remove or change one thing
// at a time. An ODP of 0.0 is a known value here, not a missing one.
core::FluidInfo heos_info() {
    core::HeosData h;
    h.formula = "H₂O";
    h.cas = "7732-18-5";
    h.ashrae34 = "A1";
    h.M = 0.018015268;
    h.Tcrit = 647.096;
    h.pcrit = 22064000.0;
    h.rhocrit = 322.0;
    h.Ttriple = 273.16;
    h.ptriple = 611.655;
    h.pmax = 7e7;
    h.gwp100 = 1430.0;
    h.odp = 0.0;
    return {"Water", "HEOS::Water", false, 273.16, 2000.0, h};
}

// Simple formatters handed to info_rows in place of unit-aware ones: they keep SI values, write a
// decimal comma and turn an empty optional into a dash, so 647.096 becomes "647,096 K".
QString k_text(std::optional<double> v) {
    return v ? core::compact(*v, 6) + QStringLiteral(" K") : QStringLiteral("–");
}
QString pa_text(std::optional<double> v) {
    return v ? core::compact(*v, 6) + QStringLiteral(" Pa") : QStringLiteral("–");
}

// "MIX" is the text shown when a fluid has no formula. The incompressible flag is passed apart
// from the record, so a caller must keep it in step with the kind of data the record holds.
gui::InfoRows rows_of(const core::FluidInfo& info, bool incompressible = false) {
    return gui::info_rows(info, incompressible, k_text, pa_text, QStringLiteral("MIX"));
}

} // namespace

TEST(BasicDataRows, HelmholtzFluidShowsEveryRowButTheFreezingPoint) {
    const gui::InfoRows rows = rows_of(heos_info());
    for (const gui::InfoRow* row :
         {&rows.formula, &rows.M, &rows.crit, &rows.triple, &rows.safety, &rows.gwp, &rows.cas})
        EXPECT_TRUE(row->visible);
    EXPECT_FALSE(rows.freeze.visible);
    // A hidden row without a text differs from a hidden row with one: an empty optional means that
    // info_rows supplied nothing for it.
    EXPECT_FALSE(rows.freeze.text.has_value());
    EXPECT_EQ(rows.formula.text, "H₂O");
    // The stored 0.018015268 kg/mol times 1000 is 18.015268 g/mol, cut to six significant digits.
    EXPECT_EQ(rows.M.text, "18,0153 g/mol");
    EXPECT_EQ(rows.crit.text, "T = 647,096 K\np = 22064000 Pa\nρ = 322 kg/m³");
    EXPECT_EQ(rows.triple.text, "T = 273,16 K\np = 611,655 Pa");
    EXPECT_EQ(rows.gwp.text, "1430 / 0");
    // The first line comes from the record's own temperature limits and the second from pmax in
    // the fluid data.
    EXPECT_EQ(rows.range, "273,16 K … 2000 K\np ≤ 70000000 Pa");
}

TEST(BasicDataRows, MissingValuesFollowTheirOwnRule) {
    struct Case {
        const char* name;
        void (*change)(core::HeosData&);
        // Plain function pointers, so the lambdas below cannot capture anything; each check sees
        // nothing but the rows it is given.
        void (*check)(const gui::InfoRows&);
    };
    const Case cases[] = {
        {"zero molar mass", [](core::HeosData& h) { h.M = 0.0; },
         [](const gui::InfoRows& r) { EXPECT_EQ(r.M.text, "–"); }},
        {"no formula", [](core::HeosData& h) { h.formula.clear(); },
         [](const gui::InfoRows& r) { EXPECT_EQ(r.formula.text, "MIX"); }},
        {"no critical temperature, zero density",
         [](core::HeosData& h) {
             h.Tcrit.reset();
             h.rhocrit = 0.0;
         },
         [](const gui::InfoRows& r) {
             // A zero density counts as unknown, just like an absent temperature. The density line
             // keeps its unit after the dash, while the temperature line has none because the
             // formatter supplies the whole text.
             EXPECT_EQ(r.crit.text, "T = –\np = 22064000 Pa\nρ = – kg/m³");
         }},
        {"pseudo-pure CAS", [](core::HeosData& h) { h.cas = "R410A.PPF"; },
         [](const gui::InfoRows& r) { EXPECT_FALSE(r.cas.visible); }},
        {"empty CAS and safety class",
         [](core::HeosData& h) {
             h.cas.clear();
             h.ashrae34.clear();
         },
         [](const gui::InfoRows& r) {
             EXPECT_FALSE(r.cas.visible);
             EXPECT_FALSE(r.safety.visible);
             // The row is hidden but its text is still set to a dash, unlike the freezing-point
             // row of this fluid, which gets no text.
             EXPECT_EQ(r.cas.text, "–");
         }},
        {"GWP missing, ODP zero", [](core::HeosData& h) { h.gwp100.reset(); },
         [](const gui::InfoRows& r) {
             EXPECT_TRUE(r.gwp.visible);
             // Zero is a real ODP and is printed, so one known value of the two is enough to keep
             // the row. It disappears when both are missing, as the next case checks.
             EXPECT_EQ(r.gwp.text, "– / 0");
         }},
        {"GWP and ODP missing",
         [](core::HeosData& h) {
             h.gwp100.reset();
             h.odp.reset();
         },
         [](const gui::InfoRows& r) { EXPECT_FALSE(r.gwp.visible); }},
        {"zero pmax", [](core::HeosData& h) { h.pmax = 0.0; },
         [](const gui::InfoRows& r) { EXPECT_EQ(r.range, "273,16 K … 2000 K"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so that one change cannot carry over into the next.
        core::FluidInfo info = heos_info();
        // std::get throws if the record holds the other kind of data, so these cases work on
        // Helmholtz records only.
        c.change(std::get<core::HeosData>(info.data));
        c.check(rows_of(info));
    }
}

TEST(BasicDataRows, IncompressibleFluidShowsRangeAndKnownFreezingPointOnly) {
    // The data part holds the freezing point, 258.6 K, and then the fraction limits, 0 to 0.6. The
    // limits are what marks the fluid as a solution in the steps below.
    core::FluidInfo solution{"MEG",  "INCOMP::MEG[0.3]",
                             true,   173.15,
                             373.15, core::IncompData{258.6, std::pair{0.0, 0.6}}};
    gui::InfoRows rows = rows_of(solution, true);
    for (const gui::InfoRow* row :
         {&rows.formula, &rows.M, &rows.crit, &rows.triple, &rows.safety, &rows.gwp, &rows.cas}) {
        EXPECT_FALSE(row->visible);
        EXPECT_FALSE(row->text.has_value()); // hidden rows keep their old texts
    }
    EXPECT_TRUE(rows.freeze.visible);
    EXPECT_EQ(rows.freeze.text, "258,6 K");
    // No pressure line follows, since this kind of record carries no pmax.
    EXPECT_EQ(rows.range, "173,15 K … 373,15 K");

    // A solution without a freezing point says so; a pure liquid without one has no row.
    std::get<core::IncompData>(solution.data).T_freeze.reset();
    rows = rows_of(solution, true);
    EXPECT_TRUE(rows.freeze.visible);
    EXPECT_EQ(rows.freeze.text, QStringLiteral("–"));
    // With the limits gone as well, the same record now stands for a pure liquid. The freezing
    // point must already be empty at this step, because a known one would be a value to show.
    std::get<core::IncompData>(solution.data).fraction_limits.reset();
    rows = rows_of(solution, true);
    EXPECT_FALSE(rows.freeze.visible);
    EXPECT_FALSE(rows.freeze.text.has_value());
}
