#pragma once
// What the window says about a file it wrote, the same for every command that writes one
// (projects, reports, table exports, diagram images): the warning of a file that could not be
// written and the status line of one that was.

#include "core/errors.h"

#include <QString>

class MainWindow;
class QSettings;

namespace kelvaris::gui {

// The title of the window's message boxes: the program's name.
QString app_name();

// The proposed name (without extension) of the humid-air tab's picture and report.
QString humid_air_file_name();

// "Fajl nije snimljen:" with the system's reason on the next line, in a warning box; for a file
// that is in place but whose lasting the system could not confirm, that it was written and
// what the system could not confirm.
void warn_not_saved(MainWindow& window, const core::FileError& error);

// "Snimljeno: <path>" in the status bar for six seconds.
void show_saved(MainWindow& window, const QString& path);

// The folder of the last file opened or saved under a new name (every file dialog of the
// window starts there); the home folder at first.
QString last_folder(const QSettings& settings);
// Remembers the folder of `path` for the next dialog.
void remember_folder(QSettings& settings, const QString& path);

} // namespace kelvaris::gui
