/*
 * Checks how errors travel from the place they are thrown to the log, the message box and the
 * crash log. The first group drives LogFile directly: entry layout, rotation at a byte limit, and
 * rotations that cannot complete. The second calls report, guard, run_thread_body and
 * deliver_guarded with a recording prompt in place of the modal box, then reads the log they share
 * back from disk. Cases that kill the process or need a broken log folder run as disabled tests in
 * a child process, whose exit state and output the parent examines.
 */
#include "gui/error_handler.h"

#include "core/errors.h"
#include "gui/prompt.h"

#include "child_process.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace gui = kelvaris::gui;

namespace {

// The marker text keeps a file that cannot be opened apart from one that is merely empty, so a
// comparison with expected content fails visibly in both cases.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces what was there. A failed assertion leaves only this helper, so the test itself carries
// on and fails at its later checks.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Stands in for the modal box; records what it was asked to show.
struct RecordingPrompt : kelvaris::test::ScriptedPrompt {
    int boxes = 0;
    QString title, text, details, action;
    // Runs while the box counts as open, which lets a test raise a second error at exactly that
    // moment.
    std::function<void()> while_open;
    QList<QUrl> opened;
    bool critical_with_action(const QString& t, const QString& x, const QString& d,
                              const QString& a) override {
        ++boxes;
        title = t;
        text = x;
        details = d;
        action = a;
        // The handler must have set its mark before it opens the box; otherwise an error arriving
        // now would open another one.
        EXPECT_TRUE(gui::box_showing());
        if (while_open)
            while_open();
        // The scripted answer: true stands for a press on the action button, after which the
        // handler is expected to call open_url.
        return choose_action;
    }
    // Records the address instead of starting a file manager on the machine that runs the tests.
    void open_url(const QUrl& url) override { opened.append(url); }
};

// Start of an entry, down to the blank after the logger name: date, time, milliseconds after a
// comma, level. Continuation lines of a multi-line message do not match it.
const QRegularExpression
    ENTRY_START(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3} (INFO|ERROR) kelvaris: )");

// A log ten bytes short of a 1000-byte limit, so that the next entry rotates, and one older file.
class NearlyFullLog : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(path, QByteArray(990, 'o'));
        write_file(path + ".1", "one");
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("kelvaris.log");
};

} // namespace

TEST(LogFile, EntryLayoutIsStampLevelLoggerAndMessage) {
    // entry_bytes gives the bytes that go into the file, line break included, so the rotation
    // tests can calculate with exact sizes.
    const QByteArray entry = gui::LogFile::entry_bytes("INFO", "Start x");
    EXPECT_TRUE(ENTRY_START.match(QString::fromUtf8(entry)).hasMatch()) << entry.constData();
    EXPECT_TRUE(entry.endsWith(" INFO kelvaris: Start x\n"));
    // Bytes, not characters: "č" takes two.
    EXPECT_EQ(gui::LogFile::entry_bytes("INFO", "č").size(),
              gui::LogFile::entry_bytes("INFO", "c").size() + 1);
}

TEST(LogFile, AppendsWithoutByteOrderMark) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kelvaris.log");
    write_file(path, "earlier run\n");
    {
        gui::LogFile log(path);
        ASSERT_TRUE(log.is_open());
        // The message already ends with a line break and the entry adds its own, hence the two at
        // the end of the file below.
        EXPECT_TRUE(log.write("ERROR", QString::fromUtf8("Neuhvaćen izuzetak:\nline two\n")));
    }
    const QByteArray bytes = read_file(path);
    EXPECT_TRUE(bytes.startsWith("earlier run\n"));
    EXPECT_FALSE(bytes.contains("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith(QString::fromUtf8("Neuhvaćen izuzetak:\nline two\n\n").toUtf8()));
}

// The file is rotated before an entry would bring it to the limit, never after.
TEST(LogFile, RotatesAtTheByteLimitAcrossFourFiles) {
    const QString message = "twenty characters!!!";
    // Measured rather than written down: 23 characters of stamp, 16 for level and logger with
    // their blanks, 20 of message and a line break make 60 bytes.
    const qint64 entry = gui::LogFile::entry_bytes("INFO", message).size();
    struct Case {
        qint64 existing;
        bool rotates;
    };
    // With an entry of 60 bytes, 999,939 existing bytes grow to 999,999 and the file stays;
    // 999,940 would reach 1,000,000 exactly, and that already rotates. The last case would pass
    // the limit in the middle of the entry.
    for (const Case c :
         {Case{1'000'000 - entry - 1, false}, Case{1'000'000 - entry, true}, Case{999'990, true}}) {
        SCOPED_TRACE(c.existing);
        QTemporaryDir dir;
        const QString path = dir.filePath("kelvaris.log");
        const QByteArray old(c.existing, 'o');
        write_file(path, old);
        write_file(path + ".1", "one");
        write_file(path + ".2", "two");
        write_file(path + ".3", "three");
        gui::LogFile log(path);
        ASSERT_TRUE(log.write("INFO", message));
        const QByteArray now = read_file(path);
        // Each file moves up by one: the log becomes .1, "one" goes to .2 and "two" to .3. "three"
        // drops out, and the new log holds nothing but the new entry.
        if (c.rotates) {
            EXPECT_EQ(now.size(), entry);
            EXPECT_TRUE(now.endsWith(message.toUtf8() + "\n"));
            EXPECT_EQ(read_file(path + ".1"), old);
            EXPECT_EQ(read_file(path + ".2"), "one");
            EXPECT_EQ(read_file(path + ".3"), "two");
            EXPECT_FALSE(QFile::exists(path + ".4"));
        } else {
            EXPECT_EQ(now.size(), c.existing + entry);
            EXPECT_EQ(read_file(path + ".1"), "one");
            EXPECT_EQ(read_file(path + ".3"), "three");
        }
    }
}

TEST_F(NearlyFullLog, FailedRotationKeepsEveryEntryAndEveryOldFile) {
    // A non-empty folder in the way makes the move of the log fail, as a file held open by
    // another process does on Windows.
    ASSERT_TRUE(QDir().mkpath(path + ".rotating/blocker"));
    gui::LogFile log(path, 1000);
    // The entry is written although the log is now over its limit: losing the size limit for a
    // while is preferred to losing an entry.
    ASSERT_TRUE(log.write("INFO", "kept"));
    EXPECT_TRUE(read_file(path).startsWith(QByteArray(990, 'o')));
    EXPECT_TRUE(read_file(path).endsWith("kept\n"));
    EXPECT_EQ(read_file(path + ".1"), "one");
    // The older files must not have moved either. If .1 had gone up to .2 before the log's own
    // move failed, every failed attempt would push one old file closer to deletion.
    EXPECT_FALSE(QFile::exists(path + ".2"));
    // Once the way is free the next entry rotates.
    ASSERT_TRUE(QDir(path + ".rotating").removeRecursively());
    ASSERT_TRUE(log.write("INFO", "next"));
    EXPECT_TRUE(read_file(path).endsWith("next\n"));
    EXPECT_TRUE(read_file(path + ".1").endsWith("kept\n"));
    EXPECT_EQ(read_file(path + ".2"), "one");
}

// The oldest file goes only when another one moves up into its place.
TEST_F(NearlyFullLog, RotationAcrossAGapKeepsTheOldestFile) {
    // There is a .1 and a .3 but no .2, so "one" moves into the gap and nothing needs the place of
    // "three".
    write_file(path + ".3", "three");
    gui::LogFile log(path, 1000);
    ASSERT_TRUE(log.write("INFO", "new"));
    EXPECT_TRUE(read_file(path).endsWith("new\n"));
    EXPECT_EQ(read_file(path + ".1"), QByteArray(990, 'o'));
    EXPECT_EQ(read_file(path + ".2"), "one");
    EXPECT_EQ(read_file(path + ".3"), "three");
}

// When the newest old file cannot move up, the log must not be left aside where the next
// rotation would delete it: it stays the log and keeps its content.
TEST_F(NearlyFullLog, RotationThatCannotFreeTheFirstPlaceKeepsTheLog) {
    // Non-empty folders can be neither removed nor replaced by a rename.
    ASSERT_TRUE(QDir().mkpath(path + ".2/blocker"));
    ASSERT_TRUE(QDir().mkpath(path + ".3/blocker"));
    gui::LogFile log(path, 1000);
    ASSERT_TRUE(log.write("INFO", "kept"));
    // A second entry makes the rotation fail twice. The first failure must leave a state from
    // which the next attempt loses nothing.
    ASSERT_TRUE(log.write("INFO", "again"));
    const QByteArray now = read_file(path);
    EXPECT_TRUE(now.startsWith(QByteArray(990, 'o')));
    EXPECT_TRUE(now.contains(" INFO kelvaris: kept\n"));
    EXPECT_TRUE(now.endsWith(" INFO kelvaris: again\n"));
    EXPECT_EQ(read_file(path + ".1"), "one");
    // The log was moved back, or never moved, so nothing is left under the intermediate name.
    EXPECT_FALSE(QFile::exists(path + ".rotating"));
}

TEST(LogFile, RotationWithoutOldFilesAndEntriesFromManyThreads) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kelvaris.log");
    gui::LogFile log(path, 4000);
    std::vector<std::thread> threads;
    // 200 entries of 56 or 57 bytes are over 11,000 bytes. A file holds less than 4000, so the
    // threads are bound to run into at least two rotations while writing.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 50; ++i)
                log.write("INFO", QString("thread %1 entry %2").arg(t).arg(i));
        });
    for (auto& thread : threads)
        thread.join();
    int entries = 0;
    for (const QString& name : {path, path + ".1", path + ".2", path + ".3"}) {
        const QByteArray bytes = read_file(name);
        // How many old files exist depends on the rotations, so a missing one is no failure.
        if (bytes == "<missing>")
            continue;
        EXPECT_LT(bytes.size(), 4000);
        for (const QByteArray& line : bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            // Two entries mixed into each other would leave a line that does not begin with a
            // stamp, so this checks that entries are written whole.
            EXPECT_TRUE(ENTRY_START.match(QString::fromUtf8(line)).hasMatch()) << line.constData();
            ++entries;
        }
    }
    EXPECT_GT(entries, 0);
    EXPECT_LE(entries, 200);
}

TEST(LogFile, UnopenableFileReportsFailureInsteadOfThrowing) {
    QTemporaryDir dir;
    gui::LogFile log(dir.filePath("no/such/folder/kelvaris.log"));
    EXPECT_FALSE(log.is_open());
    EXPECT_FALSE(log.write("INFO", "x"));
}

TEST(ErrorHandler, TraceNamesTypeMessageAndContextAndEndsWithALineBreak) {
    const QString trace = gui::trace_text(
        std::make_exception_ptr(kelvaris::core::FluidError("bad_range", "Tmin")), "tables tab");
    EXPECT_TRUE(trace.contains("tables tab"));
    EXPECT_TRUE(trace.contains("kelvaris::core::FluidError: bad_range: Tmin"));
    EXPECT_TRUE(trace.endsWith('\n'));
    // Anything can be thrown in C++, so a value that is not a std::exception still has to yield a
    // trace, here with the name of its type.
    const QString foreign = gui::trace_text(std::make_exception_ptr(42), {});
    EXPECT_TRUE(foreign.contains("int")) << foreign.toStdString();
}

// The whole road of an uncaught error on the user-interface thread: log entry, the box with
// the log path and the trace, the open-folder button, and one box at a time.
TEST(ErrorHandler, ReportLogsAndShowsOneBoxAtATime) {
    gui::install("Kelvaris", "1.0.0");
    RecordingPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    prompt.choose_action = true;
    // The second error comes from inside the first box, as one from a timer would while the box
    // runs its event loop.
    prompt.while_open = [] {
        gui::report(std::make_exception_ptr(std::runtime_error("second error")), "timer");
    };
    gui::report(std::make_exception_ptr(std::logic_error("first error")), "slot");
    EXPECT_EQ(prompt.boxes, 1);
    EXPECT_FALSE(gui::box_showing());
    EXPECT_EQ(prompt.title, QString::fromUtf8("Neočekivana greška"));
    EXPECT_TRUE(prompt.text.contains("\n" + gui::log_path() + "\n")) << prompt.text.toStdString();
    EXPECT_TRUE(prompt.text.startsWith(QString::fromUtf8("Došlo je do neočekivane greške.")));
    EXPECT_FALSE(prompt.text.contains("{0}"));
    // The trace depends only on the exception and its context, so an equal exception made here
    // gives the same text as the one reported.
    EXPECT_EQ(prompt.details,
              gui::trace_text(std::make_exception_ptr(std::logic_error("first error")), "slot"));
    EXPECT_EQ(prompt.action, "Otvori folder sa logom");
    ASSERT_EQ(prompt.opened.size(), 1);
    EXPECT_EQ(QDir::toNativeSeparators(prompt.opened[0].toLocalFile()), gui::log_dir());

    const QString log = QString::fromUtf8(read_file(gui::log_path()));
    // The trace ends with a line break and the entry adds another, so an empty line separates it
    // from the next entry.
    EXPECT_TRUE(log.contains(QString::fromUtf8("ERROR kelvaris: Neuhvaćen izuzetak:\n") +
                             prompt.details + "\n"));
    // The second error got no box but is still in the log in full.
    EXPECT_TRUE(log.contains("std::runtime_error: second error\n\n"));
}

// An error whose text runs to megabytes: the box shows the start of its trace, the log all of it.
TEST(ErrorHandler, HugeTraceIsShortenedInTheBoxOnly) {
    gui::install("Kelvaris", "1.0.0");
    RecordingPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    const std::string huge(3'000'000, 'z');
    gui::report(std::make_exception_ptr(std::runtime_error(huge)), "slot");
    EXPECT_EQ(prompt.boxes, 1);
    // A bound on the shortened text and its context together; the closing ellipsis tells the
    // reader that something was cut.
    EXPECT_LT(prompt.details.size(), 410);
    EXPECT_TRUE(prompt.details.startsWith("In: slot\nstd::runtime_error: zzz"));
    EXPECT_TRUE(prompt.details.endsWith(QChar(0x2026)));
    EXPECT_TRUE(read_file(gui::log_path()).contains(QByteArray::fromStdString(huge)));
}

TEST(ErrorHandler, OkOpensNothing) {
    RecordingPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    gui::report(std::make_exception_ptr(std::runtime_error("x")), {});
    EXPECT_EQ(prompt.boxes, 1);
    EXPECT_TRUE(prompt.opened.isEmpty());
}

TEST(ErrorHandler, InstallWritesTheStartLineAndAppendsOnTheNextRun) {
    gui::install("Kelvaris", "1.0.0");
    // The size after the first start marks where the second one begins. Cutting the log there
    // leaves just the new line, and a log that was truncated on start would fail the size check.
    const qint64 before = read_file(gui::log_path()).size();
    gui::install("Kelvaris", "1.0.0");
    const QByteArray log = read_file(gui::log_path());
    EXPECT_GT(log.size(), before);
    const QString last = QString::fromUtf8(log.mid(before)).trimmed();
    const QRegularExpression start(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} INFO kelvaris: Start Kelvaris 1\.0\.0 \| Qt 6\.\S+ \| CoolProp \S+ \| .+$)");
    EXPECT_TRUE(start.match(last).hasMatch()) << last.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(gui::log_dir()).filePath("kelvaris_crash.log")));
    EXPECT_TRUE(gui::log_dir().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
}

TEST(ErrorHandler, GuardKeepsExceptionsOutOfSlotsAndCallsThemWithArguments) {
    RecordingPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    int got = 0;
    // guard returns a callable that passes its arguments on. The exception must end inside it: if
    // it escaped from slot(7), the test would fail there before reaching its checks.
    auto slot = gui::guard("spin box", [&](int value) {
        got = value;
        throw std::runtime_error("from a slot");
    });
    slot(7);
    EXPECT_EQ(got, 7);
    EXPECT_EQ(prompt.boxes, 1);
    EXPECT_TRUE(prompt.details.contains("spin box"));
}

TEST(ErrorHandler, ErrorOfAnotherThreadIsLoggedThereAndShownOnTheInterfaceThread) {
    RecordingPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    std::thread worker(
        [] { gui::run_thread_body([] { throw std::runtime_error("worker failed"); }, "worker"); });
    worker.join();
    // run_thread_body has logged the error in the worker but only queued the box, since widgets
    // may be used on the interface thread alone. No events have been processed since, so the count
    // is still zero.
    EXPECT_EQ(prompt.boxes, 0); // queued, not yet shown
    EXPECT_TRUE(read_file(gui::log_path()).contains("worker failed"));
    // qWait runs the event loop that delivers the queued box. The loop stops as soon as the box
    // has come and gives up after 100 waits of 20 ms, about two seconds.
    for (int i = 0; i < 100 && prompt.boxes == 0; ++i)
        QTest::qWait(20);
    EXPECT_EQ(prompt.boxes, 1);
    EXPECT_TRUE(prompt.details.contains("worker failed"));
}

TEST(ErrorHandler, EventDeliveryIsTheLastGuard) {
    RecordingPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    // Throws for the User event only, so that other events Qt may send to the object are handled
    // normally.
    struct Throwing : QObject {
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User)
                throw std::runtime_error("from an event handler");
            return QObject::event(e);
        }
    } receiver;
    QEvent event(QEvent::User);
    // The exception is caught and reported, and the event counts as not handled.
    EXPECT_FALSE(gui::deliver_guarded(qApp, &receiver, &event));
    EXPECT_EQ(prompt.boxes, 1);
}

// A fatal signal in a child process: the crash log gets our native report and the
// interpreter's dump of its threads.
TEST(CrashLog, FatalSignalIsWrittenToTheCrashLog) {
    QTemporaryDir dir;
    QProcessEnvironment env;
    env.insert("KELVARIS_CRASH_LOG", dir.filePath("kelvaris_crash.log"));
    // Content from an earlier crash, which has to survive because the file is extended and not
    // started anew.
    write_file(dir.filePath("kelvaris_crash.log"), "earlier crash\n");
    // Tests marked DISABLED_ are left out of a normal run, so the crash happens only in the child
    // that is started for this one test.
    const ChildResult child = run_child_test("CrashChild.DISABLED_RaiseSegfault", env);
    EXPECT_EQ(child.status, QProcess::CrashExit)
        << child.out.toStdString() << child.err.toStdString();
    const QString log = QString::fromUtf8(read_file(dir.filePath("kelvaris_crash.log")));
    EXPECT_TRUE(log.startsWith("earlier crash\n"));
    EXPECT_TRUE(log.contains("Fatal signal: SIGSEGV")) << log.toStdString();
    EXPECT_TRUE(log.contains("Native call stack")) << log.toStdString();
    EXPECT_TRUE(log.contains("Fatal Python error: Segmentation fault")) << log.toStdString();
}

TEST(CrashLog, UnopenableCrashLogIsLeftOut) {
    // Nothing can be created under /proc, not even by root, so opening fails on whatever account
    // the tests run.
    EXPECT_FALSE(gui::install_crash_log("/proc/no/such/kelvaris_crash.log", false));
}

// A log folder that cannot be created never stops the start: entries go to the error stream.
TEST(ErrorHandler, UnwritableLogFolderDoesNotStopTheStart) {
    QProcessEnvironment env;
    // Stops the child's own start-up code from pointing the user folders at a fresh temporary
    // folder, which would overwrite the unusable XDG_DATA_HOME set next.
    env.insert("KELVARIS_TEST_OWN_FOLDERS", "1");
    env.insert("XDG_DATA_HOME", "/proc/kelvaris-no-such-folder");
    const ChildResult child = run_child_test("InstallChild.DISABLED_InstallAndReport", env);
    EXPECT_EQ(child.status, QProcess::NormalExit);
    EXPECT_EQ(child.exit_code, 0) << child.out.toStdString();
    EXPECT_TRUE(child.out.contains("INSTALLED")) << child.out.toStdString();
    // The start line normally goes to the log file; with no file to write to it has to turn up on
    // the child's error stream, in the same layout.
    EXPECT_TRUE(QRegularExpression(R"(INFO kelvaris: Start Kelvaris 1\.0\.0 \| Qt )")
                    .match(child.err)
                    .hasMatch())
        << child.err.toStdString();
    EXPECT_TRUE(child.err.contains(QString::fromUtf8("ERROR kelvaris: Neuhvaćen izuzetak:")));
}

TEST(InstallChild, DISABLED_InstallAndReport) {
    gui::install("Kelvaris", "1.0.0");
    RecordingPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    gui::report(std::make_exception_ptr(std::runtime_error("after start")), {});
    EXPECT_EQ(prompt.boxes, 1);
    // Reaching this line shows that neither install nor report ended the process. The parent looks
    // for the word on standard output.
    std::printf("INSTALLED\n");
}

TEST(CrashChild, DISABLED_RaiseSegfault) {
    // The crash log must be in place before the signal is raised. If it cannot be opened the child
    // ends normally, and the parent notices the missing crash.
    ASSERT_TRUE(gui::install_crash_log(qEnvironmentVariable("KELVARIS_CRASH_LOG")));
    std::raise(SIGSEGV);
}
