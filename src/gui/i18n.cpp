/*
 * Reads and writes the per-user settings and keeps the interface language in step with the Qt
 * translators. The typed readers go through stored(), which opens a new settings object for one
 * read and turns nothing into an error. current_language() is built on them and supplies
 * install_translators() when no language is named. The list behind translators() is the one shared
 * state: install_translators() empties it through remove_translators() and fills it again.
 */
#include "gui/i18n.h"

#include "gui/paths.h"
#include "gui/settings_keys.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <algorithm>
#include <cmath>

namespace kelvaris::gui {
namespace {

// The pointers do not own anything: each translator is a child of the application object given to
// install_translators(), so the list must not be used after that object is gone.
std::vector<QTranslator*>& translators() {
    static std::vector<QTranslator*> list;
    return list;
}

// An absent key gives an invalid QVariant, which the typed readers turn into their fallback.
QVariant stored(const QString& key) {
    const auto store = settings();
    return store->value(key);
}

} // namespace

const std::vector<std::pair<QString, QString>>& LANGUAGES() {
    static const std::vector<std::pair<QString, QString>> languages = {
        {QStringLiteral("bs"), QStringLiteral("Crnogorski")},
        {QStringLiteral("en"), QStringLiteral("English")},
    };
    return languages;
}

const std::vector<std::pair<QString, QString>>& LANGUAGE_ICONS() {
    static const std::vector<std::pair<QString, QString>> icons = {
        {QStringLiteral("bs"), QStringLiteral("icon_montenegro_flag.png")},
        {QStringLiteral("en"), QStringLiteral("icon_uk_flag.png")},
    };
    return icons;
}

// QSettings can be neither copied nor moved, hence the pointer.
std::unique_ptr<QSettings> settings() {
    return std::make_unique<QSettings>(QStringLiteral("Kelvaris"), QStringLiteral("Kelvaris"));
}

QString setting_text(const QString& key, const QString& fallback) {
    const QVariant value = stored(key);
    // A stored number still passes: 5 comes back as "5".
    if (!value.isValid() || value.userType() == QMetaType::QVariantList ||
        value.userType() == QMetaType::QVariantMap || !value.canConvert<QString>())
        return fallback;
    return value.toString();
}

double setting_number(const QString& key, double fallback) {
    bool ok = false;
    const double number = stored(key).toDouble(&ok);
    // The texts "inf" and "nan" convert with ok set, so the finite check is what keeps them out.
    return ok && std::isfinite(number) ? number : fallback;
}

int setting_int(const QString& key, int fallback) {
    bool ok = false;
    // The text "12" gives 12, but "12.5" is not a whole number and gives the fallback.
    const int number = stored(key).toInt(&ok);
    return ok ? number : fallback;
}

bool setting_bool(const QString& key, bool fallback) {
    const QVariant value = stored(key);
    // A settings file hands a bool back as text, so both forms are read. " TRUE " and 1 count as
    // true, while 2 gives the fallback.
    if (value.userType() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return fallback;
}

QString current_language() {
    const QString lang = setting_text(settings_keys::LANGUAGE);
    const auto& languages = LANGUAGES();
    // The match is exact, so a stored "EN" is not known and gives SOURCE_LANGUAGE.
    const bool known = std::any_of(languages.begin(), languages.end(),
                                   [&](const auto& entry) { return entry.first == lang; });
    return known ? lang : SOURCE_LANGUAGE;
}

bool commit_settings(QSettings& store) {
    store.sync();
    return store.status() == QSettings::NoError;
}

bool set_language(const QString& lang) {
    const auto store = settings();
    // Read before the write, as a failed commit needs it to put the old state back. An invalid
    // value means the key was absent.
    const QVariant previous = store->value(settings_keys::LANGUAGE.name);
    store->setValue(settings_keys::LANGUAGE.name, lang);
    if (commit_settings(*store))
        return true;
    // Not kept: the process's memory of the store must not pretend otherwise, or the language
    // menu would show a choice the next start will not find.
    if (previous.isValid())
        store->setValue(settings_keys::LANGUAGE.name, previous);
    else
        store->remove(settings_keys::LANGUAGE.name);
    return false;
}

QString install_translators(QCoreApplication* app, const QString& requested) {
    QString lang = requested.isEmpty() ? current_language() : requested;
    // Without this, repeated calls would stack translators of several languages.
    remove_translators();

    auto install = [&](QTranslator* translator) {
        QCoreApplication::installTranslator(translator);
        translators().push_back(translator);
    };
    if (lang != SOURCE_LANGUAGE) {
        auto* own = new QTranslator(app);
        if (own->load(QStringLiteral("kelvaris_") + lang, paths::i18n_dir()))
            install(own);
        else
            delete own;
    }
    // Done for the source language too, since the toolkit's own texts are not written in it.
    auto* toolkit = new QTranslator(app);
    if (toolkit->load(QStringLiteral("qtbase_") + lang, paths::i18n_dir()) ||
        toolkit->load(QLocale(lang), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        install(toolkit);
    else
        delete toolkit;
    return lang;
}

void remove_translators() {
    // The removed translators stay owned by the application object.
    for (QTranslator* translator : translators())
        QCoreApplication::removeTranslator(translator);
    // Emptied so that a second call has nothing to remove.
    translators().clear();
}

std::vector<QTranslator*> installed_translators() { return translators(); }

QStringList available_languages() {
    QStringList codes{SOURCE_LANGUAGE};
    if (!QFileInfo(paths::i18n_dir()).isDir())
        return codes;
    // QDirIterator keeps the folder's own order (QDir::entryList would sort by name).
    QDirIterator entries(paths::i18n_dir(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                                QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        const QString name = entries.nextFileInfo().fileName();
        // The prefix has 9 characters and the suffix 3: "kelvaris_en.qm" has 14, so mid(9, 2)
        // gives "en".
        if (name.startsWith(u"kelvaris_", Qt::CaseSensitive) &&
            name.endsWith(u".qm", Qt::CaseSensitive) && name.size() >= 12)
            codes.append(name.mid(9, name.size() - 12));
    }
    return codes;
}

} // namespace kelvaris::gui
