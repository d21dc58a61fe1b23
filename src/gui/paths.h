#pragma once
// Where the program's data folders are: "ui", "resources" and "data" beside the executable.
// This is the one place that composes those folder names; everyone else asks here.

#include <QString>

namespace kelvaris::gui::paths {

// Fixes every folder from the executable's location. The program entry calls it first; a
// process that never calls it gets the folders of its own executable on first use.
void init();
// Fixes every folder from a given executable path (made absolute and normalised).
void init_from(const QString& executable_path);

QString base_dir(); // folder of the executable
QString ui_dir();   // layouts
QString res_dir();  // style sheet, icons, translations, fonts, manual
QString icons_dir();
QString i18n_dir();
QString fonts_dir();
QString data_dir();

// Full paths of one file; nothing is checked or created.
QString ui_path(const QString& name);       // "<ui>/<name>.ui"
QString resource_path(const QString& name); // relative to "resources", may hold subfolders
QString icon_path(const QString& name);     // file name with extension

} // namespace kelvaris::gui::paths
