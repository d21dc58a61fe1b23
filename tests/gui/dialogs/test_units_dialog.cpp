/*
 * Checks that the units dialog turns an optional unit choice into combo box selections and turns
 * the selections back into a complete choice. The tests build the dialog on the stack, find its
 * widgets by object name and mostly compare what units() returns with DEFAULT_UNITS(). units()
 * follows the combos as they stand, so a test can change one and read again while the dialog stays
 * open. The button tests click without exec() and read result() or the finished signal afterwards.
 */
#include "gui/dialogs/units_dialog.h"

#include "gui/ui_loader.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using kelvaris::core::DEFAULT_UNITS;
using kelvaris::core::UnitChoice;
using kelvaris::gui::ui_child;

namespace {

QComboBox* combo(UnitsDialog& d, const char* name) {
    return ui_child<QComboBox>(&d, QString::fromLatin1(name));
}

QStringList items(QComboBox* c) {
    QStringList list;
    for (int i = 0; i < c->count(); ++i)
        list.append(c->itemText(i));
    return list;
}

} // namespace

TEST(UnitsDialog, CombosOfferTheUnitsOfTheirQuantityInOrder) {
    UnitsDialog dialog(std::nullopt);
    struct Case {
        const char* combo;
        QStringList units;
        const char* shown;
    };
    // Whole lists are compared, so a unit missing, added or moved in a combo fails its case. The
    // micro sign U+00B5 looks like the Greek letter U+03BC but compares unequal, hence the escape.
    const Case cases[] = {
        {"comboTemperature", {"K", "°C"}, "°C"},
        {"comboPressure", {"Pa", "kPa", "bar", "MPa"}, "bar"},
        {"comboEnergy", {"J/kg", "kJ/kg"}, "kJ/kg"},
        {"comboEntropy", {"J/(kg·K)", "kJ/(kg·K)"}, "kJ/(kg·K)"},
        {"comboVolume", {"m³/kg", "dm³/kg"}, "m³/kg"},
        {"comboDynVisc", {"Pa·s", "mPa·s", "\u00B5Pa·s"}, "mPa·s"},
        {"comboKinVisc", {"m²/s", "mm²/s"}, "mm²/s"},
        {"comboConductivity", {"W/(m·K)", "mW/(m·K)"}, "W/(m·K)"},
        {"comboDiffusivity", {"m²/s", "mm²/s"}, "mm²/s"},
        {"comboSurface", {"N/m", "mN/m"}, "mN/m"},
        {"comboExpansion", {"1/K", "10⁻³/K"}, "10⁻³/K"},
        {"comboHumidity", {"kg/kg", "g/kg"}, "g/kg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        EXPECT_EQ(items(combo(dialog, c.combo)), c.units);
        EXPECT_EQ(combo(dialog, c.combo)->currentText(), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(dialog.units(), DEFAULT_UNITS());
    // An empty choice must give the same result as no choice at all.
    EXPECT_EQ(UnitsDialog(UnitChoice{}).units(), DEFAULT_UNITS());
}

TEST(UnitsDialog, GivenChoiceIsShownWhereValid) {
    // "°C" is no unit of pressure, so that combo falls back to bar; "no_quantity" must be dropped,
    // and "power" has no combo to carry its W.
    const UnitChoice given({{"pressure", "°C"},
                            {"no_quantity", "x"},
                            {"temperature", "K"},
                            {"dyn_viscosity", "\u00B5Pa·s"},
                            {"power", "W"}});
    UnitsDialog dialog(given);
    EXPECT_EQ(combo(dialog, "comboPressure")->currentText(), "bar");
    EXPECT_EQ(combo(dialog, "comboTemperature")->currentText(), "K");
    EXPECT_EQ(combo(dialog, "comboDynVisc")->currentText(), QString::fromUtf8("\u00B5Pa·s"));
    const UnitChoice result = dialog.units();
    // Five entries go in, but the result has one for each default quantity.
    EXPECT_EQ(result.entries().size(), DEFAULT_UNITS().entries().size());
    EXPECT_EQ(result["power"], "kW"); // no combo: always the default
    EXPECT_EQ(result["temperature"], "K");
    EXPECT_FALSE(result.contains("no_quantity"));
}

TEST(UnitsDialog, SelectionsComeBackCompleteInTableOrder) {
    UnitsDialog dialog(UnitChoice({{"temperature", "K"}, {"dyn_viscosity", "Pa·s"}}));
    // These two selections return to the defaults, so only pressure differs from them in the
    // expected choice.
    combo(dialog, "comboDynVisc")->setCurrentText("mPa·s");
    combo(dialog, "comboTemperature")->setCurrentText("°C");
    // Indices start at 0: Pa, kPa, bar, MPa, so 3 selects MPa.
    combo(dialog, "comboPressure")->setCurrentIndex(3);
    UnitChoice expected = DEFAULT_UNITS();
    expected.set("pressure", "MPa");
    EXPECT_EQ(dialog.units(), expected);
    std::vector<std::string> order;
    const UnitChoice result = dialog.units();
    for (const auto& entry : result.entries())
        order.push_back(entry.first);
    std::vector<std::string> default_order;
    for (const auto& entry : DEFAULT_UNITS().entries())
        default_order.push_back(entry.first);
    EXPECT_EQ(order, default_order);
}

TEST(UnitsDialog, RestoreDefaultsResetsEveryComboAndKeepsTheDialogOpen) {
    UnitChoice all_si;
    // Takes the first unit offered for each quantity. For pressure that is Pa, not the default
    // bar, so the reset has something to change.
    for (const UnitCombo& row : UNIT_COMBOS)
        all_si.set(row.quantity, kelvaris::core::unit_choices(row.quantity).front());
    UnitsDialog dialog(all_si);
    dialog.show();
    EXPECT_EQ(combo(dialog, "comboPressure")->currentText(), "Pa");
    // The spy must exist before the click, because it records only signals emitted after its
    // construction.
    QSignalSpy finished(&dialog, &QDialog::finished);
    auto* box = ui_child<QDialogButtonBox>(&dialog, u"buttonBox");
    QPushButton* restore = box->button(QDialogButtonBox::RestoreDefaults);
    // Stops the test here, before a null button could reach the click.
    ASSERT_NE(restore, nullptr);
    QTest::mouseClick(restore, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(dialog.units(), DEFAULT_UNITS());
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(UnitsDialog, CancelRejects) {
    UnitsDialog dialog(std::nullopt);
    dialog.show();
    auto* box = ui_child<QDialogButtonBox>(&dialog, u"buttonBox");
    QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(UnitsDialog, EmptyComboComesBackAsTheDefault) {
    UnitsDialog dialog(std::nullopt);
    // With no items left the combo has no current text, so units() has to supply the default °C.
    combo(dialog, "comboTemperature")->clear();
    EXPECT_EQ(dialog.units()["temperature"], "°C");
}
