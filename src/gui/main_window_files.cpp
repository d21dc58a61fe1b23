/*
 * Tells the user how a save ended: a failure goes through prompt() as a warning, a success only to
 * the status bar, where the message clears itself after 6000 milliseconds.
 */
#include "gui/main_window_files.h"

#include "core/version.h"
#include "gui/labels.h"
#include "gui/main_window.h"
#include "gui/prompt.h"

#include <QStatusBar>

namespace kelvaris::gui {

QString app_name() {
    return QString::fromUtf8(core::APP_NAME);
}

void warn_not_saved(MainWindow& window, const core::FileError& error) {
    prompt().warning(&window, app_name(),
                     fill_placeholders(MainWindow::tr("Fajl nije snimljen:\n{0}"),
                                       {QString::fromUtf8(error.what())}));
}

void show_saved(MainWindow& window, const QString& path) {
    window.ui.statusbar->showMessage(
        fill_placeholders(MainWindow::tr("Snimljeno: {0}"), {path}), 6000);
}

} // namespace kelvaris::gui
