/*
 * Checks how the program's folders are worked out from the path of its executable. The fixture
 * tests hand init_from() invented paths and compare the strings that come back; the result is
 * state of the whole process, so the fixture puts it back after each test. Links and PATH need a
 * real start, so there a parent test launches this same binary again and looks for the BASE= line
 * printed by a disabled child test.
 */
#include "gui/paths.h"

#include "child_process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace paths = kelvaris::gui::paths;

namespace {

// Each test fixes the folders from a path of its own; afterwards they are the binary's again.
class Paths : public ::testing::Test {
protected:
    // gtest calls this even after a failed ASSERT in the body, so a changed working directory does
    // not reach the next test.
    void TearDown() override {
        QDir::setCurrent(saved_cwd_);
        paths::init();
    }
    QString saved_cwd_ = QDir::currentPath();
};

} // namespace

TEST_F(Paths, RelativeExecutablePathIsResolvedAgainstTheWorkingDirectory) {
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath("work/x"));
    QDir::setCurrent(tmp.path() + "/work/x");
    // From work/x two steps up lead to the temporary folder, so the base is its `app`, which is
    // never created: the path is worked out as text.
    paths::init_from("../../app/./program");
    // canonicalPath() gives an empty string for a missing folder, so it is taken of the existing
    // parent and "/app" is added after.
    const QString base = QDir(tmp.path()).canonicalPath() + "/app";
    EXPECT_EQ(paths::base_dir(), base);
    EXPECT_EQ(paths::ui_dir(), base + "/ui");
    EXPECT_EQ(paths::res_dir(), base + "/resources");
    EXPECT_EQ(paths::icons_dir(), base + "/resources/icons");
    EXPECT_EQ(paths::i18n_dir(), base + "/resources/i18n");
    EXPECT_EQ(paths::fonts_dir(), base + "/resources/fonts");
    EXPECT_EQ(paths::data_dir(), base + "/data");
    // A later change of the working directory moves nothing.
    QDir::setCurrent(QDir::tempPath());
    EXPECT_EQ(paths::base_dir(), base);
}

TEST_F(Paths, ExecutableAtTheRootHasNoDoubledSeparator) {
    paths::init_from("/program");
    // Here the base already ends in the separator; joining it with "/ui" would give "//ui".
    EXPECT_EQ(paths::base_dir(), "/");
    EXPECT_EQ(paths::ui_dir(), "/ui");
    EXPECT_EQ(paths::ui_path("about"), "/ui/about.ui");
}

TEST_F(Paths, FilePathsLieInTheirFoldersAndNeedNotExist) {
    paths::init_from("/opt/kelvaris/kelvaris");
    EXPECT_EQ(paths::ui_path("about"), "/opt/kelvaris/ui/about.ui");
    EXPECT_EQ(paths::icon_path("app_icon.png"), "/opt/kelvaris/resources/icons/app_icon.png");
    EXPECT_EQ(paths::resource_path(QDir("help").filePath("uputstvo_bs.html")),
              "/opt/kelvaris/resources/help/uputstvo_bs.html");
    EXPECT_EQ(paths::ui_path("no_such_layout"), "/opt/kelvaris/ui/no_such_layout.ui");
}

TEST_F(Paths, DefaultFoldersAreBesideTheRealExecutable) {
    const QString exe_dir = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    EXPECT_EQ(paths::base_dir(), exe_dir);
    EXPECT_TRUE(QFileInfo::exists(paths::ui_path("about")));
    EXPECT_TRUE(QFileInfo::exists(paths::resource_path("style.qss")));
}

// Started through a symbolic link in another folder, and by a bare name through PATH, the
// program still finds the folders beside the real file.
TEST(PathsOfAProcess, FoundThroughALinkAndThroughPath) {
    QTemporaryDir elsewhere;
    const QString link = elsewhere.filePath("kelvaris_link");
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationFilePath(), link));
    const QString expected = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();

    const ChildResult by_link = run_child_test("PathsChild.DISABLED_PrintBaseDir", {}, link);
    EXPECT_TRUE(by_link.out.contains("BASE=" + expected + "\n")) << by_link.out.toStdString();

    QProcessEnvironment env;
    env.insert("PATH", elsewhere.path() + ":" + qEnvironmentVariable("PATH"));
    QProcess child;
    QProcessEnvironment full = QProcessEnvironment::systemEnvironment();
    full.insert("PATH", env.value("PATH"));
    // With inherited sharding the child could assign its single test to another shard and print no
    // BASE line.
    full.remove("GTEST_TOTAL_SHARDS");
    full.remove("GTEST_SHARD_INDEX");
    child.setProcessEnvironment(full);
    // The link is not in this folder, so a bare name resolved against the working directory would
    // give "/" instead of the expected base.
    child.setWorkingDirectory(QDir::rootPath());
    // The shell looks the name up in the child's PATH and passes it on without a folder.
    child.start("/bin/sh", {"-c", "kelvaris_link --gtest_also_run_disabled_tests "
                                  "--gtest_filter=PathsChild.DISABLED_PrintBaseDir"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_TRUE(out.contains("BASE=" + expected + "\n")) << out.toStdString();
}

TEST(PathsChild, DISABLED_PrintBaseDir) {
    std::printf("BASE=%s\n", paths::base_dir().toUtf8().constData());
}
