#pragma once
// A copy of the program's data folders ("ui", "resources", "data") in a temporary folder, with
// some files changed or left out, for starts that must meet a broken installation.

#include "gui/paths.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

class ProgramFolder {
public:
    // `edits`: path relative to the program's folder -> new content; an empty content leaves
    // the file out.
    explicit ProgramFolder(const std::vector<std::pair<QString, QByteArray>>& edits = {}) {
        for (const char* sub : {"ui", "resources", "data"})
            copy(QDir(kelvaris::gui::paths::base_dir()).filePath(QString::fromLatin1(sub)),
                 dir_.filePath(QString::fromLatin1(sub)));
        for (const auto& [relative, content] : edits) {
            EXPECT_TRUE(QFile::remove(path(relative))) << relative.toStdString();
            if (content.isEmpty())
                continue;
            QFile file(path(relative));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }
    QString path(const QString& relative) const { return dir_.filePath(relative); }

    // A file as the program's own folders hold it.
    static QByteArray original(const QString& relative) {
        QFile file(QDir(kelvaris::gui::paths::base_dir()).filePath(relative));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

private:
    static void copy(const QString& from, const QString& to) {
        QDir().mkpath(to);
        const QDir source(from);
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), QDir(to).filePath(name));
        for (const QString& sub : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            copy(source.filePath(sub), QDir(to).filePath(sub));
    }
    QTemporaryDir dir_;
};

// Points the program's folders at a ProgramFolder for its lifetime.
class UsingProgramFolder {
public:
    explicit UsingProgramFolder(const ProgramFolder& folder) {
        kelvaris::gui::paths::init_from(folder.path(QStringLiteral("kelvaris")));
    }
    ~UsingProgramFolder() { kelvaris::gui::paths::init(); }
    UsingProgramFolder(const UsingProgramFolder&) = delete;
    UsingProgramFolder& operator=(const UsingProgramFolder&) = delete;
};
