#pragma once
// The per-user settings store and the interface language with its translators.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

class QCoreApplication;
class QSettings;
class QTranslator;

namespace kelvaris::gui {

// The language of every source text.
inline const QString SOURCE_LANGUAGE = QStringLiteral("bs");

// Language code -> display name (not translated), in menu order.
const std::vector<std::pair<QString, QString>>& LANGUAGES();
// Language code -> flag icon file name in the icon folder.
const std::vector<std::pair<QString, QString>>& LANGUAGE_ICONS();

// A new settings object on the store of organisation and application "Kelvaris", for one read
// or one group of writes; what is written reaches the store when it is released, or at once by
// commit_settings.
std::unique_ptr<QSettings> settings();

// Writes a group of settings to the store now and says whether it was kept: false when the
// store cannot be written (its file is a folder or unwritable, its folder read-only), which
// QSettings tells only through its status after sync(). A writer whose value must not be lost
// without a word checks this and tells the user. The values written stay in this process's
// memory of the store even when they were not kept.
bool commit_settings(QSettings& store);

// Typed reads of one key: a value that is absent or cannot be read as the type gives
// `fallback`, never an error.
QString setting_text(const QString& key, const QString& fallback);
double setting_number(const QString& key, double fallback);
int setting_int(const QString& key, int fallback);
bool setting_bool(const QString& key, bool fallback);

// The stored language when it is one of LANGUAGES, otherwise SOURCE_LANGUAGE.
QString current_language();
// Stores `lang` unchanged; it takes effect at the next start. False when the store could not
// keep it (see commit_settings): the stored choice then stays as it was, also for
// current_language(), and the caller (the language menu) tells the user that the new choice
// was not kept.
[[nodiscard]] bool set_language(const QString& lang);

// Removes the translators of an earlier call and installs those of `lang` (empty: the stored
// language): the program's own "kelvaris_<lang>.qm" (never for the source language), then the
// toolkit's "qtbase_<lang>.qm" from the program's folder or else from the toolkit's. A file
// that does not load is left out silently. Returns the language used.
QString install_translators(QCoreApplication* app, const QString& lang = {});
// Removes the translators that install_translators() installed.
void remove_translators();
// The translators installed now, in installation order.
std::vector<QTranslator*> installed_translators();

// The source language, then one code per "kelvaris_<code>.qm" in the translations folder, in
// the folder's listing order.
QStringList available_languages();

} // namespace kelvaris::gui
