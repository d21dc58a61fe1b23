#pragma once
// The main window of the benchmarks: shown offscreen at a working size, with settings of its
// own, never the user's.
#include "core/properties.h"
#include "gui/main_window.h"
#include "gui/paths.h"

#include "bench_app.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace kelvaris::bench {

inline std::unique_ptr<MainWindow> shown_window(core::Engine& engine = core::default_engine()) {
    gui_application();
    kelvaris::gui::paths::init_from(QString::fromUtf8(KELVARIS_BIN_DIR "/kelvaris"));
    static QTemporaryDir settings_dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir.path());
    auto w = std::make_unique<MainWindow>(engine);
    w->resize(1600, 1000);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

} // namespace kelvaris::bench
