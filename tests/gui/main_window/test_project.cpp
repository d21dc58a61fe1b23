// The project commands through the window's menu actions and the scripted prompt: what is
// saved comes back on opening, the question about unsaved changes appears exactly when work
// would be lost, and a document that cannot be read changes nothing.
#include "project_fixture.h"

#include "../../support/failing_folder_sync.h"
#include "../../support/fifo_release.h"
#include "../../support/largest_humid_air.h"
#include "core/errors.h"
#include "core/fluids.h"
#include "core/project.h"
#include "gui/error_handler.h"
#include "gui/humid_air_panel.h"
#include "gui/labels.h"
#include "gui/ui_loader.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTableWidget>
#include <QTimer>

#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace project_test;

namespace {

const QString INVALID = QString::fromUtf8("Fajl nije ispravan Kelvaris projekat.");
const QString NEWER = QString::fromUtf8(
    "Projekat je snimljen novijom verzijom programa — instalirajte noviju verziju Kelvaris-a.");

QByteArray document(const std::string& data, const std::string& schema = "1",
                    const std::string& version = "\"1.0.0\"") {
    return QByteArray::fromStdString("{\"app\": \"Kelvaris\", \"schema\": " + schema +
                                     ", \"version\": " + version + ", \"data\": " + data + "}");
}

} // namespace

TEST_F(ProjectWindowTest, SavedProjectOpensAsItWasSaved) {
    MainWindow& w = window();
    pick("HEOS::R134a");
    choose_pair("PT");
    add_point_at(5.0, 30.0);
    add_point_at(10.0, 60.0);
    add_point_at(2.0, -10.0);
    type_inputs(4.0, 25.0);
    add_humid_items();
    const std::vector<gui::DiagramPoint> points = w.fluid_points;
    const core::humid_air::HumidAirDocument tab = w.ui.humidPanel->document();

    prompt.file_answers = {file("plant")};
    w.ui.actionSaveProjectAs->trigger();
    const auto saves = prompt.of_kind("save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].title, QString::fromUtf8("Snimi projekat"));
    EXPECT_EQ(saves[0].text, QString::fromUtf8("Kelvaris projekat (*.kvrs)"));
    EXPECT_EQ(saves[0].path, QDir::home().filePath("Kelvaris.kvrs"));
    EXPECT_EQ(saves[0].default_suffix, QString::fromUtf8("kvrs"));
    // A name typed without the extension is written with it, and the window follows.
    ASSERT_TRUE(QFileInfo::exists(file("plant.kvrs")));
    EXPECT_EQ(w.project_path, file("plant.kvrs"));
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Kelvaris 1.0.0 — plant.kvrs"));
    EXPECT_EQ(status(), QString::fromUtf8("Snimljeno: ") + file("plant.kvrs"));
    EXPECT_EQ(w.settings->value("io/last_dir").toString(), dir_.path());
    const Snapshot saved = snapshot();

    // Everything changed, then the project opened again.
    pick("HEOS::Water");
    prompt.question_answers = {QMessageBox::Discard};
    w.ui.actionNewProject->trigger();
    ASSERT_FALSE(w.ui.humidPanel->has_items());
    prompt.file_answers = {file("plant.kvrs")};
    w.ui.actionOpenProject->trigger();

    Snapshot expected = saved;
    expected.stored_fluid =
        QStringLiteral("HEOS::R134a"); // the opened fluid becomes the stored one
    EXPECT_EQ(snapshot(), expected);
    ASSERT_EQ(w.fluid_points.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.fluid_points[i].pair, points[i].pair);
        EXPECT_EQ(w.fluid_points[i].values, points[i].values);
        EXPECT_EQ(w.fluid_points[i].props["H"], points[i].props["H"]);
    }
    EXPECT_EQ(w.ui.humidPanel->document(), tab);
    EXPECT_EQ(w.ui.listPoints->count(), 3);
    const auto opens = prompt.of_kind("open");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].title, QString::fromUtf8("Otvori projekat"));
    EXPECT_EQ(opens[0].path, dir_.path());
    EXPECT_TRUE(prompt.of_kind("information").empty());
    EXPECT_TRUE(prompt.of_kind("warning").empty());
}

TEST_F(ProjectWindowTest, SolutionFractionAndStateComeBack) {
    MainWindow& w = window();
    pick("INCOMP::MEG[]");
    w.ui.spinFraction->setValue(30.0);
    type_inputs(2.0, -5.0);
    w.project_path = file("glycol.kvrs");
    ASSERT_TRUE(w.save_project());
    w.ui.spinFraction->setValue(45.0);
    type_inputs(3.0, 10.0);
    prompt.question_answers = {QMessageBox::Discard};
    w.open_project(file("glycol.kvrs"));
    EXPECT_EQ(w.ui.spinFraction->value(), 30.0);
    ASSERT_TRUE(w.fluid && w.fluid->fraction);
    EXPECT_DOUBLE_EQ(*w.fluid->fraction, 0.30);
    EXPECT_EQ(w.ui.spinIn1->value(), 2.0);
    EXPECT_EQ(w.ui.spinIn2->value(), -5.0);
    ASSERT_TRUE(w.state_result);
    EXPECT_NEAR(*w.state_result->r.props["T"], 268.15, 1e-9);
    EXPECT_FALSE(w._dirty);
}

// A project never saved or opened is asked about only once the humid-air tab holds items.
TEST_F(ProjectWindowTest, NeverSavedProjectAsksOnlyWithHumidAirItems) {
    MainWindow& w = window();
    type_inputs(2.0, 40.0);
    add_point_at(3.0, 50.0);
    ASSERT_TRUE(w.windowTitle().endsWith(" *"));
    w.ui.actionNewProject->trigger();
    w.ui.actionOpenProject->trigger(); // its dialog cancelled
    EXPECT_TRUE(prompt.of_kind("question").empty());
    EXPECT_EQ(prompt.of_kind("open").size(), 1u);

    add_humid_items();
    prompt.question_answers = {QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Cancel};
    w.ui.actionNewProject->trigger();
    w.ui.actionOpenProject->trigger();
    EXPECT_FALSE(w.close());
    const auto questions = prompt.of_kind("question");
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[0].title, QString::fromUtf8("Kelvaris"));
    EXPECT_EQ(questions[0].text,
              QString::fromUtf8("Projekat ima nesnimljene izmjene. Snimiti ih?"));
    EXPECT_EQ(questions[0].buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_EQ(questions[0].default_button, QMessageBox::Save);
    // Cancel really cancels: the items, the mark and the window stay.
    EXPECT_TRUE(w.ui.humidPanel->has_items());
    EXPECT_TRUE(w._dirty);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(prompt.of_kind("open").size(), 1u);
}

TEST_F(ProjectWindowTest, NeverSavedProjectWithoutHumidAirItemsClosesWithoutAsking) {
    MainWindow& w = window();
    type_inputs(2.0, 40.0);
    ASSERT_TRUE(w._dirty);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(prompt.calls.empty());
}

TEST_F(ProjectWindowTest, SaveInTheQuestionAsksForAFileAndItsCancelKeepsTheWindowOpen) {
    MainWindow& w = window();
    add_humid_items();
    prompt.question_answers = {QMessageBox::Save};
    EXPECT_FALSE(w.close());
    EXPECT_EQ(prompt.of_kind("save").size(), 1u);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.project_path);
}

TEST_F(ProjectWindowTest, DiscardThenCancelledOpenLeavesTheWindowDirtyAndAsItWas) {
    window();
    add_humid_items();
    const Snapshot before = snapshot();
    prompt.question_answers = {QMessageBox::Discard};
    window().ui.actionOpenProject->trigger();
    EXPECT_EQ(prompt.of_kind("question").size(), 1u);
    EXPECT_EQ(prompt.of_kind("open").size(), 1u);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(window()._dirty);
}

TEST_F(ProjectWindowTest, NewClearsTheHumidAirTabAndTheFileAndKeepsTheFluidWork) {
    MainWindow& w = window();
    pick("HEOS::R134a");
    add_point_at(5.0, 30.0);
    add_humid_items();
    prompt.file_answers = {file("a.kvrs")};
    ASSERT_TRUE(w.save_project_as());
    const double in1 = w.ui.spinIn1->value();

    w.ui.actionNewProject->trigger(); // saved: nothing to ask
    EXPECT_TRUE(prompt.of_kind("question").empty());
    EXPECT_FALSE(w.ui.humidPanel->has_items());
    EXPECT_FALSE(w.project_path);
    EXPECT_FALSE(w._dirty);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Kelvaris 1.0.0 — Novi projekat"));
    EXPECT_EQ(w.entry->id, "HEOS::R134a");
    EXPECT_EQ(w.ui.spinIn1->value(), in1);
    EXPECT_EQ(w.fluid_points.size(), 1u);

    prompt.file_answers.clear();
    w.ui.actionSaveProject->trigger();
    EXPECT_EQ(prompt.of_kind("save").size(), 2u); // the new project asks for its file
}

// A save that fails keeps the mark and the chosen path, cancels the close, and the next save
// tries the same file again.
TEST_F(ProjectWindowTest, FailedSaveKeepsTheMarkAndCancelsTheClose) {
    MainWindow& w = window();
    add_humid_items();
    const QString target = file("missing/x.kvrs");
    prompt.file_answers = {target};
    prompt.question_answers = {QMessageBox::Save};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    const auto warnings = prompt.of_kind("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].text.startsWith(QString::fromUtf8("Fajl nije snimljen:\n")))
        << warnings[0].text.toStdString();
    EXPECT_TRUE(warnings[0].text.contains(target));
    EXPECT_TRUE(w.windowTitle().endsWith(" *"));
    EXPECT_EQ(w.project_path, target);
    EXPECT_FALSE(status().startsWith(QString::fromUtf8("Snimljeno")));

    EXPECT_FALSE(w.save_project());
    EXPECT_EQ(prompt.of_kind("save").size(), 1u);
    EXPECT_EQ(prompt.of_kind("warning").size(), 2u);
}

#ifndef _WIN32
// A save whose last step, the folder's sync after the rename, fails: the new file is in place, so
// the window says it was written and what the system could not confirm, and the title and the
// mark follow the file; the close goes on.
TEST_F(ProjectWindowTest, ASaveTheSystemCannotConfirmIsInPlaceAndSaysSo) {
    MainWindow& w = window();
    add_humid_items();
    const QString target = file("plant.kvrs");
    prompt.file_answers = {target};
    prompt.question_answers = {QMessageBox::Save};
    {
        const kelvaris::testing::FailingFolderSync failing(EIO);
        EXPECT_TRUE(w.close());
    }
    const auto warnings = prompt.of_kind("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text,
              QString::fromUtf8("Fajl je snimljen, ali sistem nije potvrdio da je zapisan na "
                                "disk:\n") +
                  target + ": Input/output error");
    EXPECT_EQ(w.project_path, target);
    EXPECT_FALSE(w._dirty);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Kelvaris 1.0.0 — plant.kvrs"));
    const core::LoadProjectResult saved = core::load_project({target});
    EXPECT_EQ(saved.data["humid_air"], w.ui.humidPanel->to_dict());
}
#endif

// A Save As that fails binds the project to the chosen file at once: the title names the file
// the next save writes, marked as not holding the project yet, and the opened file stays as it
// was. That save, once the folder exists, clears the mark.
TEST_F(ProjectWindowTest, FailedSaveAsNamesTheFileTheNextSaveWrites) {
    MainWindow& w = window();
    pick("HEOS::R134a");
    add_point_at(5.0, 30.0);
    prompt.file_answers = {file("summer.kvrs")};
    ASSERT_TRUE(w.save_project_as());
    prompt.file_answers = {file("summer.kvrs")};
    w.ui.actionOpenProject->trigger();
    const QString title = QString::fromUtf8("Kelvaris 1.0.0 — ");
    ASSERT_EQ(w.windowTitle(), title + "summer.kvrs");
    QFile summer(file("summer.kvrs"));
    ASSERT_TRUE(summer.open(QIODevice::ReadOnly));
    const QByteArray saved = summer.readAll();
    summer.close();

    prompt.file_answers = {file("full/new2.kvrs")};
    w.ui.actionSaveProjectAs->trigger();
    EXPECT_EQ(prompt.of_kind("warning").size(), 1u);
    EXPECT_EQ(w.windowTitle(), title + "new2.kvrs *");
    EXPECT_EQ(w.project_path, file("full/new2.kvrs"));

    ASSERT_TRUE(QDir(dir_.path()).mkdir("full"));
    w.ui.actionSaveProject->trigger();
    EXPECT_EQ(w.windowTitle(), title + "new2.kvrs");
    EXPECT_FALSE(w._dirty);
    EXPECT_TRUE(QFileInfo::exists(file("full/new2.kvrs")));
    ASSERT_TRUE(summer.open(QIODevice::ReadOnly));
    EXPECT_EQ(summer.readAll(), saved);
}

// Hand-edited and broken files: each is refused with its message and the reason on a line of
// its own, and the window, its project and the settings stay exactly as they were.
TEST_F(ProjectWindowTest, DocumentsThatCannotBeReadChangeNothing) {
    MainWindow& w = window();
    pick("HEOS::R134a");
    add_point_at(5.0, 30.0);
    add_humid_items();
    prompt.file_answers = {file("current.kvrs")};
    ASSERT_TRUE(w.save_project_as());
    type_inputs(6.0, 35.0); // unsaved work on top
    const Snapshot before = snapshot();

    const struct {
        const char* name;
        QByteArray bytes;
        QString text; // the whole warning, or its start when it ends in "…"
    } cases[] = {
        {"member of the wrong kind",
         document(R"({"fluid_points": [{}, {}, {"pair": "PT", "values": "1 bar"}]})"),
         INVALID + "\nfluid_points[2].values"},
        {"fluid the catalogue lacks", document(R"({"fluid": {"id": "HEOS::Unobtainium"}})"),
         INVALID + "\nfluid.id: HEOS::Unobtainium"},
        {"backend outside the catalogue", document(R"({"fluid": {"id": "EXEC::Water"}})"),
         INVALID + "\nfluid.id: EXEC::Water"},
        {"fraction outside the limits",
         document(R"({"fluid": {"id": "INCOMP::MEG[]", "fraction": 0.95}})"),
         INVALID + "\nfluid.fraction: 0.95"},
        {"humid-air item", document(R"({"humid_air": {"items": [{"kind": "point"}]}})"),
         INVALID + "\nhumid_air.items[0].pair"},
        {"newer schema", document("{}", "2", "\"2.3.0\""), NEWER + "\n2.3.0"},
        {"newer schema as text", document("{}", "\"2\""), NEWER + "\n1.0.0"},
        {"schema null", document("{}", "null"), INVALID + "\nschema"},
        {"other program", R"({"app": "Other", "data": {}})", INVALID},
        {"data not an object", document("[]"), INVALID},
        {"byte-order mark", "\xEF\xBB\xBF" + document("{}"),
         INVALID + "\nunexpected UTF-8 byte-order mark at the start of the file"},
        {"truncated", document("{}").left(40), INVALID + "\nparse error…"},
        {"empty", "", INVALID + "\nparse error…"},
        {"NUL then a second document", document("{}") + QByteArray(1, '\0') + document("{}"),
         INVALID + "\nunexpected NUL byte at offset…"},
        {"a second document", document("{}") + document("{}"), INVALID + "\nparse error…"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("case%1.kvrs").arg(++n);
        write(name, c.bytes);
        prompt.calls.clear();
        prompt.question_answers = {QMessageBox::Discard}; // the unsaved work stays unsaved
        w.open_project(file(name));
        EXPECT_EQ(prompt.of_kind("question").size(), 1u);
        const auto warnings = prompt.of_kind("warning");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].title, QString::fromUtf8("Kelvaris"));
        if (c.text.endsWith(u'…'))
            EXPECT_TRUE(warnings[0].text.startsWith(c.text.chopped(1)))
                << warnings[0].text.toStdString();
        else
            EXPECT_EQ(warnings[0].text, c.text);
        EXPECT_EQ(snapshot(), before);
    }
    prompt.calls.clear();
    prompt.question_answers = {QMessageBox::Discard};
    w.open_project(file("nothing.kvrs"));
    ASSERT_EQ(prompt.of_kind("warning").size(), 1u);
    EXPECT_EQ(prompt.of_kind("warning")[0].text, INVALID + "\nNo such file or directory");
    EXPECT_EQ(snapshot(), before);
}

#ifndef _WIN32
// File → Open on what is no regular file answers at once and changes nothing; Save as over a
// FIFO is refused and leaves it a FIFO.
TEST_F(ProjectWindowTest, WhatIsNoRegularFileIsNeitherOpenedNorReplaced) {
    MainWindow& w = window();
    const QString fifo = file("pipe.kvrs");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.kvrs"));
    const Snapshot before = snapshot();
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"pipe.kvrs", INVALID + "\nNot a regular file"},
        {"folder.kvrs", INVALID + "\nIs a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kelvaris::testing::FifoRelease release(fifo.toStdString());
        prompt.calls.clear();
        prompt.file_answers = {file(c.name)};
        QElapsedTimer clock;
        clock.start();
        w.ui.actionOpenProject->trigger();
        EXPECT_LT(clock.elapsed(), 2000);
        const auto warnings = prompt.of_kind("warning");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].text, c.text);
        EXPECT_EQ(snapshot(), before);
    }

    prompt.calls.clear();
    prompt.file_answers = {fifo};
    EXPECT_FALSE(w.save_project_as());
    const auto warnings = prompt.of_kind("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text,
              QString::fromUtf8("Fajl nije snimljen:\n") + fifo + ": " + core::NOT_A_REGULAR_FILE);
    EXPECT_TRUE(QFileInfo(fifo).exists());
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}
#endif

// A detail of megabytes (a newer version's text, a fluid id) is refused with its first 400
// characters on lines of 100 and an ellipsis, so the box stays readable; the log has the
// detail whole.
TEST_F(ProjectWindowTest, HugeDetailsAreShortenedInTheBoxAndKeptWholeInTheLog) {
    MainWindow& w = window();
    gui::install("Kelvaris", "1.0.0");
    const std::string huge(3'000'000, '7');
    const QString line = QString(100, u'7') + "\n";
    const QString shown = line + line + line + QString(100, u'7') + QChar(0x2026);
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
        QString logged; // the whole detail
    } cases[] = {
        {"newer version", document("{}", "2", "\"" + huge + "\""), NEWER + "\n" + shown,
         QString::fromStdString(huge)},
        {"fluid id", document(R"({"fluid": {"id": ")" + huge + R"("}})"),
         INVALID + "\nfluid.id: " + line + line + line + QString(90, u'7') + QChar(0x2026),
         QString::fromStdString("fluid.id: " + huge)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("huge.kvrs", c.bytes);
        prompt.calls.clear();
        w.open_project(file("huge.kvrs"));
        const auto warnings = prompt.of_kind("warning");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].text, c.text);
        QFile log(gui::log_path());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains(c.logged.toUtf8()));
    }
}

TEST_F(ProjectWindowTest, DocumentsThatLoadAsTheirFormAllows) {
    MainWindow& w = window();
    pick("HEOS::R134a");
    // An older or oddly written schema, unknown members and an empty data section: the window
    // keeps what the document does not name.
    for (const QByteArray& bytes :
         {document("{}", "1.9"), document(R"({"future": [1, 2], "fluid": {"note": "x"}})", "0"),
          QByteArray(R"({"app": "Kelvaris", "data": {}})")}) {
        SCOPED_TRACE(bytes.toStdString());
        write("ok.kvrs", bytes);
        prompt.calls.clear();
        w.open_project(file("ok.kvrs"));
        EXPECT_TRUE(prompt.calls.empty());
        EXPECT_EQ(w.project_path, file("ok.kvrs"));
        EXPECT_EQ(w.entry->id, "HEOS::R134a");
        EXPECT_FALSE(w._dirty);
    }
}

// Points that cannot be computed are left out, the others keep their order, and the user is
// told how many are missing. Restored points keep their stored values; the restored state is
// computed from the input boxes, so its inputs are rounded to the boxes' decimals.
TEST_F(ProjectWindowTest, PointsThatCannotBeComputedAreCountedAndLeftOut) {
    MainWindow& w = window();
    write("points.kvrs", document(R"({
        "fluid": {"id": "HEOS::Water", "fraction": null},
        "state": {"pair": "PT", "values": {"P": 101325.123456, "T": 300.123456}},
        "fluid_points": [
            {"pair": "PT", "values": {"P": 200000.0, "T": 300.123456}},
            {"pair": "PT", "values": {"P": 100000.0, "T": 10.0}},
            {"pair": "XY", "values": {"X": 1, "Y": 2}},
            {"values": {"P": 100000.0, "T": 350.0}},
            {"pair": "PQ", "values": {"Q": 1.0, "P": 500000.0}}]})"));
    w.open_project(file("points.kvrs"));
    ASSERT_EQ(w.fluid_points.size(), 2u);
    EXPECT_EQ(w.fluid_points[0].pair, "PT");
    EXPECT_EQ(w.fluid_points[0].values[1], (std::pair<std::string, double>{"T", 300.123456}));
    EXPECT_EQ(w.fluid_points[1].pair, "PQ");
    EXPECT_EQ(w.fluid_points[1].values[0], (std::pair<std::string, double>{"P", 500000.0}));
    const auto infos = prompt.of_kind("information");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].text,
              QString::fromUtf8("Neke tačke dijagrama nije moguće izračunati za ovaj fluid, pa "
                                "nisu učitane: 3 od 5."));
    // The stored state as it is, shown rounded.
    EXPECT_NEAR(w.ui.spinIn2->value(), 300.123456 - 273.15, 1e-12);
    EXPECT_EQ(w.ui.spinIn2->text(), QStringLiteral("26,97"));
    ASSERT_TRUE(w.state_result);
    EXPECT_NEAR(*w.state_result->r.props["T"], 300.123456, 1e-9);
    EXPECT_FALSE(w._dirty);
}

// Ten thousand points that no state has, as in a file that kept the window busy for hours:
// beyond any scale of water, and pairs of ordinary enthalpies and entropies that no state has
// together (each of those kept the library's flash searching for a second and more). The
// project opens at once with every point counted as left out, and not one of them reaches the
// library.
TEST_F(ProjectWindowTest, PointsNoStateHasAreLeftOutWithoutAskingTheLibrary) {
    MainWindow& w = window();
    const char* const pairs[] = {R"("H": 2500000.0, "S": -9.22e18)",
                                 R"("H": -100000.0, "S": -100.0)", R"("H": 100000.0, "S": -500.0)",
                                 R"("H": 7800000.0, "S": -10000.0)"};
    std::string points;
    for (int i = 0; i < 10000; ++i)
        points +=
            std::string(i ? ", " : "") + R"({"pair": "HS", "values": {)" + pairs[i % 4] + "}}";
    write("absurd.kvrs", document(R"({"fluid": {"id": "HEOS::Water", "fraction": null},
        "fluid_points": [)" + points +
                                  "]}"));
    counting.clear();
    w.open_project(file("absurd.kvrs"));
    EXPECT_EQ(w.project_path, file("absurd.kvrs"));
    EXPECT_TRUE(w.fluid_points.empty());
    const auto infos = prompt.of_kind("information");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].text,
              QString::fromUtf8("Neke tačke dijagrama nije moguće izračunati za ovaj fluid, pa "
                                "nisu učitane: 10000 od 10000."));
    for (const core::LibraryCall& call : counting.calls())
        EXPECT_FALSE(call.in1 == "Hmass" && call.in2 == "Smass");
}

// Water or steam the library refuses (above water's critical point), in a stored humid-air
// process: the project opens with that item's message in the tab, the items as they were
// stored, and no internal-fault box.
TEST_F(ProjectWindowTest, HumidAirProcessTheLibraryRefusesOpensWithItsMessage) {
    MainWindow& w = window();
    for (const char* process : {R"({"kind": "process", "type": "adiabatic", "from": 0, "flow": 0.5,
              "params": {"RH2": 0.8, "TW": 700.0}, "flow_auto": false})",
                                R"({"kind": "process", "type": "steam", "from": 0, "flow": 0.5,
              "params": {"RH2": 0.8, "TSTEAM": 1e300}, "flow_auto": false})"}) {
        SCOPED_TRACE(process);
        const std::string humid = R"({"P": 101325.0, "items": [
            {"kind": "point", "pair": "T_RH", "values": {"T": 293.15, "RH": 0.3}}, )" +
                                  std::string(process) + "]}";
        write("refused.kvrs", document(R"({"humid_air": )" + humid + "}"));
        prompt.calls.clear();
        w.open_project(file("refused.kvrs"));
        EXPECT_TRUE(prompt.calls.empty());
        EXPECT_EQ(w.project_path, file("refused.kvrs"));
        EXPECT_EQ(w.ui.humidPanel->to_dict()["items"].size(), 2u);
        const QLabel* message = w.ui.humidPanel->findChild<QLabel*>("labelHaMessage");
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), gui::error_message("out_of_range"));
    }
}

TEST_F(ProjectWindowTest, StatePairTheFluidDoesNotOfferIsSkipped) {
    MainWindow& w = window();
    write("glycol.kvrs", document(R"({"fluid": {"id": "INCOMP::MEG[]", "fraction": 0.2},
                       "state": {"pair": "PH", "values": {"P": 100000.0, "H": 1000.0}}})"));
    w.open_project(file("glycol.kvrs"));
    EXPECT_EQ(w.entry->id, "INCOMP::MEG[]");
    EXPECT_EQ(w.ui.spinFraction->value(), 20.0);
    EXPECT_EQ(w.ui.comboPair->currentData().toString(), QString::fromUtf8("PT"));
    EXPECT_TRUE(prompt.calls.empty());
}

// The written data section: the humid-air tab's own record, the points' pairs and values, the
// fluid with its fraction only for a solution, and the state from the input boxes in SI.
TEST_F(ProjectWindowTest, DataSectionOfTheWindow) {
    MainWindow& w = window();
    pick("HEOS::R134a");
    choose_pair("PT");
    add_point_at(5.0, 30.0);
    type_inputs(2.0, 10.0);
    const json data = w._project_data();
    EXPECT_EQ(data.begin().key(), "humid_air");
    EXPECT_EQ(data["humid_air"], w.ui.humidPanel->to_dict());
    EXPECT_EQ(data["fluid"], json::parse(R"({"id": "HEOS::R134a", "fraction": null})"));
    EXPECT_EQ(data["state"]["pair"], "PT");
    EXPECT_DOUBLE_EQ(data["state"]["values"]["P"].get<double>(), 200000.0);
    EXPECT_DOUBLE_EQ(data["state"]["values"]["T"].get<double>(), 283.15);
    ASSERT_EQ(data["fluid_points"].size(), 1u);
    EXPECT_EQ(data["fluid_points"][0].size(), 2u); // pair and values, no properties
    EXPECT_EQ(core::read_project_data(data).fluid_points[0].values,
              (core::InputList{w.fluid_points[0].values.begin(), w.fluid_points[0].values.end()}));
}

// A fluid change is a change of the project, also when the new fluid's state fails and the
// points are gone with the old fluid; the status bar then shows no state rather than the old
// fluid's, and the state table no saturation pressure of the old state.
TEST_F(ProjectWindowTest, FluidChangeMarksTheProjectAlsoWhenItsStateFails) {
    MainWindow& w = window();
    write("water.kvrs", document(R"({"fluid": {"id": "HEOS::Water"},
        "state": {"pair": "TS", "values": {"T": 473.15, "S": 7000.0}},
        "fluid_points": [{"pair": "TS", "values": {"T": 473.15, "S": 7000.0}}]})"));
    w.open_project(file("water.kvrs"));
    ASSERT_EQ(w.fluid_points.size(), 1u);
    ASSERT_FALSE(w._dirty);
    ASSERT_TRUE(status().startsWith(QStringLiteral("Water")));
    ASSERT_FALSE(w.ui.tableState->isColumnHidden(3)); // steam at 200 °C, with saturation

    pick("HEOS::R134a");
    ASSERT_FALSE(w.state_result); // water's steam is no state of R134a
    EXPECT_TRUE(w.fluid_points.empty());
    EXPECT_EQ(w.ui.listPoints->count(), 0);
    EXPECT_TRUE(w._dirty);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Kelvaris 1.0.0 — water.kvrs *"));
    EXPECT_EQ(status(), QString());
    EXPECT_TRUE(w.ui.tableState->isColumnHidden(3));
    EXPECT_TRUE(w.ui.tableState->isColumnHidden(4));

    // The next save writes the pair and the inputs that fail, so trying them again is a change.
    ASSERT_TRUE(w.save_project());
    QTest::mouseClick(w.ui.buttonCalculate, Qt::LeftButton);
    ASSERT_FALSE(w.state_result);
    EXPECT_TRUE(w._dirty);

    // A fraction is part of the fluid.
    pick("INCOMP::MEG[]");
    ASSERT_TRUE(w.save_project());
    w.ui.spinFraction->setValue(45.0);
    EXPECT_TRUE(w._dirty);
}

// A document whose fluid the window cannot make current (its basic data cannot be read) is
// refused in the library's words, and the window stays as it was: the list with its filter,
// the fraction, the fluid with its data and state, the title, the status bar, the project and
// the settings.
TEST_F(ProjectWindowTest, DocumentWhoseFluidCannotBeReadChangesNothing) {
    MainWindow& w = window();
    const std::string meg_45 = core::fluid_string({"MEG", "INCOMP", 0.45});
    const struct {
        const char* name;
        const char* current;
        std::string unreadable;
        std::string data;
    } cases[] = {
        {"another fluid", "HEOS::Water", "HEOS::R134a",
         R"({"fluid": {"id": "HEOS::R134a"}, "state": {"pair": "PT", "values": {"P": 5e5, "T": 300}},
             "fluid_points": [{"pair": "PT", "values": {"P": 2e5, "T": 280}}]})"},
        {"a solution at its fraction", "HEOS::Water", meg_45,
         R"({"fluid": {"id": "INCOMP::MEG[]", "fraction": 0.45}})"},
        {"the current solution at another fraction", "INCOMP::MEG[]", meg_45,
         R"({"fluid": {"id": "INCOMP::MEG[]", "fraction": 0.45},
             "fluid_points": [{"pair": "PT", "values": {"P": 2e5, "T": 280}}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        counting.make_unreadable({});
        w.ui.editSearch->clear();
        pick(c.current);
        add_point_at(2.0, 20.0);
        w.project_path = file("current.kvrs");
        ASSERT_TRUE(w.save_project());
        // The filter shows the fluid under a search of its own.
        w.ui.editSearch->setText(QString::fromStdString(w.entry->display).left(3));
        ASSERT_EQ(w.entry->id, c.current);
        const Snapshot before = snapshot();
        const QString search = w.ui.editSearch->text();
        const int row = w.ui.listFluids->currentRow();
        const int listed = w.ui.listFluids->count();
        const std::string fluid_string = w.info->fluid_string;
        const QString name = w.ui.valueName->text();
        const std::optional<double> h = w.state_result->r.props["H"];
        const QString summary = status();

        counting.make_unreadable(c.unreadable);
        write("unreadable.kvrs", document(c.data));
        prompt.calls.clear();
        w.open_project(file("unreadable.kvrs"));
        const auto warnings = prompt.of_kind("warning");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(warnings[0].text.startsWith(QStringLiteral("the library cannot read")))
            << warnings[0].text.toStdString();
        EXPECT_EQ(prompt.calls.size(), 1u);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(w.ui.editSearch->text(), search);
        EXPECT_EQ(w.ui.listFluids->currentRow(), row);
        EXPECT_EQ(w.ui.listFluids->count(), listed);
        EXPECT_EQ(w.info->fluid_string, fluid_string);
        EXPECT_EQ(w.ui.valueName->text(), name);
        ASSERT_TRUE(w.state_result);
        EXPECT_EQ(w.state_result->r.props["H"], h);
        EXPECT_EQ(status(), summary);
    }
}

// Every setting the humid-air section stores marks the opened project changed when the user
// changes it, with or without items, and closing then asks.
TEST_F(ProjectWindowTest, EveryStoredHumidAirSettingMarksTheProjectChanged) {
    MainWindow& w = window();
    HumidAirPanel& panel = *w.ui.humidPanel;
    auto spin = [&](const char* name) {
        return gui::ui_child<QDoubleSpinBox>(&panel, QString::fromLatin1(name));
    };
    auto box = [&](const char* name) {
        return gui::ui_child<QAbstractButton>(&panel, QString::fromLatin1(name));
    };
    auto type = [](QDoubleSpinBox* field, const char* text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(text));
        QTest::keyClick(field, Qt::Key_Return);
    };
    const std::string psychro = R"({"chart": "psychro", "families": {"V": false}})";
    const struct {
        const char* setting;
        std::string section;
        std::function<void()> change;
    } cases[] = {
        {"pressure mode", "{}", [&] { QTest::mouseClick(box("radioAltitude"), Qt::LeftButton); }},
        {"pressure", "{}", [&] { type(spin("spinHaP"), "0,95"); }},
        {"altitude", R"({"by_altitude": true})", [&] { type(spin("spinHaAlt"), "500"); }},
        {"chart type", "{}",
         [&] { gui::ui_child<QComboBox>(&panel, u"comboChart")->setCurrentIndex(1); }},
        {"lowest temperature", "{}", [&] { type(spin("spinHaTmin"), "-5"); }},
        {"highest temperature", "{}", [&] { type(spin("spinHaTmax"), "40"); }},
        {"highest humidity ratio", "{}", [&] { type(spin("spinHaWmax"), "20"); }},
        {"φ lines", "{}", [&] { QTest::mouseClick(box("checkHaRH"), Qt::LeftButton); }},
        {"h lines", "{}", [&] { QTest::mouseClick(box("checkHaH"), Qt::LeftButton); }},
        {"t lines", "{}", [&] { QTest::mouseClick(box("checkHaT"), Qt::LeftButton); }},
        {"v lines", psychro, [&] { QTest::mouseClick(box("checkHaV"), Qt::LeftButton); }},
        {"wet-bulb lines", psychro, [&] { QTest::mouseClick(box("checkHaTwb"), Qt::LeftButton); }},
        {"line labels", "{}", [&] { QTest::mouseClick(box("checkHaLabels"), Qt::LeftButton); }},
        {"items", "{}", [&] { QTest::mouseClick(box("buttonHaAddPoint"), Qt::LeftButton); }},
    };
    w.ui.tabWidget->setCurrentWidget(w.ui.tabHumidAir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        write("site.kvrs", document(R"({"humid_air": )" + c.section + "}"));
        prompt.question_answers = {QMessageBox::Discard};
        prompt.file_answers = {file("site.kvrs")};
        w.ui.actionOpenProject->trigger();
        ASSERT_EQ(w.project_path, file("site.kvrs"));
        ASSERT_FALSE(w.windowTitle().endsWith(" *"));
        const nlohmann::ordered_json opened = panel.to_dict();

        c.change();
        EXPECT_NE(panel.to_dict(), opened);
        EXPECT_TRUE(w.windowTitle().endsWith(" *")) << w.windowTitle().toStdString();
        prompt.calls.clear();
        prompt.question_answers = {QMessageBox::Cancel};
        EXPECT_FALSE(w._maybe_save());
        EXPECT_EQ(prompt.of_kind("question").size(), 1u);
    }
}

namespace {

// A project of the program's own writing whose humid-air tab holds `items`.
void write_humid_project(const QString& path, std::vector<core::humid_air::HumidAirItem> items) {
    core::ProjectData project;
    project.humid_air.items = std::move(items);
    core::save_project({path, core::to_json(project)});
}

double seconds_since(const QElapsedTimer& t) { return static_cast<double>(t.elapsed()) / 1000.0; }

} // namespace

// The largest project of each kind of humid-air item opens whole; the bound only catches a
// hang (the times are the bench's figures).
TEST_F(ProjectWindowTest, LargestHumidAirProjectsOpen) {
    namespace largest = kelvaris::testing::largest_humid_air;
    for (std::size_t kind = 0; kind < largest::KINDS.size(); ++kind) {
        SCOPED_TRACE(largest::KINDS[kind]);
        const QString path = file(QStringLiteral("largest%1.kvrs").arg(kind));
        write_humid_project(path, largest::list_of(kind));
        QElapsedTimer timer;
        timer.start();
        window().open_project(path);
        EXPECT_LT(seconds_since(timer), 120.0);
        EXPECT_EQ(window().project_path, std::optional<QString>(path));
        EXPECT_EQ(window().ui.humidPanel->points().size(), core::humid_air::MAX_HUMID_AIR_ITEMS);
        EXPECT_TRUE(prompt.calls.empty());
    }
}

// Cancel in the progress window of an opening project leaves the project before it as it was.
// While it opens, the tabs take no command.
TEST_F(ProjectWindowTest, CancelledOpenKeepsTheProjectAsItWas) {
    add_humid_items();
    prompt.file_answers = {file("before")};
    window().ui.actionSaveProjectAs->trigger();
    window().ui.humidPanel->from_dict(humid_section()); // an unsaved edit: dirty again
    window()._mark_dirty();
    const Snapshot before = snapshot();
    const QString large = file(QStringLiteral("large.kvrs"));
    write_humid_project(large, kelvaris::testing::largest_humid_air::list_of(4));
    bool paused = false;
    QTimer::singleShot(300, &window(), [&] {
        auto* progress = window().findChild<QProgressDialog*>();
        ASSERT_NE(progress, nullptr);
        paused =
            !window().ui.buttonCalculate->isEnabled() && !window().ui.listFluids->isEnabled() &&
            !gui::ui_child<QPushButton>(window().ui.humidPanel, u"buttonHaAddPoint")->isEnabled();
        progress->cancel();
    });
    prompt.calls.clear();
    prompt.question_answers = {QMessageBox::Discard};
    QElapsedTimer timer;
    timer.start();
    window().open_project(large);
    EXPECT_LT(seconds_since(timer), 5.0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(window().findChild<QProgressDialog*>(), nullptr);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(window().ui.actionOpenProject->isEnabled());
    EXPECT_TRUE(window().ui.buttonCalculate->isEnabled());
}

// Closing the window while a project opens ends the opening at once and closes the window.
TEST_F(ProjectWindowTest, CloseDuringOpenClosesTheWindowAtOnce) {
    const QString large = file(QStringLiteral("large.kvrs"));
    write_humid_project(large, kelvaris::testing::largest_humid_air::list_of(5));
    QElapsedTimer since_close;
    QTimer::singleShot(300, &window(), [&] {
        since_close.start();
        window().close();
        EXPECT_TRUE(window().isVisible()); // the opening ends first
    });
    window().open_project(large);
    const double stopped = seconds_since(since_close);
    QCoreApplication::processEvents(); // the close waits for the event loop
    EXPECT_FALSE(window().isVisible());
    EXPECT_LT(stopped, 2.0);
    EXPECT_FALSE(window().project_path);
}
