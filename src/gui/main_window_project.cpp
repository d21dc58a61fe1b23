// The project's unsaved-changes mark and the window title. The project commands themselves
// (new, open, save, save as, the save question) come with the project files.
#include "gui/main_window.h"

#include "core/version.h"

#include <QFileInfo>

namespace core = kelvaris::core;

void MainWindow::_mark_dirty() {
    if (!_loading && !_dirty) {
        _dirty = true;
        _update_title();
    }
    // The humid-air tab's summary follows every change of its items, also while loading.
    if (_humid_active())
        _refresh_status();
}

void MainWindow::_update_title() {
    const QString name =
        project_path ? QFileInfo(*project_path).fileName() : tr("Novi projekat");
    setWindowTitle(QString::fromUtf8(core::APP_NAME) + QStringLiteral(" ") +
                   QString::fromUtf8(core::VERSION) + QStringLiteral(" — ") + name +
                   (_dirty ? QStringLiteral(" *") : QString()));
}

bool MainWindow::_maybe_save() {
    // Nothing can be saved before the project commands exist: every close may go on. They
    // bring the unsaved-changes question here.
    return true;
}
