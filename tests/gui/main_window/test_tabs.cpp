// Tab switching with its deferred drawings, and the diagram image commands of every tab, on the
// real library and drawings.
#include "fixture.h"

#include "../../support/scratch_mount.h"
#include "../translation_scope.h"
#include "gui/compare_panel.h"
#include "gui/humid_air_panel.h"
#include "gui/plot_widget.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>
#include <string>

using main_window_test::MainWindowTest;
namespace gui = kelvaris::gui;
namespace core = kelvaris::core;

namespace {

// Lets the zero-delay drawings run.
void run_deferred() {
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

const QString FILTER = QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)");

// The fluid diagram, the humid-air chart and the comparison chart, each drawn on its tab.
void draw_every_chart(MainWindow& w) {
    w.draw_diagram();
    w.ui.tabWidget->setCurrentWidget(w.ui.tabHumidAir);
    run_deferred(); // the humid-air chart
    ASSERT_TRUE(w.ui.humidPanel->has_chart());
    w.ui.tabWidget->setCurrentWidget(w.ui.tabCompare);
    w.ui.comparePanel->findChild<QPushButton*>(QStringLiteral("buttonCompare"))->click();
    ASSERT_TRUE(w.ui.comparePanel->has_chart());
}

} // namespace

TEST_F(MainWindowTest, DiagramTabDrawsOnceWhenDueAndNotAgainUntilTheFluidChanges) {
    // The library calls of one drawing, on a window that visits the tab once.
    std::size_t one_drawing = 0;
    {
        core::CountingLibrary other(core::property_library());
        core::Engine fresh(other);
        MainWindow reference(fresh);
        other.clear();
        reference.ui.tabWidget->setCurrentWidget(reference.ui.tabDiagram);
        run_deferred();
        one_drawing = other.count();
        ASSERT_TRUE(reference.diagram_result.has_value());
    }
    gui::settings()->clear();

    MainWindow& w = window();
    counting.clear();
    // Three switches before the event loop runs: still one drawing.
    w.ui.tabWidget->setCurrentWidget(w.ui.tabDiagram);
    w.ui.tabWidget->setCurrentWidget(w.ui.tabState);
    w.ui.tabWidget->setCurrentWidget(w.ui.tabDiagram);
    EXPECT_FALSE(w.diagram_result.has_value()); // drawn after the switch, not inside it
    run_deferred();
    ASSERT_TRUE(w.diagram_result.has_value());
    EXPECT_FALSE(w._diagram_dirty);
    EXPECT_EQ(counting.count(), one_drawing);

    counting.clear();
    w.ui.tabWidget->setCurrentWidget(w.ui.tabTables);
    w.ui.tabWidget->setCurrentWidget(w.ui.tabDiagram);
    run_deferred();
    EXPECT_EQ(counting.count(), 0u);

    // A fluid change on another tab draws nothing there, then once on the next visit.
    w.ui.tabWidget->setCurrentWidget(w.ui.tabState);
    pick(QStringLiteral("HEOS::R134a"));
    run_deferred();
    EXPECT_FALSE(w.diagram_result.has_value());
    EXPECT_TRUE(w._diagram_dirty);
    w.ui.tabWidget->setCurrentWidget(w.ui.tabDiagram);
    run_deferred();
    ASSERT_TRUE(w.diagram_result.has_value());
    EXPECT_FALSE(w._diagram_dirty);
    EXPECT_EQ(w._active_plot(), w.ui.plotWidget);

    // On the diagram tab itself a fluid change shows the hint first, then the new diagram.
    pick(QStringLiteral("HEOS::Water"));
    EXPECT_FALSE(w.ui.plotWidget->has_plot());
    run_deferred();
    EXPECT_TRUE(w.ui.plotWidget->has_plot());
    EXPECT_EQ(w.diagram_result->type, "ph");
}

TEST_F(MainWindowTest, HumidAirTabDrawsItsChartOnTheFirstVisit) {
    MainWindow& w = window();
    EXPECT_FALSE(w.ui.humidPanel->has_chart());
    w.ui.tabWidget->setCurrentWidget(w.ui.tabHumidAir);
    run_deferred();
    EXPECT_TRUE(w.ui.humidPanel->has_chart());
    EXPECT_EQ(w._active_plot(), w.ui.humidPanel->findChild<PlotWidget*>(QStringLiteral("plotHa")));
    w.ui.tabWidget->setCurrentWidget(w.ui.tabCompare);
    EXPECT_EQ(w._active_plot(), nullptr); // no comparison run yet, whatever else is drawn
}

TEST_F(MainWindowTest, DiagramSaveProposesTheFluidAndTypeAndRemembersTheFolder) {
    MainWindow& w = window();
    w.draw_diagram();
    ASSERT_TRUE(w.diagram_result.has_value());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("water.png"));
    prompt.file_answers = {path};
    w.ui.tabWidget->setCurrentWidget(w.ui.tabState); // any fluid tab saves the fluid diagram
    w.save_diagram();
    const auto saves = prompt.of_kind(QStringLiteral("save"));
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].title, QStringLiteral("Snimi dijagram"));
    EXPECT_EQ(saves[0].text, FILTER);
    EXPECT_EQ(saves[0].path,
              QDir(QDir::homePath()).filePath(QStringLiteral("Kelvaris_Water_ph.png")));
    EXPECT_FALSE(QImage(path).isNull());
    EXPECT_EQ(w.ui.statusbar->currentMessage(), QStringLiteral("Snimljeno: ") + path);

    // The next dialog starts in the folder chosen last; a cancelled one changes nothing.
    w.save_diagram();
    const auto again = prompt.of_kind(QStringLiteral("save"));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].path, QDir(dir.path()).filePath(QStringLiteral("Kelvaris_Water_ph.png")));
    EXPECT_EQ(w.settings->value(QStringLiteral("io/last_dir")).toString(), dir.path());

    // After a fluid change the old diagram is gone.
    pick(QStringLiteral("HEOS::R134a"));
    prompt.calls.clear();
    w.save_diagram();
    ASSERT_EQ(prompt.calls.size(), 1u);
    EXPECT_EQ(prompt.calls[0].kind, QStringLiteral("information"));
}

TEST_F(MainWindowTest, ImageThatCannotBeWrittenIsReportedOnEveryTab) {
    kelvaris::testing::ScratchMount disk(256);
    if (!disk.skip_reason().empty())
        GTEST_SKIP() << disk.skip_reason();
    ASSERT_TRUE(disk.make_read_only());
    MainWindow& w = window();
    draw_every_chart(w);

    for (QWidget* tab : {w.ui.tabDiagram, w.ui.tabHumidAir, w.ui.tabCompare}) {
        SCOPED_TRACE(tab->objectName().toStdString());
        w.ui.tabWidget->setCurrentWidget(tab);
        run_deferred();
        w.ui.statusbar->showMessage(QStringLiteral("before"));
        prompt.calls.clear();
        prompt.file_answers = {QString::fromStdString(disk.file("chart.png"))};
        w.save_diagram();
        const auto warnings = prompt.of_kind(QStringLiteral("warning"));
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].title, QStringLiteral("Kelvaris"));
        EXPECT_TRUE(warnings[0].text.startsWith(QStringLiteral("Fajl nije snimljen:\n")));
        EXPECT_TRUE(warnings[0].text.contains(QStringLiteral("Read-only file system")))
            << warnings[0].text.toStdString();
        EXPECT_EQ(w.ui.statusbar->currentMessage(), QStringLiteral("before"));
    }
}

// A disk with a few kilobytes left: a vector picture of any tab's chart that does not fit is
// reported with the system's reason, and the old picture stays as it was.
TEST_F(MainWindowTest, VectorImageThatDoesNotFitIsReportedOnEveryTab) {
    MainWindow& w = window();
    draw_every_chart(w);
    for (const char* ext : {"svg", "pdf"}) {
        for (QWidget* tab : {w.ui.tabDiagram, w.ui.tabHumidAir, w.ui.tabCompare}) {
            SCOPED_TRACE(ext + (" " + tab->objectName().toStdString()));
            kelvaris::testing::ScratchMount disk(256);
            if (!disk.skip_reason().empty())
                GTEST_SKIP() << disk.skip_reason();
            const QString path = QString::fromStdString(disk.file(std::string("chart.") + ext));
            {
                QFile old(path);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("old picture");
            }
            disk.fill(4);
            w.ui.tabWidget->setCurrentWidget(tab);
            run_deferred();
            w.ui.statusbar->showMessage(QStringLiteral("before"));
            prompt.calls.clear();
            prompt.file_answers = {path};
            w.save_diagram();
            const auto warnings = prompt.of_kind(QStringLiteral("warning"));
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].text, QStringLiteral("Fajl nije snimljen:\n") + path +
                                            QStringLiteral(": No space left on device"));
            EXPECT_EQ(w.ui.statusbar->currentMessage(), QStringLiteral("before"));
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("old picture"));
        }
    }
}

TEST_F(MainWindowTest, DiagramCopyPutsThePictureOnTheClipboard) {
    MainWindow& w = window();
    w.ui.tabWidget->setCurrentWidget(w.ui.tabDiagram);
    run_deferred();
    QGuiApplication::clipboard()->clear();
    w.copy_diagram();
    EXPECT_TRUE(prompt.calls.empty());
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    EXPECT_EQ(w.ui.statusbar->currentMessage(), QStringLiteral("Dijagram je kopiran."));

    w.ui.tabWidget->setCurrentWidget(w.ui.tabCompare); // a fluid diagram exists, no comparison
    w.copy_diagram();
    ASSERT_EQ(prompt.calls.size(), 1u);
    EXPECT_EQ(prompt.calls[0].text, QStringLiteral("Na ovoj kartici nema nacrtanog dijagrama."));
}

TEST_F(MainWindowTest, HumidAirChartSaveProposesItsOwnName) {
    MainWindow& w = window();
    w.ui.tabWidget->setCurrentWidget(w.ui.tabHumidAir);
    run_deferred();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("humid.svg"));
    prompt.file_answers = {path};
    w.save_diagram();
    const auto saves = prompt.of_kind(QStringLiteral("save"));
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves[0].path.endsWith(QStringLiteral("/Kelvaris_vlazan_vazduh.png")));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(w.ui.statusbar->currentMessage(), QStringLiteral("Snimljeno: ") + path);
}

namespace {

// The window in one language: the translation installed before the window is built.
class SaveCommandsTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    kelvaris::test::TranslationScope language_{QString::fromLatin1(GetParam())};
};

// Points of the humid-air tab, a state, a table and every chart: something for every command.
void prepare_everything(MainWindow& w) {
    w.ui.humidPanel->from_dict(nlohmann::ordered_json::parse(
        R"({"items": [{"kind": "point", "pair": "T_RH", "values": {"T": 293.15, "RH": 0.5}}]})"));
    w.ui.tabWidget->setCurrentWidget(w.ui.tabTables);
    w.generate_table();
    draw_every_chart(w);
}

} // namespace

// Every command that writes a file, on every tab, against a full disk: each says that the file
// was not saved and why, in the window's language, and none reaches the error handler. So does
// a report whose picture cannot be written to the temporary folder.
TEST_P(SaveCommandsTest, AFullDiskGetsTheOrdinaryMessageFromEveryCommand) {
    MainWindow& w = window();
    w.resize(1400, 900);
    w.show();
    prepare_everything(w);
    auto humid_button = [&] {
        return w.ui.humidPanel->findChild<QPushButton*>(QStringLiteral("buttonHaSave"));
    };
    auto compare_excel = [&] {
        return w.ui.comparePanel->findChild<QPushButton*>(QStringLiteral("buttonCmpExcel"));
    };
    const struct {
        const char* command;
        QWidget* tab;
        std::function<void()> run;
        const char* file; // on the full disk; none: the picture's folder is there
    } cases[] = {
        {"save", w.ui.tabState, [&] { w.ui.actionSaveProject->trigger(); }, "p.kvrs"},
        {"save as", w.ui.tabState, [&] { w.ui.actionSaveProjectAs->trigger(); }, "p.kvrs"},
        {"report", w.ui.tabState, [&] { w.ui.actionReportPdf->trigger(); }, "r.pdf"},
        {"table Excel", w.ui.tabTables, [&] { w.ui.buttonTableExcel->click(); }, "t.xlsx"},
        {"table CSV", w.ui.tabTables, [&] { w.ui.buttonTableCsv->click(); }, "t.csv"},
        {"menu Excel", w.ui.tabTables, [&] { w.ui.actionExportExcel->trigger(); }, "t.xlsx"},
        {"menu CSV", w.ui.tabTables, [&] { w.ui.actionExportCsv->trigger(); }, "t.csv"},
        {"diagram button", w.ui.tabDiagram, [&] { w.ui.buttonSaveDiagram->click(); }, "d.svg"},
        {"diagram menu", w.ui.tabDiagram, [&] { w.ui.actionSaveDiagram->trigger(); }, "d.pdf"},
        {"diagram report", w.ui.tabDiagram, [&] { w.ui.actionReportPdf->trigger(); }, nullptr},
        {"humid button", w.ui.tabHumidAir, [&] { humid_button()->click(); }, "h.svg"},
        {"humid button PDF", w.ui.tabHumidAir, [&] { humid_button()->click(); }, "h.pdf"},
        {"humid menu", w.ui.tabHumidAir, [&] { w.ui.actionSaveDiagram->trigger(); }, "h.png"},
        {"humid Excel", w.ui.tabHumidAir, [&] { w.ui.actionExportExcel->trigger(); }, "h.xlsx"},
        {"humid CSV", w.ui.tabHumidAir, [&] { w.ui.actionExportCsv->trigger(); }, "h.csv"},
        {"humid report", w.ui.tabHumidAir, [&] { w.ui.actionReportPdf->trigger(); }, "h.pdf"},
        {"humid report picture", w.ui.tabHumidAir, [&] { w.ui.actionReportPdf->trigger(); },
         nullptr},
        {"comparison Excel", w.ui.tabCompare, [&] { compare_excel()->click(); }, "c.xlsx"},
        {"comparison CSV", w.ui.tabCompare, [&] { w.ui.actionExportCsv->trigger(); }, "c.csv"},
        {"comparison image", w.ui.tabCompare, [&] { w.ui.actionSaveDiagram->trigger(); }, "c.svg"},
    };
    const QString not_saved = MainWindow::tr("Fajl nije snimljen:\n{0}").section(u'{', 0, 0);
    QTemporaryDir elsewhere;
    const QByteArray tmpdir = qgetenv("TMPDIR");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        kelvaris::testing::ScratchMount disk(256);
        if (!disk.skip_reason().empty())
            GTEST_SKIP() << disk.skip_reason();
        disk.fill();
        w.ui.tabWidget->setCurrentWidget(c.tab);
        run_deferred();
        w.project_path.reset(); // Save asks for its file
        prompt.calls.clear();
        prompt.file_answers = {c.file ? QString::fromStdString(disk.file(c.file))
                                      : elsewhere.filePath(QStringLiteral("r.pdf"))};
        if (!c.file)
            qputenv("TMPDIR", QByteArray::fromStdString(disk.path()));
        c.run();
        qputenv("TMPDIR", tmpdir);
        run_deferred();
        EXPECT_TRUE(prompt.of_kind(QStringLiteral("critical")).empty());
        const auto warnings = prompt.of_kind(QStringLiteral("warning"));
        EXPECT_EQ(warnings.size(), 1u);
        if (warnings.empty())
            continue;
        EXPECT_TRUE(warnings[0].text.startsWith(not_saved)) << warnings[0].text.toStdString();
        EXPECT_TRUE(warnings[0].text.contains(QStringLiteral("No space left on device")))
            << warnings[0].text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.file ? QString::fromStdString(disk.file(c.file))
                                              : elsewhere.filePath(QStringLiteral("r.pdf"))));
    }
}

// The names the file dialogs propose are in the window's language.
TEST_P(SaveCommandsTest, ProposedNamesInTheWindowsLanguage) {
    MainWindow& w = window();
    prepare_everything(w);
    const bool english = std::string(GetParam()) == "en";
    const struct {
        QWidget* tab;
        QAction* command;
        const char* bs;
        const char* en;
    } cases[] = {
        {w.ui.tabHumidAir, w.ui.actionSaveDiagram, "Kelvaris_vlazan_vazduh.png",
         "Kelvaris_humid_air.png"},
        {w.ui.tabHumidAir, w.ui.actionReportPdf, "Kelvaris_vlazan_vazduh.pdf",
         "Kelvaris_humid_air.pdf"},
        {w.ui.tabCompare, w.ui.actionSaveDiagram, "Kelvaris_poredjenje.png",
         "Kelvaris_comparison.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bs);
        w.ui.tabWidget->setCurrentWidget(c.tab);
        run_deferred();
        prompt.calls.clear();
        c.command->trigger(); // cancelled
        const auto saves = prompt.of_kind(QStringLiteral("save"));
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(QFileInfo(saves[0].path).fileName(), QString::fromUtf8(english ? c.en : c.bs));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SaveCommandsTest, ::testing::Values("bs", "en"));
