/*
 * Exercises the language choice, the settings store that keeps it and the translators installed
 * from it. Store, translators and paths are state shared by the whole process, so the fixture
 * empties the store around each test and its teardown also removes the translators and sets the
 * paths up again. Tests write through a store handle or set_language() and read back through the
 * getters. Those that need another store folder or translations folder redirect QSettings or the
 * paths first.
 */
#include "gui/i18n.h"

#include "gui/paths.h"

#include "../support/scratch_mount.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

#include <cmath>

namespace gui = kelvaris::gui;

namespace {

// The store in another folder for the lifetime of the object.
class RedirectedStore {
public:
    explicit RedirectedStore(const QString& folder) {
        // QSettings applies a path only to objects created afterwards, so the redirection must
        // stand before the store is opened.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    }
    ~RedirectedStore() {
        // QSettings has no getter for the earlier path, so the destructor goes back to
        // XDG_CONFIG_HOME, the folder the first test expects the store in.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           qEnvironmentVariable("XDG_CONFIG_HOME"));
    }
    // A copy would put the old path back when it dies, while the original is still meant to
    // redirect.
    RedirectedStore(const RedirectedStore&) = delete;
    RedirectedStore& operator=(const RedirectedStore&) = delete;
};

class Settings : public ::testing::Test {
protected:
    void SetUp() override { gui::settings()->clear(); }
    void TearDown() override {
        // A RedirectedStore is local to a test body and already gone here, so this clears the
        // ordinary store.
        gui::settings()->clear();
        gui::remove_translators();
        // Tests that call init_from() leave the paths inside a temporary folder that no longer
        // exists.
        gui::paths::init();
    }
};

} // namespace

TEST_F(Settings, StoreIsTheUsersKelvarisStoreInsideTheTestFolders) {
    const auto store = gui::settings();
    EXPECT_EQ(store->organizationName(), "Kelvaris");
    EXPECT_EQ(store->applicationName(), "Kelvaris");
    EXPECT_TRUE(store->fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")))
        << store->fileName().toStdString();
}

TEST_F(Settings, CurrentLanguageFollowsTheStoreAndFallsBackToTheSource) {
    EXPECT_EQ(gui::current_language(), "bs");
    EXPECT_TRUE(gui::set_language("en"));
    EXPECT_EQ(gui::current_language(), "en");
    // The result tells whether the choice was written, not whether the language is offered; the
    // fallback to "bs" happens on reading.
    EXPECT_TRUE(gui::set_language("de"));
    EXPECT_EQ(gui::current_language(), "bs");
    EXPECT_EQ(gui::settings()->value("ui/language").toString(), "de"); // stored unchanged
}

// A store that cannot be written loses the choice: the caller learns it and can tell the user.
TEST_F(Settings, ChoiceThatCannotBeKeptIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RedirectedStore redirected(dir.path());
    // With a folder at the exact path of the settings file, no file can be opened or created
    // there.
    ASSERT_TRUE(QDir().mkpath(gui::settings()->fileName())); // the store's file is a folder
    EXPECT_FALSE(gui::set_language("en"));
    EXPECT_EQ(gui::current_language(), "bs");
    const auto store = gui::settings();
    store->setValue("test/number", 1.0);
    EXPECT_FALSE(gui::commit_settings(*store));
}

TEST_F(Settings, ReadOnlyStoreFolderIsReported) {
    kelvaris::testing::ScratchMount disk(64);
    if (!disk.skip_reason().empty())
        GTEST_SKIP() << disk.skip_reason();
    // Declared after the disk and so destroyed before it: the store path leaves the mount first.
    RedirectedStore redirected(QString::fromStdString(disk.path()));
    // "en" differs from the fallback "bs", so the last check can tell a kept choice from a lost
    // one.
    ASSERT_TRUE(gui::set_language("en"));
    ASSERT_TRUE(disk.make_read_only());
    EXPECT_FALSE(gui::set_language("bs"));
    EXPECT_EQ(gui::current_language(), "en"); // the old choice stays
}

TEST_F(Settings, LanguagesAndIconsInMenuOrder) {
    const std::vector<std::pair<QString, QString>> languages = {{"bs", "Crnogorski"},
                                                                {"en", "English"}};
    EXPECT_EQ(gui::LANGUAGES(), languages);
    // Icons are checked by position, so their order must match the languages above: 0 is "bs", 1
    // is "en".
    EXPECT_EQ(gui::LANGUAGE_ICONS().at(0).second, "icon_montenegro_flag.png");
    EXPECT_EQ(gui::LANGUAGE_ICONS().at(1).second, "icon_uk_flag.png");
}

TEST_F(Settings, UnreadableValuesGiveTheDefault) {
    {
        const auto store = gui::settings();
        store->setValue("test/number", "abc");
        // Number parsers commonly accept "nan", so it needs a case of its own beside "abc".
        store->setValue("test/nan", "nan");
        store->setValue("test/list", QVariantList{1, 2});
        store->setValue("test/flag", "maybe");
        // A list holding a valid code is still not a text, so the source language is used.
        store->setValue("ui/language", QVariantList{"en"});
    }
    EXPECT_EQ(gui::setting_number("test/number", 2.5), 2.5);
    EXPECT_EQ(gui::setting_number("test/nan", 2.5), 2.5);
    EXPECT_EQ(gui::setting_number("test/absent", 2.5), 2.5);
    EXPECT_EQ(gui::setting_int("test/number", 7), 7);
    EXPECT_EQ(gui::setting_text("test/list", "x"), "x");
    EXPECT_EQ(gui::setting_bool("test/flag", true), true);
    EXPECT_EQ(gui::current_language(), "bs");
}

TEST_F(Settings, ReadableValuesAreRead) {
    {
        const auto store = gui::settings();
        // A number stored as text must read as a number too.
        store->setValue("test/number", "101325");
        store->setValue("test/int", 3);
        store->setValue("test/flag", false);
        store->setValue("test/text", "R134a");
    }
    EXPECT_EQ(gui::setting_number("test/number", 0), 101325.0);
    EXPECT_EQ(gui::setting_int("test/int", 0), 3);
    // The default is the opposite of the stored value, so falling back to it would show.
    EXPECT_EQ(gui::setting_bool("test/flag", true), false);
    EXPECT_EQ(gui::setting_text("test/text", {}), "R134a");
}

// A store damaged on disk (hand-edited, truncated) reads as absent values, never as a failure.
TEST_F(Settings, DamagedStoreFileGivesDefaults) {
    const QString file = gui::settings()->fileName();
    // Nothing guarantees that the folder exists before the store is first written, and QFile does
    // not create folders.
    QDir().mkpath(QFileInfo(file).path());
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
    raw.write("[ui]\nlanguage=@Variant(\\0\\0\\0\\x7f\\xff\\xff\nunits={broken\n[test\nnumber="
              "1e999x\n\x01\x02\xff");
    raw.close();
    EXPECT_EQ(gui::current_language(), "bs");
    EXPECT_EQ(gui::setting_number("test/number", 4.0), 4.0);
}

TEST_F(Settings, SourceLanguageInstallsOnlyTheToolkitsMontenegrinTexts) {
    EXPECT_EQ(gui::install_translators(qApp), "bs");
    const auto installed = gui::installed_translators();
    ASSERT_EQ(installed.size(), 1u); // qtbase_bs.qm from the program's folder
    EXPECT_EQ(QDir::cleanPath(installed[0]->filePath()),
              QDir(gui::paths::i18n_dir()).filePath("qtbase_bs.qm"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Otkaži");
    // With no program translator installed, translate() hands back the source text.
    EXPECT_EQ(QCoreApplication::translate("Labels", "Temperatura"), "Temperatura");
}

TEST_F(Settings, EnglishInstallsTheProgramsTranslatorThenTheToolkits) {
    ASSERT_TRUE(gui::set_language("en"));
    // A null request takes the stored choice and "en" names it. The second pass also shows that
    // installing replaces the earlier translators: two remain, not four.
    for (const QString& requested : {QString(), QString("en")}) {
        SCOPED_TRACE(requested.toStdString());
        EXPECT_EQ(gui::install_translators(qApp, requested), "en");
        const auto installed = gui::installed_translators();
        ASSERT_EQ(installed.size(), 2u); // the earlier call's translators are gone
        EXPECT_TRUE(installed[0]->filePath().endsWith("kelvaris_en.qm"));
        EXPECT_TRUE(installed[1]->filePath().endsWith("qtbase_en.qm"));
        EXPECT_EQ(QCoreApplication::translate("Labels", "Temperatura"), "Temperature");
    }
    EXPECT_EQ(gui::install_translators(qApp, ""), "en");
}

TEST_F(Settings, MissingProgramTranslationIsLeftOutSilently) {
    QTemporaryDir empty;
    gui::paths::init_from(empty.filePath("kelvaris"));
    // The result is the language in use, even when its program file is absent; the labels then
    // stay in the source language.
    EXPECT_EQ(gui::install_translators(qApp, "en"), "en");
    const auto installed = gui::installed_translators();
    // Only the toolkit's own English translation, from the toolkit's folder, if it has one.
    for (QTranslator* t : installed)
        EXPECT_FALSE(t->filePath().contains("kelvaris_"));
    EXPECT_EQ(QCoreApplication::translate("Labels", "Temperatura"), "Temperatura");
}

TEST_F(Settings, AvailableLanguagesFromTheTranslationFiles) {
    QTemporaryDir base;
    gui::paths::init_from(base.filePath("kelvaris"));
    EXPECT_EQ(gui::available_languages(), QStringList{"bs"}); // no translations folder
    ASSERT_TRUE(QDir().mkpath(gui::paths::i18n_dir()));
    // The files are empty, so names alone decide. Prefix and suffix must match in exact case, and
    // what stands between them is the code: "pt_BR" keeps its underscore, while "kelvaris_en.ts"
    // and "qtbase_bs.qm" do not count.
    for (const char* name : {"kelvaris_en.qm", "qtbase_bs.qm", "kelvaris_en.ts", "Kelvaris_en.qm",
                             "kelvaris_en.QM", "kelvaris_pt_BR.qm", "kelvaris_.qm"}) {
        QFile f(QDir(gui::paths::i18n_dir()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList codes = gui::available_languages();
    ASSERT_FALSE(codes.isEmpty());
    // The source language comes first and needs no file. The others are sorted before comparing,
    // so their order is left open.
    EXPECT_EQ(codes.takeFirst(), "bs");
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"", "en", "pt_BR"}));
}

TEST_F(Settings, BuiltTranslationsFolderOffersEnglish) {
    EXPECT_TRUE(gui::available_languages().contains("en"));
}
