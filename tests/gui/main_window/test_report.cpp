// The PDF reports of the window, read back with poppler's tools: the sections the window
// collects, in their order and on their pages, the file and the temporary picture, the
// messages, and the offer to open the finished report. With KELVARIS_RENDER_DIR set the pages
// are also written there as pictures, to be looked at.
#include "project_fixture.h"

#include "../../report/testing.h"
#include "../../support/failing_folder_sync.h"
#include "../../support/scratch_mount.h"
#include "gui/labels.h"
#include "gui/paths.h"

#include <QAction>
#include <QDirIterator>
#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTranslator>
#include <QUrl>

#include <fstream>

using namespace project_test;
namespace t = kelvaris::test;

namespace {

const QString STRANA = QString::fromUtf8("Strana %1 od %2");

// Keeps the pages as pictures when asked to.
void keep_pages(const QString& pdf, qsizetype pages, const QString& name) {
    const QByteArray dir = qgetenv("KELVARIS_RENDER_DIR");
    if (dir.isEmpty())
        return;
    QFile::copy(pdf, QDir(QString::fromLocal8Bit(dir)).filePath(name + ".pdf"));
    for (qsizetype page = 1; page <= pages; ++page) {
        const QString n = QString::fromStdString(std::to_string(page));
        t::poppler("pdftoppm", {"-png", "-r", "60", "-f", n, "-l", n, "-singlefile", pdf,
                                QDir(QString::fromLocal8Bit(dir)).filePath(name + "_p" + n)});
    }
}

// The pictures of each page, widest first: "page width" pairs from "pdfimages -list".
std::vector<std::pair<int, int>> images(const QString& pdf) {
    std::vector<std::pair<int, int>> out;
    const QStringList lines = t::poppler("pdfimages", {"-list", pdf}).split(u'\n');
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].simplified().split(u' ');
        if (f.size() > 4 && f[2] == u"image")
            out.emplace_back(f[0].toInt(), f[3].toInt());
    }
    return out;
}

// Any file of that name left below the temporary folder.
bool left_in_temp(const QString& name) {
    QDirIterator it(QDir::tempPath(), {name}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext();
}

class ReportWindowTest : public ProjectWindowTest {
protected:
    // A temporary folder of this test's own, so that pictures of reports that other test
    // processes write at the same time are not taken for pictures left behind here.
    void SetUp() override {
        saved_tmpdir_ = qgetenv("TMPDIR");
        ASSERT_TRUE(temp_.isValid());
        qputenv("TMPDIR", temp_.path().toLocal8Bit());
        ProjectWindowTest::SetUp();
    }
    void TearDown() override {
        ProjectWindowTest::TearDown();
        if (saved_tmpdir_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_tmpdir_);
    }

    // Runs the report command with `answer` as the chosen file and Yes to the question.
    QString report(const QString& name) {
        prompt.calls.clear();
        prompt.file_answers = {file(name)};
        prompt.question_answers = {QMessageBox::Yes};
        window().ui.actionReportPdf->trigger();
        return file(name);
    }

    // Every page carries the footer with its number and the count.
    static void expect_numbered(const QStringList& pages) {
        for (int i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_TRUE(pages[i].contains(STRANA.arg(i + 1).arg(pages.size())));
            EXPECT_TRUE(pages[i].contains(QString::fromUtf8("Kelvaris 1.0.0 · CoolProp ")));
        }
    }

    // A water state at 1.01325 bar and 20 °C, two diagram points, a property table and the
    // p–h diagram: every section the fluid report can hold.
    void full_fluid_work() {
        MainWindow& w = window();
        choose_pair("PT");
        add_point_at(1.01325, 50.0);
        add_point_at(10.0, 200.0);
        type_inputs(1.01325, 20.0);
        w.ui.tabWidget->setCurrentWidget(w.ui.tabTables);
        w.generate_table();
        w.ui.tabWidget->setCurrentWidget(w.ui.tabDiagram);
        w.draw_diagram();
        w.ui.tabWidget->setCurrentWidget(w.ui.tabState);
        ASSERT_TRUE(w.table_result && w.diagram_result && w.state_result);
    }

    // LiBr at 30 %, whose freezing point the library gives as 3,6·10⁻¹⁰ K: the panel and the
    // report show "–" in the row `caption`, never −273,15 °C.
    void expect_unknown_freezing_point(const QString& caption) {
        MainWindow& w = window();
        pick("INCOMP::LiBr[]");
        w.ui.spinFraction->setValue(30.0);
        ASSERT_EQ(w.info->fluid_string, "INCOMP::LiBr[0.3]");
        EXPECT_TRUE(w.ui.formInfo->isRowVisible(w.ui.valueFreeze));
        EXPECT_EQ(w.ui.valueFreeze->text(), QString::fromUtf8("–"));
        const QString pdf = report("libr.pdf");
        keep_pages(pdf, 1, "report_libr_" + caption.left(1));
        const QString page = t::page_texts(pdf).value(0);
        const qsizetype row = page.indexOf(caption);
        ASSERT_GE(row, 0) << page.toStdString();
        EXPECT_EQ(page.mid(row + caption.size()).simplified().left(1), QString::fromUtf8("–"));
        EXPECT_FALSE(page.contains(QStringLiteral("273,15"))) << page.toStdString();
    }

    // A project with diagram points, opened and reported at once on the State tab: the report
    // ends in the diagram the Diagrams tab shows, drawn at the tab's size, with the points.
    void expect_diagram_after_open(const char* lang) {
        MainWindow& w = window();
        choose_pair("PT");
        add_point_at(1.01325, 50.0);
        add_point_at(10.0, 200.0);
        prompt.file_answers = {file("plant.kvrs")};
        ASSERT_TRUE(w.save_project_as());
        prompt.file_answers = {file("plant.kvrs")};
        w.ui.actionOpenProject->trigger();
        ASSERT_EQ(w.ui.tabWidget->currentWidget(), w.ui.tabState);
        ASSERT_EQ(w.fluid_points.size(), 2u);

        const QString pdf = report("opened.pdf");
        const QStringList pages = t::page_texts(pdf);
        keep_pages(pdf, pages.size(), QStringLiteral("report_opened_") + lang);
        ASSERT_EQ(pages.size(), 2);
        ASSERT_TRUE(w.diagram_result);
        const QString type = QString::fromStdString(w.diagram_result->type);
        EXPECT_TRUE(pages.back().contains(gui::labels::diagram_names().value(type)));
        int wide = 0;
        for (const auto& [page, width] : images(pdf))
            if (page == 2 && width > 1000)
                ++wide;
        EXPECT_EQ(wide, 1);
        w.ui.tabWidget->setCurrentWidget(w.ui.tabDiagram);
        QCoreApplication::processEvents();
        EXPECT_GE(2 * w.ui.plotWidget->width(), 1000);
    }

private:
    QTemporaryDir temp_;
    QByteArray saved_tmpdir_;
};

} // namespace

TEST_F(ReportWindowTest, FluidReportHoldsEverySectionOnItsPages) {
    full_fluid_work();
    MainWindow& w = window();
    const Snapshot before = snapshot();
    const QString pdf = report("water.pdf");

    const auto saves = prompt.of_kind("save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].title, QString::fromUtf8("PDF izvještaj"));
    EXPECT_EQ(saves[0].path, QDir::home().filePath("Kelvaris_Water.pdf"));
    EXPECT_EQ(saves[0].text, QString::fromUtf8("PDF (*.pdf)"));
    EXPECT_EQ(status(), QString::fromUtf8("Snimljeno: ") + pdf);
    const auto questions = prompt.of_kind("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, QString::fromUtf8("PDF izvještaj je snimljen. Otvoriti ga?"));
    EXPECT_EQ(questions[0].buttons, QMessageBox::Yes | QMessageBox::No);
    const auto opened = prompt.of_kind("document");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].path, QUrl::fromLocalFile(pdf).toString());

    const QString title = QString::fromUtf8("Svojstva fluida — ") + w._fluid_title();
    EXPECT_EQ(t::info(pdf, "Title"), title);
    EXPECT_EQ(t::info(pdf, "Author"), QString::fromUtf8("Kelvaris tim"));
    EXPECT_EQ(t::info(pdf, "Creator"), QString::fromUtf8("Kelvaris"));
    const QString fonts = t::poppler("pdffonts", {pdf});
    for (const QString& line : fonts.split(u'\n').mid(2, -1)) {
        if (line.trimmed().isEmpty())
            continue;
        EXPECT_TRUE(line.contains("DejaVuSans")) << line.toStdString();
        EXPECT_TRUE(line.contains(" yes ")) << line.toStdString(); // embedded
    }

    const QStringList pages = t::page_texts(pdf);
    keep_pages(pdf, pages.size(), "report_fluid_bs");
    ASSERT_GE(pages.size(), 3);
    expect_numbered(pages);
    const QString& first = pages.front();
    EXPECT_TRUE(first.contains(QString::fromUtf8("Podaci o fluidu")));
    EXPECT_TRUE(first.contains(QString::fromUtf8("CoolProp oznaka")));
    EXPECT_TRUE(first.contains(QString::fromStdString(w.info->fluid_string)));
    EXPECT_TRUE(first.contains(QString::fromUtf8("Stanje — ") + w.ui.labelPhase->text()));
    EXPECT_TRUE(first.contains(QString::fromUtf8("Tačke na dijagramu")));
    // The property table starts a page of its own, and the diagram the last one.
    int table_page = -1;
    for (int i = 0; i < pages.size(); ++i)
        if (pages[i].simplified().contains(w._table_title().simplified()))
            table_page = i;
    ASSERT_GT(table_page, 0);
    EXPECT_FALSE(pages[table_page].contains(QString::fromUtf8("Tačke na dijagramu")));
    const QString diagram = gui::labels::diagram_names().value(u"ph");
    EXPECT_TRUE(pages.back().contains(diagram));
    EXPECT_FALSE(pages[table_page].contains(diagram));
    // The diagram picture, 180 mm wide at 200 dpi, on the last page; the logo on every page.
    const auto pictures = images(pdf);
    int wide = 0;
    for (const auto& [page, width] : pictures)
        if (width > 1000) {
            ++wide;
            EXPECT_EQ(page, pages.size());
        }
    EXPECT_EQ(wide, 1);
    EXPECT_FALSE(left_in_temp("kelvaris_report_diagram.png"));
    // The state table with its six columns at their widths: the symbol column, 40 pt wide,
    // follows the 190 pt of the names (headers are centred).
    const std::vector<t::Word> words = t::words(pdf, 1);
    const t::Word* symbol = t::find_word(words, QString::fromUtf8("Oznaka"));
    ASSERT_TRUE(symbol);
    EXPECT_NEAR(symbol->box.center().x(), 42.52 + 190.0 + 20.0, 2.0);
    // The report changes nothing of the window's work, its mark included.
    Snapshot after = snapshot();
    after.last_dir = before.last_dir; // the report's folder is remembered
    EXPECT_EQ(after, before);
}

// The fluid's data alone on the first page; the diagram, which the Diagrams tab draws for any
// fluid, on the second.
TEST_F(ReportWindowTest, FluidWithoutAStateHasItsDataAlone) {
    MainWindow& w = window();
    pick("HEOS::R134a");
    type_inputs(0.0, 20.0); // p = 0 cannot be computed
    ASSERT_FALSE(w.state_result);
    const QString pdf = report("r134a.pdf");
    const QStringList pages = t::page_texts(pdf);
    ASSERT_EQ(pages.size(), 2);
    expect_numbered(pages);
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8("Podaci o fluidu")));
    EXPECT_FALSE(pages[0].contains(QString::fromUtf8("Stanje")));
    EXPECT_FALSE(pages[0].contains(QString::fromUtf8("Tačke na dijagramu")));
    int wide = 0; // the logo on every page, the diagram's picture on the second
    for (const auto& [page, width] : images(pdf))
        if (width > 1000) {
            ++wide;
            EXPECT_EQ(page, 2);
        }
    EXPECT_EQ(wide, 1);
    keep_pages(pdf, 2, "report_no_state_bs");
}

// Above the critical pressure there are no saturation columns: four columns at 230, 50, 120
// and 80 points; a state beyond the fluid's range shows its warning above the table.
TEST_F(ReportWindowTest, StateWithoutSaturationAndWithAWarning) {
    MainWindow& w = window();
    choose_pair("PT");
    type_inputs(300.0, 2050.0);
    ASSERT_TRUE(w.state_result) << w.ui.labelWarnings->text().toStdString();
    ASSERT_FALSE(w.ui.labelWarnings->isHidden()) << w.ui.labelPhase->text().toStdString();
    const QString warning = w.ui.labelWarnings->text();
    const QString pdf = report("hot.pdf");
    const QStringList pages = t::page_texts(pdf);
    ASSERT_EQ(pages.size(), 2); // the state's page, then the diagram's
    const QString page = pages[0].simplified();
    const qsizetype heading = page.indexOf(QString::fromUtf8("Stanje — "));
    const qsizetype warned = page.indexOf(warning.split(u'\n').first().simplified());
    const qsizetype table = page.indexOf(QString::fromUtf8("Veličina"));
    EXPECT_LT(heading, warned);
    EXPECT_LT(warned, table);
    const std::vector<t::Word> words = t::words(pdf, 1);
    const t::Word* symbol = t::find_word(words, QString::fromUtf8("Oznaka"));
    ASSERT_TRUE(symbol);
    EXPECT_NEAR(symbol->box.center().x(), 42.52 + 230.0 + 25.0, 2.0);
    keep_pages(pdf, 1, "report_warning_bs");
}

// An incompressible fluid reports only the rows its data has.
TEST_F(ReportWindowTest, IncompressibleFluidReportsItsShownRowsOnly) {
    MainWindow& w = window();
    pick("INCOMP::MEG[]");
    const QString pdf = report("meg.pdf");
    const QString page = t::page_texts(pdf).value(0);
    for (const auto& [label, value] : {std::pair{w.ui.labelInfoFormula, w.ui.valueFormula},
                                       {w.ui.labelInfoFreeze, w.ui.valueFreeze},
                                       {w.ui.labelInfoCrit, w.ui.valueCrit},
                                       {w.ui.labelInfoRange, w.ui.valueRange}}) {
        QString caption = label->text();
        caption.remove(u':');
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(page.contains(caption), w.ui.formInfo->isRowVisible(value));
    }
    EXPECT_TRUE(w.ui.formInfo->isRowVisible(w.ui.valueFreeze));
}

TEST_F(ReportWindowTest, OpenedProjectReportsItsDiagramWithoutAVisitOfItsTab) {
    expect_diagram_after_open("bs");
}

TEST_F(ReportWindowTest, SolutionWithoutAFreezingPointShowsADash) {
    expect_unknown_freezing_point(QString::fromUtf8("Tačka mržnjenja"));
}

// After a solution, an incompressible liquid without a freezing point and a refrigerant (the
// sequence that once lost the Formula row), the report has every row the panel shows.
TEST_F(ReportWindowTest, ReportAfterChangesOfKindHasTheFormula) {
    MainWindow& w = window();
    for (const char* id : {"INCOMP::MEG[]", "INCOMP::PMS1", "HEOS::R134a"})
        pick(id);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.ui.valueFormula->isVisible());
    const QString page = t::page_texts(report("r134a.pdf")).value(0);
    EXPECT_TRUE(page.contains(w.ui.labelInfoFormula->text().remove(u':')));
    EXPECT_TRUE(page.contains(w.ui.valueFormula->text()))
        << w.ui.valueFormula->text().toStdString();
    for (QLabel* value : {w.ui.valueM, w.ui.valueCas, w.ui.valueSafety})
        EXPECT_TRUE(page.contains(value->text())) << value->objectName().toStdString();
}

TEST_F(ReportWindowTest, HumidAirReportWithAndWithoutItsChart) {
    MainWindow& w = window();
    add_humid_items();
    w.ui.tabWidget->setCurrentWidget(w.ui.tabHumidAir);
    w.ui.humidPanel->draw_chart();
    ASSERT_TRUE(w.ui.humidPanel->has_chart());
    const QString pdf = report("humid.pdf");
    EXPECT_EQ(prompt.of_kind("save").at(0).path,
              QDir::home().filePath("Kelvaris_vlazan_vazduh.pdf"));
    const QStringList pages = t::page_texts(pdf);
    keep_pages(pdf, pages.size(), "report_humid_bs");
    // The points table has 11 columns: a landscape page of its own, then portrait again for the
    // processes, and the chart on a page after them.
    ASSERT_EQ(pages.size(), 4);
    expect_numbered(pages);
    const QStringList sizes = t::page_sizes(pdf, 4);
    EXPECT_TRUE(t::portrait(sizes[0]) && t::landscape(sizes[1]) && t::portrait(sizes[2]) &&
                t::portrait(sizes[3]))
        << sizes.join(", ").toStdString();
    EXPECT_EQ(t::info(pdf, "Title"), QString::fromUtf8("Vlažan vazduh — stanja i procesi"));
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8("ASHRAE RP-1485")));
    EXPECT_TRUE(pages[1].contains(QString::fromUtf8("Tačke")));
    EXPECT_TRUE(pages[2].contains(QString::fromUtf8("Procesi")));
    EXPECT_TRUE(pages[3].contains(QString::fromUtf8("Mollier")));
    int wide = 0;
    for (const auto& [page, width] : images(pdf))
        wide += width > 1000 && page == 4;
    EXPECT_EQ(wide, 1);
    EXPECT_FALSE(left_in_temp("kelvaris_report_humid.png"));
}

// A tab whose chart was never drawn, and one without items: the panel's sections alone.
TEST_F(ReportWindowTest, HumidAirReportWithoutAChart) {
    MainWindow& w = window();
    ASSERT_FALSE(w.ui.humidPanel->has_chart());
    report("empty.pdf"); // from the state tab: the fluid report
    prompt.calls.clear();
    prompt.file_answers = {file("humid.pdf")};
    w._report_humid();
    const QStringList pages = t::page_texts(file("humid.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8("Vlažan vazduh")));
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8("ASHRAE RP-1485")));
    for (const auto& [page, width] : images(file("humid.pdf")))
        EXPECT_LT(width, 1000);
    keep_pages(file("humid.pdf"), 1, "report_humid_empty_bs");
}

// On the comparison tab the fluid report is written, with the fluid data the hidden left
// panel holds, under the comparison's file name.
TEST_F(ReportWindowTest, ComparisonTabWritesTheFluidReport) {
    MainWindow& w = window();
    const QString state_tab = t::page_texts(report("state.pdf")).value(0);
    w.ui.tabWidget->setCurrentWidget(w.ui.tabCompare);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.ui.valueFormula->isVisible());
    const QString pdf = report("compare.pdf");
    // The folder of the last report, the name of the comparison tab.
    EXPECT_EQ(prompt.of_kind("save").at(0).path, file("Kelvaris_poredjenje.pdf"));
    const QString page = t::page_texts(pdf).value(0);
    EXPECT_TRUE(page.contains(QString::fromUtf8("Podaci o fluidu")));
    for (QLabel* label : {w.ui.labelInfoFormula, w.ui.labelInfoM, w.ui.labelInfoCrit})
        EXPECT_TRUE(page.contains(label->text().remove(u':'))) << label->text().toStdString();
    // The same body as from the state tab (the footers' dates aside).
    EXPECT_EQ(page.section(QString::fromUtf8("Strana"), 0, 0),
              state_tab.section(QString::fromUtf8("Strana"), 0, 0));
    keep_pages(pdf, 1, "report_compare_bs");
}

// Failed writes: the warning with the system's reason, no status message, no question, the
// old file as it was and no picture left behind.
TEST_F(ReportWindowTest, FileErrorsAreReportedAndKeepTheOldFile) {
    full_fluid_work();
    report("missing/r.pdf");
    const auto warnings = prompt.of_kind("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].text.startsWith(QString::fromUtf8("Fajl nije snimljen:\n")));
    EXPECT_TRUE(warnings[0].text.contains(QString::fromUtf8("No such file or directory")))
        << warnings[0].text.toStdString();
    EXPECT_TRUE(prompt.of_kind("question").empty());
    EXPECT_FALSE(status().startsWith(QString::fromUtf8("Snimljeno")));
    EXPECT_FALSE(left_in_temp("kelvaris_report_diagram.png"));

    kelvaris::testing::ScratchMount disk(64);
    if (!disk.skip_reason().empty())
        GTEST_SKIP() << disk.skip_reason();
    std::ofstream(disk.file("old.pdf")) << "old report";
    disk.fill();
    prompt.calls.clear();
    prompt.file_answers = {QString::fromStdString(disk.file("old.pdf"))};
    window().ui.actionReportPdf->trigger();
    ASSERT_EQ(prompt.of_kind("warning").size(), 1u);
    EXPECT_TRUE(prompt.of_kind("warning")[0].text.contains("No space left on device"));
    EXPECT_TRUE(prompt.of_kind("question").empty());
    std::ifstream old(disk.file("old.pdf"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old report");
}

#ifndef _WIN32
// A report whose folder's sync fails after the rename is in place: the warning says it was
// written and what the system could not confirm; nothing more is offered.
TEST_F(ReportWindowTest, AReportTheSystemCannotConfirmIsInPlaceAndSaysSo) {
    {
        const kelvaris::testing::FailingFolderSync failing(EIO);
        report("r.pdf");
    }
    const auto warnings = prompt.of_kind("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text,
              QString::fromUtf8("Fajl je snimljen, ali sistem nije potvrdio da je zapisan na "
                                "disk:\n") +
                  file("r.pdf") + ": Input/output error");
    EXPECT_TRUE(prompt.of_kind("question").empty());
    EXPECT_GT(t::page_texts(file("r.pdf")).size(), 0);
}
#endif

// Only a PDF is offered to the viewer; a viewer that cannot be started is said.
TEST_F(ReportWindowTest, OnlyAPdfIsOfferedToTheViewer) {
    report("report.bat");
    EXPECT_TRUE(QFileInfo::exists(file("report.bat")));
    EXPECT_EQ(status(), QString::fromUtf8("Snimljeno: ") + file("report.bat"));
    EXPECT_TRUE(prompt.of_kind("question").empty());
    EXPECT_TRUE(prompt.of_kind("document").empty());

    report("REPORT.PDF");
    EXPECT_EQ(prompt.of_kind("document").size(), 1u);

    prompt.calls.clear();
    prompt.file_answers = {file("no.pdf")};
    prompt.question_answers = {QMessageBox::No};
    window().report_pdf();
    EXPECT_EQ(prompt.of_kind("question").size(), 1u);
    EXPECT_TRUE(prompt.of_kind("document").empty());

    prompt.open_document_result = false;
    report("viewer.pdf");
    ASSERT_EQ(prompt.of_kind("warning").size(), 1u);
    EXPECT_EQ(prompt.of_kind("warning")[0].text,
              QString::fromUtf8("Izvještaj nije moguće otvoriti:\n") + file("viewer.pdf"));

    prompt.calls.clear();
    prompt.file_answers.clear();
    window().report_pdf(); // cancelled dialog: nothing
    EXPECT_EQ(prompt.calls.size(), 1u);
}

// The English report: the translation installed before the window is built, as the program
// does, so the window's own texts (labels, table heads) are English too.
class EnglishReportTest : public ReportWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(translator_.load(QStringLiteral("kelvaris_en"), gui::paths::i18n_dir()));
        QCoreApplication::installTranslator(&translator_);
        ReportWindowTest::SetUp();
    }
    void TearDown() override {
        ReportWindowTest::TearDown();
        QCoreApplication::removeTranslator(&translator_);
    }
    QTranslator translator_;
};

TEST_F(EnglishReportTest, EveryTextOfTheReportInEnglish) {
    full_fluid_work();
    const QString pdf = report("english.pdf");
    const QStringList pages = t::page_texts(pdf);
    keep_pages(pdf, pages.size(), "report_fluid_en");
    ASSERT_GE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].contains(QString("Page %1 of %2").arg(i + 1).arg(pages.size())));
    for (const char* text : {"Fluid data", "Date: ", "CoolProp name", "State — ", "Molar mass",
                             "Points on the diagram"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(pages[0].contains(QString::fromUtf8("Podaci")));
    EXPECT_TRUE(t::info(pdf, "Title").startsWith("Fluid properties — "));
    EXPECT_EQ(t::info(pdf, "Author"), QString::fromUtf8("Kelvaris team"));
    EXPECT_EQ(prompt.of_kind("question").at(0).text,
              QString::fromUtf8("The PDF report has been saved. Open it?"));

    add_humid_items();
    window().ui.tabWidget->setCurrentWidget(window().ui.tabHumidAir);
    window().ui.humidPanel->draw_chart();
    const QStringList humid = t::page_texts(report("humid_en.pdf"));
    ASSERT_EQ(humid.size(), 4);
    EXPECT_TRUE(humid[0].contains(QString::fromUtf8("Humid air — states and processes")));
    const QString all = humid.join(u'\n');
    EXPECT_TRUE(all.contains(QString::fromUtf8("ṁ d.a."))) << all.toStdString();
    EXPECT_FALSE(all.contains(QString::fromUtf8("s.v.")));
    keep_pages(file("humid_en.pdf"), humid.size(), "report_humid_en");
}

TEST_F(EnglishReportTest, SolutionWithoutAFreezingPointShowsADash) {
    expect_unknown_freezing_point(QStringLiteral("Freezing point"));
}

TEST_F(EnglishReportTest, OpenedProjectReportsItsDiagramWithoutAVisitOfItsTab) {
    expect_diagram_after_open("en");
}
