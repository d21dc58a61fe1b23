/*
 * Gives the window's file commands one wording for a save's outcome and one remembered folder for
 * their dialogs. The folder lives in the settings under LAST_DIR, which remember_folder writes and
 * last_folder reads.
 */
#include "gui/main_window/files.h"

#include "core/version.h"
#include "gui/labels.h"
#include "gui/main_window.h"
#include "gui/prompt.h"
#include "gui/settings_keys.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStatusBar>

namespace kelvaris::gui {

QString app_name() { return QString::fromUtf8(core::APP_NAME); }

QString humid_air_file_name() { return MainWindow::tr("Kelvaris_vlazan_vazduh"); }

void warn_not_saved(MainWindow& window, const core::FileError& error) {
    // The cast works on the error's dynamic type, so callers must catch it by reference; a copy
    // sliced to FileError would be reported as not saved.
    const bool written = dynamic_cast<const core::UnconfirmedWrite*>(&error) != nullptr;
    const QString text = written ? MainWindow::tr("Fajl je snimljen, ali sistem nije potvrdio da "
                                                  "je zapisan na disk:\n{0}")
                                 : MainWindow::tr("Fajl nije snimljen:\n{0}");
    prompt().warning(&window, app_name(),
                     fill_placeholders(text, {shown_detail(QString::fromUtf8(error.what()))}));
}

QString last_folder(const QSettings& settings) {
    const QString folder = settings.value(settings_keys::LAST_DIR.name).toString();
    // An unset key and a stored empty text both lead to the home folder.
    return folder.isEmpty() ? QDir::homePath() : folder;
}

// Expects a file's path, since the last component is cut off: "/a/b/c.png" stores "/a/b".
void remember_folder(QSettings& settings, const QString& path) {
    settings.setValue(settings_keys::LAST_DIR.name, QFileInfo(path).absolutePath());
}

void show_saved(MainWindow& window, const QString& path) {
    window.ui.statusbar->showMessage(
        fill_placeholders(MainWindow::tr("Snimljeno: {0}"), {shown_detail(path)}), 6000);
}

} // namespace kelvaris::gui
