// Spin-box set-ups: a panel's SI range in each display unit, applied without signals; every
// panel's ranges in every display unit of the unit table.
#include "gui/spin_setup.h"

#include "core/units.h"
#include "gui/compare_panel.h"
#include "gui/dialogs/heat_carrier_dialog.h"
#include "gui/humid_air/display.h"
#include "gui/main_window/util.h"
#include "gui/number_spin_box.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <string>

namespace gui = kelvaris::gui;
namespace core = kelvaris::core;

TEST(SpinSetup, DecimalsComeBeforeTheLimitsAndNoSignalFires) {
    gui::NumberSpinBox spin;
    spin.setDecimals(0);
    spin.setValue(50.0);
    QSignalSpy changed(&spin, &QDoubleSpinBox::valueChanged);
    // Applied in the other order, a box with no decimals would round 0.0117 to 0.
    gui::apply_spin_setup(&spin, {0.0117, 2.5, 4, 0.01});
    EXPECT_EQ(spin.decimals(), 4);
    EXPECT_DOUBLE_EQ(spin.minimum(), 0.0117);
    EXPECT_DOUBLE_EQ(spin.maximum(), 2.5);
    EXPECT_DOUBLE_EQ(spin.singleStep(), 0.01);
    EXPECT_DOUBLE_EQ(spin.value(), 2.5); // clamped, silently
    EXPECT_EQ(changed.count(), 0);

    spin.setSingleStep(10.0);
    gui::apply_spin_setup(&spin, {-273.15, 1500.0, 2});
    EXPECT_DOUBLE_EQ(spin.singleStep(), 10.0);
    EXPECT_DOUBLE_EQ(spin.minimum(), -273.15);
}

// The exact value put in is the field's value with all its digits, clamped into the range; a
// value that is not finite leaves the field as it was (the toolkit would put NaN on the maximum).
TEST(SpinSetup, ExactValuePutInKeepsItsDigitsAndNothingElseChangesIt) {
    gui::NumberSpinBox spin;
    spin.setDecimals(2);
    spin.setRange(-10.0, 100.0);
    QSignalSpy changed(&spin, &QDoubleSpinBox::valueChanged);
    struct Case {
        double given, held;
        const char* shown;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {Case{12.3456789, 12.3456789, "12,35"}, Case{nan, 12.3456789, "12,35"},
                          Case{inf, 12.3456789, "12,35"}, Case{-1e9, -10.0, "-10,00"},
                          Case{-inf, -10.0, "-10,00"}, Case{99.999, 99.999, "100,00"}}) {
        SCOPED_TRACE(c.given);
        spin.set_exact_value(c.given);
        EXPECT_EQ(spin.value(), c.held);
        EXPECT_EQ(spin.text(), c.shown);
    }
    EXPECT_EQ(changed.count(), 3); // once per value that changed
}

// Exact comparisons: a limit or step with conversion noise would step off the typed numbers.
TEST(SpinSetup, TheSiRangeShownInAUnit) {
    constexpr gui::SpinRange air{"temperature", 173.15, 473.15, 0.01, 1.0};
    constexpr gui::SpinRange pressure{"pressure", 1e4, 2e6, 1.0, 1000.0};
    constexpr gui::SpinRange flow{"volume_flow", 0.0, 1e7 / 3600, 1e-4, 100.0 / 3600};
    constexpr gui::SpinRange humidity{"relative_humidity", 0.0, 1.0, 0.001, 0.05};
    constexpr gui::SpinRange no_step{"pressure", 10.0, 1e9, 10.0};
    struct Case {
        const gui::SpinRange& range;
        const char* unit;
        gui::SpinSetup expected;
    };
    const Case cases[] = {
        {air, "°C", {-100.0, 200.0, 2, 1.0}},
        {air, "K", {173.15, 473.15, 2, 1.0}},
        {pressure, "bar", {0.1, 20.0, 5, 0.01}},
        {pressure, "Pa", {1e4, 2e6, 0, 1000.0}},       // never fewer than no decimals
        {flow, "m³/h", {0.0, 1e7, 1, 100.0}},          // a round step stays
        {flow, "m³/s", {0.0, 2777.77777778, 4, 0.01}}, // an odd one goes to its power of ten
        {humidity, "%", {0.0, 100.0, 1, 5.0}},
        {no_step, "kPa", {0.01, 1e6, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range.quantity) + " " + c.unit);
        const std::optional<gui::SpinSetup> field_setup = gui::spin_setup_in(c.range, c.unit);
        ASSERT_TRUE(field_setup);
        EXPECT_EQ(field_setup->minimum, c.expected.minimum);
        EXPECT_EQ(field_setup->maximum, c.expected.maximum);
        EXPECT_EQ(field_setup->decimals, c.expected.decimals);
        EXPECT_EQ(field_setup->step, c.expected.step);
    }
}

TEST(SpinSetup, LookupNeedsTheQuantityAndAKnownUnitElseTheFallback) {
    constexpr gui::SpinRange ranges[] = {{"pressure", 1e4, 2e6, 1.0, 1000.0}};
    const gui::SpinSetup fallback{-1.0, 1.0, 9, 0.5};
    struct Case {
        const char* quantity;
        const char* unit;
        int decimals;
    };
    for (const Case& c : {Case{"pressure", "bar", 5}, Case{"pressure", "kPa", 3},
                          Case{"pressure", "psi", 9}, Case{"pressure", "K", 9},
                          Case{"temperature", "bar", 9}, Case{"no such quantity", "Pa", 9}}) {
        SCOPED_TRACE(std::string(c.quantity) + " " + c.unit);
        EXPECT_EQ(gui::find_spin_setup(ranges, c.quantity, c.unit, fallback).decimals, c.decimals);
    }
}

namespace {

struct Panel {
    const char* name;
    std::span<const gui::SpinRange> ranges;
};

const gui::SpinRange* stated(const Panel& panel, std::string_view quantity) {
    for (const gui::SpinRange& range : panel.ranges)
        if (range.quantity == quantity)
            return &range;
    return nullptr;
}

} // namespace

// A new unit in the unit table needs no row anywhere: each panel shows its own physical range in
// it, at the resolution it asks for, with the limits surviving the box's rounding.
TEST(SpinSetup, EveryDisplayUnitGivesEveryPanelASaneRange) {
    const Panel panels[] = {{"window", gui::SPIN_RANGES},
                            {"humid air", gui::humid_air::SPIN_RANGES},
                            {"comparison", gui::comparison::SPIN_RANGES},
                            {"heat carrier", gui::heat_carrier::SPIN_RANGES}};
    for (const Panel& panel : panels)
        for (const core::QuantityUnits& quantity : core::UNITS())
            for (const core::UnitDef& unit : quantity.units) {
                SCOPED_TRACE(std::string(panel.name) + ": " + quantity.quantity + " " + unit.label);
                const gui::SpinSetup field_setup =
                    gui::find_spin_setup(panel.ranges, quantity.quantity, unit.label);
                ASSERT_TRUE(std::isfinite(field_setup.minimum) &&
                            std::isfinite(field_setup.maximum));
                ASSERT_LT(field_setup.minimum, field_setup.maximum);
                EXPECT_GE(field_setup.decimals, 0);
                EXPECT_LE(field_setup.decimals, core::MAX_DECIMALS);
                if (field_setup.step) {
                    EXPECT_GT(*field_setup.step, 0.0);
                    EXPECT_LE(*field_setup.step, field_setup.maximum - field_setup.minimum);
                }
                const gui::SpinRange* range = stated(panel, quantity.quantity);
                if (!range)
                    continue;
                gui::NumberSpinBox box;
                gui::apply_spin_setup(&box, field_setup);
                const auto si = [&](double shown) {
                    return core::to_si(shown, quantity.quantity, unit.label);
                };
                EXPECT_NEAR(si(box.minimum()), range->minimum, range->resolution);
                EXPECT_NEAR(si(box.maximum()), range->maximum, range->resolution);
                const double resolution =
                    core::delta_from_si(range->resolution, quantity.quantity, unit.label);
                EXPECT_LE(std::pow(10.0, -field_setup.decimals), resolution * (1 + 1e-9));
                if (field_setup.step) {
                    EXPECT_GE(*field_setup.step,
                              std::pow(10.0, -field_setup.decimals) * (1 - 1e-9));
                }
            }
}
