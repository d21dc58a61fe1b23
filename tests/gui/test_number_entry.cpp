// Numbers typed into the real fields of the window, its humid-air and comparison tabs and the
// heat-carrier dialog, key by key as a person types them, under the program's own locale and in
// both languages: a decimal comma or point, an exponent, blanks, and texts that are refused.
#include "shown_window_fixture.h"

#include "gui/compare_panel.h"
#include "gui/dialogs/heat_carrier_dialog.h"
#include "gui/humid_air_panel.h"
#include "gui/number_spin_box.h"
#include "gui/ui_loader.h"

#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <optional>

using main_window_test::ShownWindowTest;
namespace gui = kelvaris::gui;

namespace {

enum class Field {
    StateP,
    StateT,
    Fraction,
    HumidT,
    HumidRH,
    HumidW,
    HumidFlow,
    CarrierQ,
    CompareTmin
};

const char* field_name(Field f) {
    switch (f) {
    case Field::StateP: return "state p [bar]";
    case Field::StateT: return "state T [°C]";
    case Field::Fraction: return "solution fraction [%], with its suffix";
    case Field::HumidT: return "humid-air T [°C]";
    case Field::HumidRH: return "humid-air RH [%], 0 to 100";
    case Field::HumidW: return "humid-air x [g/kg]";
    case Field::HumidFlow: return "humid-air flow [m³/h]";
    case Field::CarrierQ: return "heat-carrier Q [kW]";
    case Field::CompareTmin: return "comparison Tmin [°C]";
    }
    return "?";
}

// A field made ready for typing, and where it says why it refused a text.
struct Target {
    gui::NumberSpinBox* spin = nullptr;
    std::function<QString()> message;
};

class NumberEntry : public ShownWindowTest {
protected:
    void TearDown() override {
        carrier_.reset();
        ShownWindowTest::TearDown();
    }

    Target target(Field f) {
        MainWindow& w = window();
        const auto status = [this] { return refusal_shown(); };
        auto spin_of = [](QDoubleSpinBox* s) { return qobject_cast<gui::NumberSpinBox*>(s); };
        auto humid = [&](const char* pair, QStringView spin) {
            w.ui.tabWidget->setCurrentWidget(w.ui.tabHumidAir);
            auto* combo = gui::ui_child<QComboBox>(w.ui.humidPanel, u"comboHaPair");
            combo->setCurrentIndex(combo->findData(QString::fromLatin1(pair)));
            return Target{gui::ui_child<gui::NumberSpinBox>(w.ui.humidPanel, spin), status};
        };
        switch (f) {
        case Field::StateP: return {spin_of(w.ui.spinIn1), status};
        case Field::StateT: return {spin_of(w.ui.spinIn2), status};
        case Field::Fraction:
            if (!w.ui.spinFraction->isVisible())
                pick(QStringLiteral("INCOMP::MEG[]"));
            return {spin_of(w.ui.spinFraction), status};
        case Field::HumidT: return humid("T_RH", u"spinHaIn1");
        case Field::HumidRH: return humid("T_RH", u"spinHaIn2");
        case Field::HumidW: return humid("T_W", u"spinHaIn2");
        case Field::HumidFlow: return humid("T_RH", u"spinFlow");
        case Field::CarrierQ: {
            if (!carrier_) {
                carrier_ = std::make_unique<HeatCarrierDialog>(w.units, &w, engine);
                carrier_->show();
                carrier_->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(carrier_.get()));
            }
            auto* warnings = gui::ui_child<QLabel>(carrier_.get(), u"labelWarnings");
            return {gui::ui_child<gui::NumberSpinBox>(carrier_.get(), u"spinQ"),
                    [warnings] { return warnings->text(); }};
        }
        case Field::CompareTmin:
            w.ui.tabWidget->setCurrentWidget(w.ui.tabCompare);
            return {gui::ui_child<gui::NumberSpinBox>(w.ui.comparePanel, u"spinCmpTmin"), status};
        }
        return {};
    }

    std::unique_ptr<HeatCarrierDialog> carrier_;
};

} // namespace

// One table of typed texts. A number in range becomes the value and shows by the program's
// rule; a text that is no number, or a number out of range, is kept as typed with its field
// marked and the reason given, and the value stays; an emptied field shows its value again.
TEST_P(NumberEntry, TypedTextsGiveTheirNumberOrAreRefusedVisibly) {
    enum class Refused { No, NotANumber, OutOfRange };
    struct Case {
        Field field;
        const char* typed;
        std::optional<double> value; // none: the value before stays
        const char* shown;           // the field's text afterwards; none: the typed text
        Refused refused = Refused::No;
    };
    const Case cases[] = {
        {Field::StateP, "1.5", 1.5, "1,50000"},
        {Field::StateP, "1,5", 1.5, "1,50000"},
        {Field::StateP, "1e5", 100000.0, "100000,00000"},
        {Field::StateP, "1,5E-3", 0.0015, "0,00150"},
        {Field::StateP, " 2 ", 2.0, "2,00000"},
        {Field::StateP, "1.000,5", std::nullopt, nullptr, Refused::NotANumber},
        {Field::StateP, "1..5", std::nullopt, nullptr, Refused::NotANumber},
        {Field::StateP, "abc", std::nullopt, nullptr, Refused::NotANumber},
        {Field::StateP, "", std::nullopt, "2,00000"},
        {Field::StateT, "-0.25", -0.25, "-0,25"},
        {Field::StateT, "20.5", 20.5, "20,50"},
        {Field::StateT, "1e5", std::nullopt, nullptr, Refused::OutOfRange}, // above 5000 °C
        {Field::Fraction, "45.5", 45.5, "45,5 %"},
        {Field::Fraction, "150", std::nullopt, "150 %", Refused::OutOfRange},
        {Field::HumidT, "25.5", 25.5, "25,50"},
        {Field::HumidRH, "150", std::nullopt, nullptr, Refused::OutOfRange},
        {Field::HumidRH, "55,5", 55.5, "55,5"},
        {Field::HumidW, "7.5", 7.5, "7,500"},
        {Field::HumidFlow, "2500.5", 2500.5, "2500,5"},
        {Field::CarrierQ, "150.5", 150.5, "150,500"},
        {Field::CarrierQ, "1,5e2", 150.0, "150,000"},
        {Field::CarrierQ, "-5", std::nullopt, nullptr, Refused::OutOfRange},
        {Field::CompareTmin, "-0.25", -0.25, "-0,25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(field_name(c.field)) + ": \"" + c.typed + "\"");
        const Target t = target(c.field);
        ASSERT_NE(t.spin, nullptr);
        const double before = t.spin->value();
        const QString typed = QString::fromUtf8(c.typed);
        type(t.spin, typed);
        const bool refused = c.refused != Refused::No;
        EXPECT_DOUBLE_EQ(t.spin->value(), c.value.value_or(before));
        EXPECT_EQ(t.spin->text(), c.shown ? QString::fromUtf8(c.shown) : typed);
        EXPECT_EQ(t.spin->refused(), refused);
        if (!refused)
            continue;
        const QString message = t.message();
        EXPECT_TRUE(message.contains(typed)) << message.toStdString();
        const char* reason = c.refused == Refused::NotANumber
                                 ? (english_ ? "is not a number" : "nije broj")
                                 : (english_ ? "is outside the range" : "je izvan opsega");
        EXPECT_TRUE(message.contains(QString::fromUtf8(reason))) << message.toStdString();
    }
}

// The steps users took: water, pair p and T; "1.5" and Tab, then "20.5" and Enter. Leaving the
// first field computes once with the new pressure, Enter computes the state that was typed.
TEST_P(NumberEntry, DecimalPointsOnTheStateTabGiveTheTypedState) {
    MainWindow& w = window(); // water, pair p and T
    ASSERT_EQ(w.ui.comboPair->currentData().toString(), "PT");
    type(w.ui.spinIn1, QStringLiteral("1.5"), Qt::Key_Tab);
    EXPECT_TRUE(w.ui.spinIn2->hasFocus());
    ASSERT_TRUE(w.state_result);
    EXPECT_DOUBLE_EQ(*w.state_result->r.props["P"], 150000.0);
    EXPECT_DOUBLE_EQ(*w.state_result->r.props["T"], 293.15);
    type(w.ui.spinIn2, QStringLiteral("20.5"));
    ASSERT_TRUE(w.state_result);
    EXPECT_DOUBLE_EQ(*w.state_result->r.props["P"], 150000.0);
    EXPECT_NEAR(*w.state_result->r.props["T"], 293.65, 1e-9);
    EXPECT_EQ(w.state_result->r.phase, "liquid");
}

// A refused text leaves the state of the last value in use, and the reason stays in the status
// bar over the summary of that state; a value written by the program replaces it.
TEST_P(NumberEntry, RefusedTextKeepsTheLastStateAndSaysWhy) {
    MainWindow& w = window();
    type(w.ui.spinIn1, QStringLiteral("2"));
    ASSERT_TRUE(w.state_result);
    for (const Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(leave == Qt::Key_Tab ? "Tab" : "Enter");
        type(w.ui.spinIn1, QStringLiteral("2,5 bar"), leave);
        EXPECT_EQ(w.ui.spinIn1->text(), "2,5 bar");
        EXPECT_DOUBLE_EQ(w.ui.spinIn1->value(), 2.0);
        ASSERT_TRUE(w.state_result); // the state of the value in use stays
        EXPECT_DOUBLE_EQ(*w.state_result->r.props["P"], 200000.0);
        EXPECT_TRUE(refusal_shown().contains("2,5 bar")) << refusal_shown().toStdString();
    }
    // A value the program writes replaces the refused text and its mark.
    choose_pair(QStringLiteral("PH"));
    EXPECT_FALSE(qobject_cast<gui::NumberSpinBox*>(w.ui.spinIn1)->refused());
    EXPECT_EQ(w.ui.spinIn1->text(), "2,00000");
    type(w.ui.spinIn1, QStringLiteral("2,5"));
    ASSERT_TRUE(w.state_result);
    EXPECT_DOUBLE_EQ(*w.state_result->r.props["P"], 250000.0);
}

INSTANTIATE_TEST_SUITE_P(Languages, NumberEntry, ::testing::Values("bs", "en"));
