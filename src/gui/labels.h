#pragma once
// The display vocabulary: the texts the interface shows for the language-neutral keys of the
// calculation layer. Every map is built anew at each call, in display order, translated under
// the context "Labels" by the translators installed at that moment.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvaris::gui {

// Key -> text in a fixed display order.
class TextMap {
public:
    std::vector<std::pair<QString, QString>> entries;

    // The text of `key`, or `fallback` when the map has no entry for it.
    QString value(QStringView key, const QString& fallback = {}) const;
    bool contains(QStringView key) const;
    QStringList keys() const;
    std::size_t size() const { return entries.size(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    bool operator==(const TextMap&) const = default;
};

// Fills the numbered placeholders "{0}", "{1}", ... of a text after its translation, in one
// pass, so a value that itself holds "{1}" stays as it is.
QString fill_placeholders(const QString& text, std::initializer_list<QString> values);

// A key of the calculation layer ("T", "ph", ...) as a text of the interface.
inline QString qkey(std::string_view key) {
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

// A whole number as plain digits (row counts, point numbers).
QString integer_text(long long n);

// A fluid's other names as the tooltip of its list entry ("" when it has none).
QString aliases_text(const std::vector<std::string>& aliases);

// The program's author as the build names it, in the language of the window where the
// translation knows that name (the PDF's author, the About box).
QString author_name();

// The display vocabulary's message for a calculation error code, or the code itself.
QString error_message(const std::string& code);

// How much of an outside text (a detail from a file or the library, a path, an error's trace) a
// box, the status bar or a message line shows: a few megabytes in a box froze the window for
// half a minute and made it 32,767 pixels tall. The library's own messages run to about 220
// characters and stay whole. A box wraps its text only at blanks and is at most about a
// thousand pixels wide, so a longer stretch without one goes on a line of its own.
inline constexpr qsizetype SHOWN_TEXT_CHARS = 400;
inline constexpr qsizetype SHOWN_TEXT_LINES = 10;
inline constexpr qsizetype SHOWN_RUN_CHARS = 100;

// `text` cut after SHOWN_TEXT_CHARS characters or SHOWN_TEXT_LINES lines, whichever comes
// first, and then ending in "…"; a stretch without a blank broken into lines of at most
// SHOWN_RUN_CHARS characters. Never inside a surrogate pair. A short, ordinary text comes back
// unchanged.
QString shortened(const QString& text);
// The same for a text that is not logged otherwise: when it is cut, the log gets it whole.
QString shown_detail(const QString& text);

namespace labels {

// Property key -> symbol (not translated).
TextMap SYMBOLS();
// The symbol of a property key (a key without one is its own symbol), with "′" for side "L"
// and "″" for side "V".
QString symbol(QStringView key, QStringView side = {});

TextMap property_names(); // the keys of PROPERTIES, then "R"
TextMap side_names();     // "L", "V"
TextMap phase_names();    // the keys of PHASE_KEYS
TextMap phase_short_names();
TextMap category_names(); // "" (all fluids), then the categories
TextMap pair_names();     // input pairs
TextMap table_kind_names();
TextMap diagram_names();
TextMap family_names(); // isoline families

// Messages of FluidError codes and warning codes; callers fall back to the code itself.
TextMap error_messages();
TextMap warning_messages();

// Humid air, heat carriers, comparison.
TextMap ha_symbols();
TextMap ha_names();
TextMap ha_pair_names();
TextMap process_names();
TextMap process_param_names();
TextMap chart_names();
TextMap ha_family_names();
TextMap carrier_names();
TextMap carrier_result_names();
TextMap compare_mode_names();

} // namespace labels
} // namespace kelvaris::gui
