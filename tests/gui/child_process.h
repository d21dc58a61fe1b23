#pragma once
// Runs one disabled test of this binary in a child process, for behaviour that ends or
// configures a whole process (a crash, the start through a link).

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ChildResult {
    int exit_code = -1;
    QProcess::ExitStatus status = QProcess::NormalExit;
    QString out;
    QString err;
};

// `test` is the full name "Suite.DISABLED_Name"; `env` entries are added to the child's
// environment, and `args` follow the test's own on its command line. The child runs
// unsharded.
inline ChildResult run_child_test(const QString& test, const QProcessEnvironment& extra = {},
                                  QString program = {}, const QStringList& args = {}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("GTEST_TOTAL_SHARDS");
    env.remove("GTEST_SHARD_INDEX");
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    child.setProcessEnvironment(env);
    if (program.isEmpty())
        program = QCoreApplication::applicationFilePath();
    child.start(program,
                QStringList{"--gtest_also_run_disabled_tests", "--gtest_filter=" + test} + args);
    child.waitForFinished(120000);
    return {child.exitCode(), child.exitStatus(), QString::fromUtf8(child.readAllStandardOutput()),
            QString::fromUtf8(child.readAllStandardError())};
}
