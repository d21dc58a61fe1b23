// The humid-air tab rendered as a user sees it, both chart types with points and processes, in
// the source language and in English: the pictures are written for a person to look at (into
// $KELVARIS_RENDER_DIR when set, else a temporary folder) and checked for a drawn chart.
#include "../plot/text_layout.h"
#include "../plot/widget_probe.h"
#include "../translation_scope.h"
#include "panel_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

using namespace humid_panel_test;

namespace {

// Pixels of the chart area that are not background.
double ink(const QImage& image, const QRect& area) {
    std::size_t dark = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2, ++all)
            if (qGray(image.pixel(x, y)) < 200)
                ++dark;
    return all ? static_cast<double>(dark) / static_cast<double>(all) : 0.0;
}

// The lowest row of an image that holds ink; -1 for none.
int lowest_ink_row(const QImage& image) {
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                return y;
    return -1;
}

class HumidPanelRender : public HumidPanel, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        translation_.emplace(QString::fromLatin1(GetParam()));
        HumidPanel::SetUp();
        const QByteArray dir = qgetenv("KELVARIS_RENDER_DIR");
        folder_ = dir.isEmpty() ? temporary_.path() : QString::fromLocal8Bit(dir);
        QDir().mkpath(folder_);
    }
    void TearDown() override { translation_.reset(); }

    // The tab with three points, heating, a coil and a mix drawn on `chart`.
    void build(const QString& chart) {
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        select(u"comboChart", chart);
        add_point("T_RH", 32.0, 40.0);
        add_point("T_RH", 5.0, 80.0);
        add_process("heat", 1, 22.0, std::nullopt, 2000.0);
        add_process("cool_dehum", 0, 16.0, 10.0, 3000.0);
        select(u"comboProcess", "mix");
        combo(u"comboFromPoint2")->setCurrentIndex(3);
        add_process("mix", 2);
        ASSERT_EQ(panel->items().size(), 5u) << message().toStdString();
        QTest::qWait(50);
    }

    void save(const QString& name) {
        for (int i = 0; i < 5; ++i) { // the chart's final redraw is queued
            QCoreApplication::processEvents();
            QTest::qWait(10);
        }
        const QPixmap shot = panel->grab();
        const QString path = QDir(folder_).filePath(name + "_" + GetParam() + ".png");
        ASSERT_TRUE(shot.save(path)) << path.toStdString();
        const QImage image = shot.toImage();
        const QRect chart(plot()->mapTo(panel.get(), QPoint(0, 0)) * shot.devicePixelRatio(),
                          plot()->size() * shot.devicePixelRatio());
        EXPECT_GT(ink(image, chart), 0.01) << "no chart drawn in " << path.toStdString();
    }

    std::optional<kelvaris::test::TranslationScope> translation_;
    QTemporaryDir temporary_;
    QString folder_;
};

} // namespace

TEST_P(HumidPanelRender, MollierChartWithPointsAndProcesses) {
    build("mollier");
    if (std::string(GetParam()) == "en") {
        EXPECT_EQ(panel->status_text(), "Humid air: p = 1,01325 bar, points: 5, processes: 3");
        EXPECT_EQ(child<QPushButton>(u"buttonHaAddPoint")->text(), "Add point");
        EXPECT_EQ(cell(u"tableHaProcesses", 2, 0), "Mixing of two streams");
    }
    save("humid_mollier");
    child<QTabWidget>(u"tabsHaTables")->setCurrentIndex(1);
    save("humid_mollier_processes");
}

TEST_P(HumidPanelRender, PsychrometricChartWithAllFamilies) {
    build("psychro");
    child<QCheckBox>(u"checkHaV")->setChecked(true);
    save("humid_psychro");
    // The chart alone, as the report embeds it.
    const QString path =
        QDir(folder_).filePath(QString("humid_psychro_chart_") + GetParam() + ".png");
    panel->save_chart(path);
    EXPECT_TRUE(QImage(path).width() > 1000);
    // And as a vector picture, whose legend clips its entries as the screen does.
    const QString pdf =
        QDir(folder_).filePath(QString("humid_psychro_chart_") + GetParam() + ".pdf");
    panel->save_chart(pdf);
    EXPECT_GT(QFileInfo(pdf).size(), 10000);
}

// The charts as the tab first draws them: the curve texts stay inside the plot area, clear of
// each other and of the legend (the wet-bulb "10" and "15 °C" of the psychrometric chart's lower
// left, the Mollier legend and its 10 % line).
TEST_P(HumidPanelRender, DefaultChartTextsApart) {
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    for (const char* type : {"psychro", "mollier"}) {
        SCOPED_TRACE(type);
        select(u"comboChart", type);
        panel->draw_chart();
        const QString keep =
            QDir(folder_).filePath(QString("humid_texts_") + type + "_" + GetParam() + ".png");
        const plot_text_test::TextLayout layout = plot_text_test::text_layout(*plot(), false, keep);
        EXPECT_GE(layout.labels.size(), 10u);
        ASSERT_TRUE(layout.legend);
        plot_text_test::expect_texts_apart(layout);
    }
}

// A legend entry draws its text clipped to its own rectangle: every entry's rectangle holds
// the ink of its whole text, the underscore of the wet-bulb entry included, as the picture
// shows it.
TEST_P(HumidPanelRender, LegendEntriesHoldTheirWholeText) {
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    select(u"comboChart", "psychro");
    child<QCheckBox>(u"checkHaV")->setChecked(true);
    panel->draw_chart();
    QCustomPlot* canvas = PlotWidgetProbe::plot(*plot());
    canvas->replot();
    ASSERT_GE(canvas->legend->itemCount(), 5);
    bool wet_bulb = false;
    for (int i = 0; i < canvas->legend->itemCount(); ++i) {
        auto* entry = qobject_cast<QCPPlottableLegendItem*>(canvas->legend->item(i));
        ASSERT_NE(entry, nullptr);
        const QString name = entry->plottable()->name();
        SCOPED_TRACE(name.toStdString());
        wet_bulb = wet_bulb || name.contains(u'_');
        // The text drawn unclipped from the top of the entry, as the entry draws it.
        QImage drawn(QSize(1000, 100), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            painter.setFont(entry->font());
            painter.drawText(QRect(0, 0, 1000, 100), Qt::TextDontClip, name);
        }
        const int lowest = lowest_ink_row(drawn);
        // The plot clips each element one pixel above its rectangle.
        EXPECT_LE(entry->rect().top() + lowest, entry->outerRect().bottom() - 1);
    }
    EXPECT_TRUE(wet_bulb);
}

// Both tables size every column to its contents, the last one included, as the window's other
// tables do: no column takes the rest of the width.
TEST_P(HumidPanelRender, TableColumnsAsWideAsTheirContents) {
    build("mollier");
    child<QTabWidget>(u"tabsHaTables")->setCurrentIndex(1);
    save("humid_processes");
    for (const char* name : {"tableHaPoints", "tableHaProcesses"}) {
        SCOPED_TRACE(name);
        QTableWidget* table = child<QTableWidget>(QString::fromLatin1(name));
        const QAbstractItemView* view = table; // where the contents' width is public
        QHeaderView* header = table->horizontalHeader();
        EXPECT_FALSE(header->stretchLastSection());
        for (int c = 0; c < table->columnCount(); ++c)
            EXPECT_EQ(header->sectionSize(c),
                      std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c)))
                << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, HumidPanelRender, ::testing::Values("bs", "en"));
