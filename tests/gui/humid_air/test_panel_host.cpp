// The humid-air tab hosted as the main window hosts it: promoted in a layout, given the units
// at start, drawn on the first visit of its tab, its `changed` marking the project, its
// diagram widget found by name, and its content going to a CSV file, a report picture and a
// project document.
#include "panel_fixture.h"

#include "core/export.h"

#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace humid_panel_test;
using json = nlohmann::ordered_json;

namespace {

// The part of the main window that talks to the humid-air tab.
class Host : public QWidget {
public:
    Host() {
        gui::load_ui_file(QStringLiteral(KELVARIS_TEST_DATA "/ui/humid_host.ui"), this,
                          {gui::custom_widget<HumidAirPanel>(QStringLiteral("HumidAirPanel"))});
        panel = gui::ui_child<HumidAirPanel>(this, u"humidPanel");
        tabs = gui::ui_child<QTabWidget>(this, u"tabWidget");
        status = gui::ui_child<QLabel>(this, u"statusBar");
        humid_tab = gui::ui_child<QWidget>(this, u"tabHumidAir");
        // The panel's diagram widget by its object name.
        plot = panel->findChild<PlotWidget*>(QStringLiteral("plotHa"));
        connect(plot, &PlotWidget::cursorMoved, status, &QLabel::setText);
        connect(panel, &HumidAirPanel::changed, this, [this] {
            if (!loading)
                dirty = true;
            if (tabs->currentWidget() == humid_tab)
                status->setText(panel->status_text());
        });
        connect(tabs, &QTabWidget::currentChanged, this, [this] {
            if (tabs->currentWidget() != humid_tab)
                return;
            status->setText(panel->status_text());
            if (!panel->has_chart())
                QTimer::singleShot(0, panel, [this] { panel->draw_chart(); });
        });
        panel->set_units(std::nullopt); // the user's choice, read from the settings
    }
    void open(const json& document) {
        loading = true;
        panel->from_dict(document.value("humid_air", json::object()));
        loading = false;
        dirty = false;
    }

    HumidAirPanel* panel = nullptr;
    QTabWidget* tabs = nullptr;
    QLabel* status = nullptr;
    QWidget* humid_tab = nullptr;
    PlotWidget* plot = nullptr;
    bool loading = false;
    bool dirty = false;
};

} // namespace

TEST(HumidPanelHost, HostedAsThePromotedWidgetOfAWindow) {
    clear_tab_settings();
    kelvaris::test::ScriptedPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    Host host;
    host.resize(1200, 900);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_NE(host.plot, nullptr);
    EXPECT_EQ(host.panel->parent()->objectName(), "tabHumidAir");

    // First visit of the tab: the chart is drawn, deferred.
    EXPECT_FALSE(host.panel->has_chart());
    host.tabs->setCurrentWidget(host.humid_tab);
    EXPECT_FALSE(host.panel->has_chart());
    QTest::qWait(20);
    EXPECT_TRUE(host.panel->has_chart());
    EXPECT_EQ(host.status->text(), "Vlažan vazduh: p = 1,01325 bar, tačaka: 0, procesa: 0");

    // An edit marks the project and refreshes the status bar.
    auto* pair = gui::ui_child<QComboBox>(host.panel, u"comboHaPair");
    pair->setCurrentIndex(0);
    QTest::mouseClick(gui::ui_child<QPushButton>(host.panel, u"buttonHaAddPoint"), Qt::LeftButton);
    EXPECT_TRUE(host.dirty);
    EXPECT_EQ(host.status->text(), "Vlažan vazduh: p = 1,01325 bar, tačaka: 1, procesa: 0");

    // The table export with the window's own path, and the report picture of plotHa.
    QTemporaryDir dir;
    auto table = host.panel->export_params();
    ASSERT_TRUE(table);
    table->path = dir.filePath("humid.csv").toStdString();
    core::export_csv(*table);
    QFile csv(dir.filePath("humid.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(csv.readAll()).contains("Tačka;t [°C];φ [%]"));
    const QString picture = dir.filePath("report.png");
    ASSERT_TRUE(host.panel->has_chart());
    host.plot->save(picture);
    const auto sections = host.panel->report_sections(picture);
    EXPECT_EQ(std::get<core::ReportImage>(sections.back()).path, picture);
    EXPECT_TRUE(QFileInfo(picture).size() > 0);

    // Saved and opened again as a project; loading does not mark it.
    const json document = {{"humid_air", host.panel->to_dict()}};
    host.open(json::object());
    EXPECT_FALSE(host.panel->has_items());
    EXPECT_FALSE(host.panel->has_chart());
    host.open(document);
    EXPECT_FALSE(host.dirty);
    EXPECT_TRUE(host.panel->has_items());
    EXPECT_EQ(host.panel->to_dict(), document["humid_air"]);

    // Unit changes from the units dialog: no mark, the pressure kept.
    host.panel->set_units(choice({{"pressure", "kPa"}}));
    EXPECT_FALSE(host.dirty);
    EXPECT_EQ(host.panel->status_text(), "Vlažan vazduh: p = 101,325 kPa, tačaka: 1, procesa: 0");
    EXPECT_TRUE(prompt.calls.empty());
}
