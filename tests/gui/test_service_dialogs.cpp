/*
 * Builds the splash, the about box and the manual's window from their layouts, finds their widgets
 * by object name and compares what they show. The Manuals tests first point the paths at an empty
 * temporary folder, so each decides which files exist; the other tests need the real layouts and
 * manuals. The chosen language lives in settings shared by all tests, so those that change it
 * remove it again.
 */
#include "gui/dialogs/about_dialog.h"
#include "gui/dialogs/help_dialog.h"
#include "gui/splash.h"

#include "core/fluids.h"
#include "core/version.h"
#include "gui/i18n.h"
#include "gui/paths.h"
#include "gui/ui_loader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <stdexcept>

using kelvaris::gui::ui_child;
namespace gui = kelvaris::gui;

namespace {

// A resource folder of the test's own, for manuals that are missing, broken or repeated.
class Manuals : public ::testing::Test {
protected:
    // init_from() has to come first, because resource_path() builds on it; the program file it
    // names need not exist. Clearing the settings drops a language left by an earlier test.
    void SetUp() override {
        gui::paths::init_from(base_.filePath("kelvaris"));
        ASSERT_TRUE(QDir().mkpath(gui::paths::resource_path("help")));
        gui::settings()->clear();
    }
    void TearDown() override {
        gui::paths::init();
        gui::settings()->clear();
    }
    // Replaces a manual of the same name; the bytes are on disk on return, since the QFile closes
    // as it goes out of scope. A failed ASSERT leaves only this helper, and the calling test runs
    // on.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(gui::paths::resource_path("help/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir base_;
};

} // namespace

TEST(SplashScreen, ShowsVersionStatusAndProgressAndIsCentred) {
    SplashScreen splash;
    EXPECT_TRUE(splash.windowFlags() & Qt::SplashScreen);
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    // The version is spelled out here and in the tests below, so a new version number means
    // changing these texts too.
    EXPECT_EQ(ui_child<QLabel>(&splash, u"label_version")->text(), "Verzija 1.0.0");
    auto* bar = ui_child<QProgressBar>(&splash, u"progressBar");
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Both centres are rounded the same way by QRect: a 1920x1080 area at the origin has its
    // centre at (959, 539), a 400x300 splash at (199, 149), which puts the window at (760, 390).
    EXPECT_EQ(splash.pos(), area.center() - splash.rect().center());
    splash.show();
    splash.step(QString::fromUtf8("Učitavanje biblioteke CoolProp..."), 30);
    EXPECT_EQ(ui_child<QLabel>(&splash, u"label_status")->text(),
              QString::fromUtf8("Učitavanje biblioteke CoolProp..."));
    EXPECT_EQ(bar->value(), 30);
}

TEST(SplashScreen, FinishWaitsForTheMinimumTimeWhileEventsRun) {
    QElapsedTimer since_before;
    // Started before the splash exists, so the lower bound holds whether the minimum time counts
    // from construction or from show().
    since_before.start();
    SplashScreen splash;
    splash.show();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    QTest::qWait(500);
    splash.finish();
    const qint64 elapsed = since_before.elapsed();
    EXPECT_GE(elapsed, SplashScreen::MIN_DURATION_MS);
    EXPECT_LT(elapsed, SplashScreen::MIN_DURATION_MS + 1000); // a loaded machine is slow
    EXPECT_GE(ticks, 10); // the event loop kept running during the wait
    EXPECT_EQ(ui_child<QProgressBar>(&splash, u"progressBar")->value(), 100);
    EXPECT_FALSE(splash.isVisible());
}

TEST(SplashScreen, LateFinishClosesAtOnce) {
    SplashScreen splash;
    splash.show();
    // The extra 100 ms put finish() past the minimum time from either starting point.
    QTest::qWait(SplashScreen::MIN_DURATION_MS + 100);
    QElapsedTimer finish;
    finish.start();
    splash.finish();
    EXPECT_LT(finish.elapsed(), 1000); // no wait for the minimum time
    EXPECT_FALSE(splash.isVisible());
}

TEST(AboutDialog, ShowsVersionAuthorMailLinkAndEngine) {
    AboutDialog dialog;
    EXPECT_EQ(ui_child<QLabel>(&dialog, u"label_version")->text(), "Verzija 1.0.0");
    EXPECT_EQ(ui_child<QLabel>(&dialog, u"label_author")->text(),
              QString::fromUtf8(kelvaris::core::AUTHOR) + QString::fromUtf8(" · © 2026"));
    const QString email = QString::fromUtf8(kelvaris::core::AUTHOR_EMAIL);
    auto* mail = ui_child<QLabel>(&dialog, u"label_email");
    EXPECT_EQ(mail->text(), "<a href=\"mailto:" + email + "\">" + email + "</a>");
    // Without this property a QLabel only emits linkActivated() on a click and opens nothing.
    EXPECT_TRUE(mail->openExternalLinks());
    // The library's version is asked for at run time, so updating the library does not break this
    // comparison.
    EXPECT_EQ(ui_child<QLabel>(&dialog, u"label_engine")->text(),
              QString::fromUtf8("Proračun: CoolProp ") +
                  QString::fromStdString(kelvaris::core::coolprop_version()) +
                  QString::fromUtf8(" · voda IAPWS-95 · vlažan vazduh ASHRAE RP-1485"));
    EXPECT_EQ(dialog.windowTitle(), "O programu Kelvaris");
}

TEST(HelpDialog, ShowsTheManualOfTheStoredLanguageWithTheVersion) {
    gui::settings()->remove("ui/language");
    for (const char* lang : {"bs", "en"}) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(gui::set_language(lang));
        // On the heap because the dialog deletes itself on close; a local one would be destroyed
        // twice. The QPointer turns null once it is gone.
        QPointer<HelpDialog> dialog = new HelpDialog;
        const QString html = ui_child<QTextBrowser>(dialog, u"textHelp")->toPlainText();
        EXPECT_TRUE(html.contains("1.0.0"));
        EXPECT_FALSE(html.contains("@VERSION@"));
        // Checks both directions: the English manual must hold the phrase and the Bosnian one must
        // not.
        EXPECT_EQ(html.contains("User manual"), QString(lang) == "en")
            << html.left(200).toStdString();
        EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
        dialog->show();
        dialog->close();
        QTest::qWait(0);
        // Closing only posts the deletion, and plain event processing does not deliver such
        // events, so it is sent by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
    gui::settings()->remove("ui/language");
}

TEST_F(Manuals, FallBackToTheSourceLanguageAndFillEveryVersion) {
    write("uputstvo_bs.html", "<p>@VERSION@ a @VERSION@ b @VERSION@</p>");
    EXPECT_EQ(HelpDialog::manual_html("en"), "<p>1.0.0 a 1.0.0 b 1.0.0</p>");
    // The same call now finds the English file, so the earlier fallback must not be remembered.
    write("uputstvo_en.html", "<p>English @VERSION@</p>");
    EXPECT_EQ(HelpDialog::manual_html("en"), "<p>English 1.0.0</p>");
    // Both manuals exist by now, so this tells a fallback to the source language from one to
    // English.
    ASSERT_TRUE(gui::set_language("de")); // not a language: the source manual
    EXPECT_EQ(HelpDialog::manual_html(gui::current_language()), "<p>1.0.0 a 1.0.0 b 1.0.0</p>");
}

TEST_F(Manuals, UnreadableManualShowsADash) {
    EXPECT_EQ(HelpDialog::manual_html("bs"), QString::fromUtf8("<p>–</p>"));
    // A folder under the manual's name: the path exists but cannot be opened as a file, and the
    // result is the same dash.
    ASSERT_TRUE(QDir().mkpath(gui::paths::resource_path("help/uputstvo_bs.html")));
    EXPECT_EQ(HelpDialog::manual_html("bs"), QString::fromUtf8("<p>–</p>"));
}

TEST_F(Manuals, InvalidUtf8ReachesTheErrorHandler) {
    // 0xC3 opens a two-byte sequence and needs a byte from 0x80 to 0xBF next, which 0x28 is not.
    // Unlike a missing manual, this one throws.
    write("uputstvo_bs.html", "<p>\xC3\x28 broken</p>");
    EXPECT_THROW(HelpDialog::manual_html("bs"), std::runtime_error);
}

TEST_F(Manuals, MissingLayoutFailsTheConstruction) {
    // The fixture creates only the help folder, so no layout file is found and each constructor
    // has to throw.
    EXPECT_THROW(HelpDialog dialog, gui::FileNotFoundError);
    EXPECT_THROW(AboutDialog dialog, gui::FileNotFoundError);
    EXPECT_THROW(SplashScreen splash, gui::FileNotFoundError);
}
