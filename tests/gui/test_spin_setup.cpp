// Applying a spin-box set-up: the limits survive the decimals, no signal fires, and a set-up
// without a step leaves the box's own.
#include "gui/spin_setup.h"

#include "gui/number_spin_box.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace gui = kelvaris::gui;

TEST(SpinSetup, DecimalsComeBeforeTheLimitsAndNoSignalFires) {
    gui::NumberSpinBox spin;
    spin.setDecimals(0);
    spin.setValue(50.0);
    QSignalSpy changed(&spin, &QDoubleSpinBox::valueChanged);
    // Applied in the other order, a box with no decimals would round 0.0117 to 0.
    gui::apply_spin_spec(&spin, {0.0117, 2.5, 4, 0.01});
    EXPECT_EQ(spin.decimals(), 4);
    EXPECT_DOUBLE_EQ(spin.minimum(), 0.0117);
    EXPECT_DOUBLE_EQ(spin.maximum(), 2.5);
    EXPECT_DOUBLE_EQ(spin.singleStep(), 0.01);
    EXPECT_DOUBLE_EQ(spin.value(), 2.5); // clamped, silently
    EXPECT_EQ(changed.count(), 0);

    spin.setSingleStep(10.0);
    gui::apply_spin_spec(&spin, {-273.15, 1500.0, 2});
    EXPECT_DOUBLE_EQ(spin.singleStep(), 10.0);
    EXPECT_DOUBLE_EQ(spin.minimum(), -273.15);
}

TEST(SpinSetup, LookupFindsQuantityAndUnitTogetherElseTheFallback) {
    constexpr gui::SpinSpecEntry table[] = {{"pressure", "bar", {0.1, 20.0, 5, 0.01}},
                                            {"temperature", "bar", {1.0, 2.0, 0, 1.0}}};
    const gui::SpinSpec fallback{-1.0, 1.0, 1, 0.5};
    EXPECT_EQ(gui::find_spin_spec(table, "pressure", "bar", fallback).decimals, 5);
    EXPECT_EQ(gui::find_spin_spec(table, "temperature", "bar", fallback).decimals, 0);
    EXPECT_EQ(gui::find_spin_spec(table, "pressure", "kPa", fallback).decimals, 1);
}
