#pragma once
// Runs a small Python script with the project's own interpreter (the .venv, which has openpyxl),
// for tests that read back what the program wrote with an independent reader. The target
// defines KELVARIS_VENV_PYTHON.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace kelvaris::testing {

// The script's standard output; a script that fails or hangs is a test failure.
inline QByteArray run_venv_python(const QByteArray& script, const QStringList& args,
                                  const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("script.py"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script);
    f.close();
    QProcess p;
    p.start(QStringLiteral(KELVARIS_VENV_PYTHON), QStringList{path} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

} // namespace kelvaris::testing
