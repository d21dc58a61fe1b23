// The English translation is complete, and every kind of text finds it under the context its
// code or layout uses: the vocabulary ("Labels"), windows by class name, layouts by their
// <class>, and the error box's message with the support address written in.
#include "core/version.h"
#include "gui/dialogs/about_dialog.h"
#include "gui/dialogs/units_dialog.h"
#include "gui/error_handler.h"
#include "gui/i18n.h"
#include "gui/main_window.h"
#include "gui/paths.h"
#include "gui/prompt.h"
#include "gui/splash.h"
#include "gui/ui_loader.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTranslator>
#include <QXmlStreamReader>

#include <stdexcept>

namespace gui = kelvaris::gui;

namespace {

// KELVARIS_TEST_DATA must be a string literal, because the compiler joins it to the relative
// suffix.
QString source_file(const QString& relative) {
    // The sources lie two folders above the test data.
    return QDir(QStringLiteral(KELVARIS_TEST_DATA "/../..")).filePath(relative);
}

// One message of a Qt .ts file. An empty type means a finished translation; Qt Linguist marks
// others with values such as "unfinished".
struct TsMessage {
    QString context, source, translation, type;
};

// Walks the XML once from front to back, relying on the .ts order: a context's name precedes its
// messages, and a message's source and translation follow its start tag. The latest name is
// therefore the context of each message, and back() is the message being filled.
std::vector<TsMessage> read_ts(const QString& path) {
    QFile file(path);
    // A fatal gtest assertion needs a function returning void, so a failed open is only recorded
    // here and reading goes on to yield no messages.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    std::vector<TsMessage> messages;
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name")
            context = xml.readElementText();
        else if (xml.name() == u"message")
            messages.push_back({context, {}, {}, {}});
        else if (xml.name() == u"source")
            messages.back().source = xml.readElementText();
        else if (xml.name() == u"translation") {
            // The attribute has to be read first, since readElementText() moves the reader on to
            // the end tag, which has no attributes.
            messages.back().type = xml.attributes().value("type").toString();
            messages.back().translation = xml.readElementText();
        }
    }
    // atEnd() also turns true on a parse error, so without this check a damaged file would look
    // like a short one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// Installs the English translator for one test and removes it afterwards, so tests outside the
// fixture still see the source texts. Windows must be built inside the test body, after SetUp(),
// to pick up the translations.
class EnglishInterface : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(translator_.load(QDir(gui::paths::i18n_dir()).filePath("kelvaris_en.qm")));
        QCoreApplication::installTranslator(&translator_);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&translator_); }
    // The application keeps only a pointer to an installed translator, so this object has to live
    // until TearDown() has removed it.
    QTranslator translator_;
};

// Stands in for the error box: it answers false at once without opening anything and keeps the
// title, text and action label for the test to compare.
struct SilentPrompt : kelvaris::test::ScriptedPrompt {
    QString title, text, action;
    bool critical_with_action(const QString& t, const QString& x, const QString&,
                              const QString& a) override {
        title = t;
        text = x;
        action = a;
        return false;
    }
};

} // namespace

TEST(Translations, EnglishSourceFileIsCompleteAndKeepsPlaceholders) {
    const auto messages = read_ts(source_file("resources/i18n/kelvaris_en.ts"));
    // The loops below would pass on an empty list, so a minimum count is demanded first.
    ASSERT_GT(messages.size(), 150u);
    for (const TsMessage& m : messages) {
        SCOPED_TRACE((m.context + " / " + m.source).toStdString());
        EXPECT_TRUE(m.type.isEmpty()) << "type " << m.type.toStdString();
        EXPECT_FALSE(m.translation.isEmpty());
        // Tests only whether each placeholder occurs on both sides or on neither; a translation
        // may move {0} after {1}.
        for (const char* mark : {"{0}", "{1}"})
            EXPECT_EQ(m.source.contains(mark), m.translation.contains(mark)) << mark;
    }
    // Each source text is also looked up in the compiled .qm, so a binary that lags behind the
    // edited .ts fails even when the .ts itself is complete.
    QTranslator compiled;
    ASSERT_TRUE(compiled.load(QDir(gui::paths::i18n_dir()).filePath("kelvaris_en.qm")));
    for (const TsMessage& m : messages)
        EXPECT_EQ(compiled.translate(m.context.toUtf8().constData(), m.source.toUtf8().constData()),
                  m.translation)
            << m.context.toStdString() << " / " << m.source.toStdString();
}

// lupdate and QUiLoader both take a layout's texts from its <class>: it must be the window's
// class name, the context its code translates under.
TEST(Translations, LayoutClassesAreTheWindowsClassNames) {
    // clang-format off
    const std::vector<std::pair<const char*, const char*>> layouts = {
        {"about", "AboutDialog"}, {"help_dialog", "HelpDialog"},
        {"units_dialog", "UnitsDialog"}, {"splash", "SplashScreen"},
        {"heat_carrier_dialog", "HeatCarrierDialog"},
        {"compare_panel", "ComparePanel"}, {"humid_air_panel", "HumidAirPanel"},
        {"main_window", "MainWindow"}};
    // clang-format on
    for (const auto& [name, klass] : layouts) {
        SCOPED_TRACE(name);
        QFile file(gui::paths::ui_path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        // Stops at the first class element, which names the form; a layout's promoted widgets have
        // class elements of their own further down.
        while (!xml.atEnd() && !(xml.isStartElement() && xml.name() == u"class"))
            xml.readNext();
        EXPECT_EQ(xml.readElementText(), klass);
    }
}

TEST(Translations, ToolkitButtonsHaveAMontenegrinTranslation) {
    // The catalogue is queried directly and never installed, so the application's language stays
    // as it was. Keys must match Qt's source texts exactly, including the mnemonic in "&Yes".
    QTranslator qtbase;
    ASSERT_TRUE(qtbase.load(QDir(gui::paths::i18n_dir()).filePath("qtbase_bs.qm")));
    for (const char* button : {"Save", "Discard", "Cancel", "&Yes", "&No", "OK", "Close",
                               "Restore Defaults", "Open", "Apply"})
        EXPECT_FALSE(qtbase.translate("QPlatformTheme", button).isEmpty()) << button;
    EXPECT_EQ(qtbase.translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Otkaži"));
    EXPECT_FALSE(qtbase.translate("QMessageBox", "Show Details...").isEmpty());
}

TEST_F(EnglishInterface, WindowsAndLayoutsAreTranslated) {
    AboutDialog about;
    EXPECT_EQ(gui::ui_child<QLabel>(&about, u"label_version")->text(), "Version 1.0.0");
    EXPECT_EQ(about.windowTitle(), "About Kelvaris");
    EXPECT_TRUE(
        gui::ui_child<QLabel>(&about, u"label_engine")->text().startsWith("Engine: CoolProp "));
    UnitsDialog units(std::nullopt);
    EXPECT_EQ(units.windowTitle(), "Display units");
    EXPECT_EQ(gui::ui_child<QLabel>(&units, u"labelTemperature")->text(), "Temperature:");
    SplashScreen splash;
    EXPECT_EQ(gui::ui_child<QLabel>(&splash, u"label_version")->text(), "Version 1.0.0");
    // Looked up by context and source text, so no splash message has to be on screen.
    EXPECT_EQ(QCoreApplication::translate("SplashScreen", "Spremno."), "Ready.");
    // Clearing the stored settings before the window is built keeps values left by other tests
    // from influencing it.
    gui::settings()->clear();
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Kelvaris 1.0.0 — New project"));
    EXPECT_EQ(gui::ui_child<QPushButton>(&window, u"buttonCalculate")->text(), "Calculate");
    EXPECT_EQ(window.ui.labelPhase->text(), "Liquid");
    gui::settings()->clear();
}

TEST_F(EnglishInterface, ErrorBoxMessageIsTranslatedWithThePathFilledIn) {
    // Declared before the scope object that refers to it, so that it is destroyed after that scope
    // has ended.
    SilentPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    gui::report(std::make_exception_ptr(std::runtime_error("x")), {});
    EXPECT_EQ(prompt.title, "Unexpected error");
    EXPECT_EQ(prompt.action, "Open log folder");
    EXPECT_TRUE(prompt.text.startsWith("An unexpected error occurred."));
    // The log path differs between machines, so the text is checked in pieces: its opening, the
    // path on a line of its own, and the address closing the last sentence.
    EXPECT_TRUE(prompt.text.contains("\n" + gui::log_path() + "\n"));
    EXPECT_TRUE(prompt.text.endsWith(QString::fromUtf8(kelvaris::core::AUTHOR_EMAIL) + "."));
}
