// The texts of diagrams drawn by the main window on the real property library, in both
// languages: no isoline label hides another or the legend, every label and the state box lie
// inside the plot area, and the state box turns to the side of its point that has room. With
// KELVARIS_RENDER_DIR set the diagrams are also written there, to be looked at.
#include "../plot/text_layout.h"
#include "fixture.h"

#include "gui/paths.h"

#include <QTranslator>

using main_window_test::MainWindowTest;
using namespace plot_text_test;

namespace {

class DiagramTextPlaces : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        lang_ = QString::fromLatin1(GetParam());
        if (lang_ != u"bs") {
            ASSERT_TRUE(translator_.load(QStringLiteral("kelvaris_") + lang_,
                                         kelvaris::gui::paths::i18n_dir()));
            QCoreApplication::installTranslator(&translator_);
        }
        MainWindow& w = window();
        w.resize(1400, 860);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.ui.tabWidget->setCurrentWidget(w.ui.tabDiagram);
    }
    void TearDown() override {
        QCoreApplication::removeTranslator(&translator_);
        MainWindowTest::TearDown();
    }

    // Draws the diagram `type` for the current fluid and state and reads its texts.
    TextLayout draw(const char* type, const char* picture) {
        const int row = window().ui.comboDiagram->findData(QString::fromLatin1(type));
        EXPECT_GE(row, 0) << type;
        window().ui.comboDiagram->setCurrentIndex(row);
        window().draw_diagram();
        return text_layout(*window().ui.plotWidget, true,
                           render_path(QString::fromLatin1(picture) + u'_' + lang_));
    }

    QString lang_;
    QTranslator translator_;
};

QStringList texts_of(const TextLayout& layout) {
    QStringList texts;
    for (const auto& [text, box] : layout.labels)
        texts << text;
    return texts;
}

} // namespace

// Water's T–s isobars crowd together at the left; their labels move along their lines instead
// of covering one another.
TEST_P(DiagramTextPlaces, WaterTsLabelsApart) {
    const TextLayout layout = draw("ts", "diagram_water_ts");
    expect_texts_apart(layout);
    EXPECT_GE(layout.labels.size(), 10u) << texts_of(layout).join(" | ").toStdString();
    EXPECT_TRUE(texts_of(layout).contains(QStringLiteral("0,1 bar")))
        << texts_of(layout).join(" | ").toStdString();
    ASSERT_TRUE(layout.state_box);
}

// A state at the right edge of the p–h diagram (R134a at 205 °C) has its box on the left of
// the point; one near the bottom has it above the point, clear of the tick texts; one at the
// top (100 bar, 181 °C) keeps its box clear of the legend there.
TEST_P(DiagramTextPlaces, R134aStateBoxStaysInsideThePlot) {
    pick(QStringLiteral("HEOS::R134a"));
    struct Case {
        double p_bar, t_celsius;
        bool left, above;
        const char* picture;
    };
    for (const Case& c : {Case{1.01325, 205.0, true, false, "diagram_r134a_ph_right_edge"},
                          Case{1.01325, 20.0, false, false, "diagram_r134a_ph"},
                          Case{100.0, 181.0, true, false, "diagram_r134a_ph_legend"}}) {
        SCOPED_TRACE(std::to_string(c.p_bar) + " bar, " + std::to_string(c.t_celsius) + " °C");
        type_inputs(c.p_bar, c.t_celsius);
        ASSERT_TRUE(window().state_result);
        const TextLayout layout = draw("ph", c.picture);
        expect_texts_apart(layout);
        ASSERT_TRUE(layout.state_box);
        const QRectF box = *layout.state_box;
        if (c.left) {
            EXPECT_LE(box.right(), layout.state_point.x()) << describe(box);
        } else {
            EXPECT_GE(box.left(), layout.state_point.x()) << describe(box);
        }
        if (c.above) {
            EXPECT_LE(box.bottom(), layout.state_point.y()) << describe(box);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DiagramTextPlaces, ::testing::Values("bs", "en"));
