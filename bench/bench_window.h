#pragma once
// The main window of the benchmarks: shown offscreen at a working size, with settings of its
// own, never the user's.
#include "core/properties.h"
#include "gui/main_window.h"
#include "gui/paths.h"
#include "gui/prompt.h"

#include "bench_app.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <memory>

namespace kelvaris::bench {

// A benchmark that raises a box or a dialog would wait for a user who never comes: it says what
// was asked and stops the run instead.
class RefusingPrompt final : public kelvaris::gui::Prompt {
public:
    bool critical_with_action(const QString&, const QString& text, const QString&,
                              const QString&) override {
        refuse(text);
    }
    void open_url(const QUrl&) override { refuse(QStringLiteral("open a URL")); }
    void information(QWidget*, const QString&, const QString& text) override { refuse(text); }
    void warning(QWidget*, const QString&, const QString& text) override { refuse(text); }
    QMessageBox::StandardButton question(QWidget*, const QString&, const QString& text,
                                         QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton) override {
        refuse(text);
    }
    QString save_file_name(QWidget*, const QString& caption, const QString&, const QString&,
                           const QString&) override {
        refuse(caption);
    }
    QString open_file_name(QWidget*, const QString& caption, const QString&,
                           const QString&) override {
        refuse(caption);
    }
    bool open_document(const QUrl&) override { refuse(QStringLiteral("open a document")); }

private:
    [[noreturn]] static void refuse(const QString& what) {
        std::fprintf(stderr, "benchmark stopped: the window asked \"%s\"\n",
                     what.toLocal8Bit().constData());
        std::abort();
    }
};

inline std::unique_ptr<MainWindow> shown_window(core::Engine& engine = core::default_engine()) {
    gui_application();
    kelvaris::gui::paths::init_from(QString::fromUtf8(KELVARIS_BIN_DIR "/kelvaris"));
    static RefusingPrompt refusing;
    static const kelvaris::gui::ScopedPrompt no_boxes(refusing);
    static QTemporaryDir settings_dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir.path());
    auto w = std::make_unique<MainWindow>(engine);
    w->resize(1600, 1000);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

} // namespace kelvaris::bench
