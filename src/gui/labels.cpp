/*
 * Turns the neutral keys and codes of the calculation layer into interface text and trims outside
 * text for display. Constant tables of Entry hold each key with its source text, and build() makes
 * a TextMap from a table by asking Qt for the translation at that moment. Nothing is cached, so a
 * map fetched after a change of translators has the new language while one already held keeps the
 * old. error_message() looks into such a map, symbol() reads its table directly, and
 * shown_detail() relies on shortened().
 */
#include "gui/labels.h"

#include "core/version.h"
#include "gui/error_handler.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <span>

namespace kelvaris::gui {

// A linear search in display order, so the first of two equal keys would win. The comparison is
// case-sensitive, which the tables rely on: "v" and "V" are different keys.
QString TextMap::value(QStringView key, const QString& fallback) const {
    for (const auto& [k, text] : entries)
        if (k == key)
            return text;
    return fallback;
}

// Tells an absent key from one with an empty text, which value() with its default fallback cannot
// do.
bool TextMap::contains(QStringView key) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const auto& entry) { return entry.first == key; });
}

QStringList TextMap::keys() const {
    QStringList list;
    for (const auto& entry : entries)
        list.append(entry.first);
    return list;
}

// With the values "{1}" and "5", the text "{0} / {1}" becomes "{1} / 5". Text that is not a valid
// placeholder is copied as it stands.
QString fill_placeholders(const QString& text, std::initializer_list<QString> values) {
    // An initializer_list has no index operator, so the values are copied into a vector.
    const std::vector<QString> list(values);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'{') {
            const qsizetype close = text.indexOf(u'}', i + 1);
            bool ok = false;
            // Without a closing brace `close` is -1, so n becomes -1, ok stays false and the brace
            // is copied as ordinary text.
            const int n = close > i ? text.mid(i + 1, close - i - 1).toInt(&ok) : -1;
            // The number must name a given value and take at most three characters between the
            // braces. With two values "{2}" stays visible in the result, and so does "{0001}".
            if (ok && n >= 0 && std::size_t(n) < list.size() && close - i - 1 <= 3) {
                out += list[std::size_t(n)];
                // The loop's own step then moves past the closing brace. The inserted value went
                // straight to `out` and is not scanned again.
                i = close;
                continue;
            }
        }
        // After a brace that opens no placeholder the scan goes on with the very next character,
        // so "{{0}" gives "{" followed by the first value.
        out += text[i];
    }
    return out;
}

QString aliases_text(const std::vector<std::string>& aliases) {
    QStringList names;
    for (const std::string& alias : aliases)
        names << QString::fromStdString(alias);
    return names.join(QStringLiteral(", "));
}

QString integer_text(long long n) {
    // The longest value, -9223372036854775808, has 20 characters, so 24 are enough and the
    // conversion cannot run out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    // to_chars writes no terminating zero, so the length comes from the end pointer. It also
    // ignores the locale: 12345 gives "12345" without a group separator.
    return QString::fromLatin1(digits, end - digits);
}

QString error_message(const std::string& code) {
    const QString key = QString::fromStdString(code);
    // The key is passed a second time as the fallback, so a code without an entry is shown as
    // itself instead of as an empty message.
    return labels::error_messages().value(key, key);
}

namespace {

// A line break in every stretch without a blank after each `run` characters.
QString with_run_breaks(const QString& text, qsizetype run) {
    QString out;
    // Room for the text and one break per `run` characters. `run` is a divisor here and must not
    // be zero.
    out.reserve(text.size() + text.size() / run);
    // Counts the UTF-16 units since the last blank or inserted break.
    qsizetype stretch = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSpace()) {
            // Line breaks already in the text count as blanks too, so they start a new stretch.
            stretch = 0;
        } else if (stretch >= run && !text[i].isLowSurrogate()) {
            // The break goes before the character that would exceed the run: with a run of 100,
            // 250 letters become lines of 100, 100 and 50, and exactly 100 letters get no break.
            // When that character is the second half of a surrogate pair, the break waits one
            // step, which makes the line one unit longer but keeps the pair together.
            out += u'\n';
            stretch = 0;
        }
        out += text[i];
        if (!text[i].isSpace())
            ++stretch;
    }
    return out;
}

} // namespace

QString shortened(const QString& text) {
    // `end` is the cut position in the original text. The steps below can only move it towards the
    // start.
    qsizetype end = std::min(text.size(), SHOWN_TEXT_CHARS);
    // The count starts at 1 for the first line, so with a limit of 10 the tenth line break raises
    // it to 11 and sets the cut. `end` then equals i, which ends the loop and leaves that line
    // break out of the shown text.
    for (qsizetype i = 0, lines = 1; i < end; ++i)
        if (text[i] == u'\n' && ++lines > SHOWN_TEXT_LINES)
            end = i;
    // A cut between the two halves of a surrogate pair would leave a broken character, so the
    // first half is dropped as well. The size check comes first because text[end] does not exist
    // when nothing is cut.
    if (end < text.size() && end > 0 && text[end].isLowSurrogate())
        --end;
    // The breaks are added after the cut, so they count towards neither limit: 400 characters
    // without a blank get 3 breaks and stay whole.
    QString shown = with_run_breaks(text.first(end), SHOWN_RUN_CHARS);
    // Compares with the original length, so inserted breaks alone do not bring the ellipsis.
    if (end < text.size())
        shown += QChar(0x2026);
    return shown;
}

QString author_name() {
    // The name the build gives by default, for the translation file.
    static_cast<void>(QT_TRANSLATE_NOOP("Labels", "Kelvaris tim"));
    // Looks the name up at run time. A build with another name, for which the translation file has
    // no entry, gets that name back unchanged.
    return QCoreApplication::translate("Labels", core::AUTHOR);
}

QString shown_detail(const QString& text) {
    QString shown = shortened(text);
    // Inserted line breaks also make the two differ, so a text with one very long stretch is
    // logged even when nothing was cut from it. The log gets the original without those breaks.
    if (shown != text)
        log_entry(QStringLiteral("INFO"), QStringLiteral("Shown shortened; in full: ") + text);
    return shown;
}

namespace labels {
namespace {

// `translated` false: the text is the same in every language and is never looked up.
struct Entry {
    // Has to be unique only within its own table: the same key can stand for something else in
    // another one.
    const char* key;
    // Also the lookup key for the translation, so a changed wording no longer finds its old entry
    // in the translation files and is shown untranslated until they are updated.
    const char* source;
    // Entries with only two values are therefore translated; a text that must stay the same has to
    // say false.
    bool translated = true;
};

// Keeps the order of the table, which is the display order. The span takes tables of any length. A
// text without a translation comes out as its source text, so a missing translation file leaves no
// gaps.
TextMap build(std::span<const Entry> table) {
    TextMap map;
    map.entries.reserve(table.size());
    for (const Entry& e : table)
        map.entries.emplace_back(QString::fromUtf8(e.key),
                                 e.translated ? QCoreApplication::translate("Labels", e.source)
                                              : QString::fromUtf8(e.source));
    return map;
}

// Read by both SYMBOLS() and symbol(). The key is often not the symbol: "W" gives "c" and "Q"
// gives "x". Only "v" is a lower-case key.
constexpr Entry SYMBOL_TABLE[] = {
    {"T", "T", false},    {"P", "p", false}, {"D", "ρ", false}, {"v", "v", false},
    {"H", "h", false},    {"S", "s", false}, {"U", "u", false}, {"CP", "cp", false},
    {"CV", "cv", false},  {"K", "κ", false}, {"W", "c", false}, {"MU", "μ", false},
    {"NU", "ν", false},   {"L", "λ", false}, {"A", "a", false}, {"PR", "Pr", false},
    {"BETA", "β", false}, {"Z", "Z", false}, {"Q", "x", false}, {"SIGMA", "σ", false},
    {"R", "r", false},
};

// QT_TRANSLATE_NOOP only marks a text for the translation tools and leaves it unchanged; the
// lookup happens in build(). The context "Labels" must be the same in both places or the
// translation is not found. The keys and their order match SYMBOL_TABLE.
constexpr Entry PROPERTY_TABLE[] = {
    {"T", QT_TRANSLATE_NOOP("Labels", "Temperatura")},
    {"P", QT_TRANSLATE_NOOP("Labels", "Pritisak")},
    {"D", QT_TRANSLATE_NOOP("Labels", "Gustina")},
    {"v", QT_TRANSLATE_NOOP("Labels", "Specifična zapremina")},
    {"H", QT_TRANSLATE_NOOP("Labels", "Specifična entalpija")},
    {"S", QT_TRANSLATE_NOOP("Labels", "Specifična entropija")},
    {"U", QT_TRANSLATE_NOOP("Labels", "Specifična unutrašnja energija")},
    {"CP", QT_TRANSLATE_NOOP("Labels", "Specifični toplotni kapacitet (p = const)")},
    {"CV", QT_TRANSLATE_NOOP("Labels", "Specifični toplotni kapacitet (v = const)")},
    {"K", QT_TRANSLATE_NOOP("Labels", "Odnos specifičnih toplota cp/cv")},
    {"W", QT_TRANSLATE_NOOP("Labels", "Brzina zvuka")},
    {"MU", QT_TRANSLATE_NOOP("Labels", "Dinamička viskoznost")},
    {"NU", QT_TRANSLATE_NOOP("Labels", "Kinematska viskoznost")},
    {"L", QT_TRANSLATE_NOOP("Labels", "Toplotna provodljivost")},
    {"A", QT_TRANSLATE_NOOP("Labels", "Temperaturna provodljivost")},
    {"PR", QT_TRANSLATE_NOOP("Labels", "Prandtlov broj")},
    {"BETA", QT_TRANSLATE_NOOP("Labels", "Koeficijent zapreminskog širenja")},
    {"Z", QT_TRANSLATE_NOOP("Labels", "Faktor kompresibilnosti")},
    {"Q", QT_TRANSLATE_NOOP("Labels", "Sadržaj pare")},
    {"SIGMA", QT_TRANSLATE_NOOP("Labels", "Površinski napon")},
    {"R", QT_TRANSLATE_NOOP("Labels", "Toplota isparavanja")},
};

// The same two letters that symbol() takes as its side. "L" here is the boiling liquid, whereas in
// PROPERTY_TABLE it is the thermal conductivity.
constexpr Entry SIDE_TABLE[] = {
    {"L", QT_TRANSLATE_NOOP("Labels", "ključala tečnost")},
    {"V", QT_TRANSLATE_NOOP("Labels", "suva para")},
};

// Has the same ten keys in the same order as PHASE_SHORT_TABLE, so a new phase needs an entry in
// both to have a long and a short name.
constexpr Entry PHASE_TABLE[] = {
    {"liquid", QT_TRANSLATE_NOOP("Labels", "Tečnost")},
    {"gas", QT_TRANSLATE_NOOP("Labels", "Pregrijana para / gas")},
    {"twophase", QT_TRANSLATE_NOOP("Labels", "Vlažna para (dvofazno područje)")},
    {"saturated_liquid", QT_TRANSLATE_NOOP("Labels", "Ključala tečnost (x = 0)")},
    {"saturated_vapor", QT_TRANSLATE_NOOP("Labels", "Suva zasićena para (x = 1)")},
    {"supercritical", QT_TRANSLATE_NOOP("Labels", "Natkritično stanje")},
    {"supercritical_gas", QT_TRANSLATE_NOOP("Labels", "Natkritični gas")},
    {"supercritical_liquid", QT_TRANSLATE_NOOP("Labels", "Natkritična tečnost")},
    {"critical_point", QT_TRANSLATE_NOOP("Labels", "Kritična tačka")},
    {"unknown", QT_TRANSLATE_NOOP("Labels", "Nepoznato")},
};

// Shorter wordings for the phases. The saturated states are given by their vapour content alone, x
// = 0 for liquid and x = 1 for vapour.
constexpr Entry PHASE_SHORT_TABLE[] = {
    {"liquid", QT_TRANSLATE_NOOP("Labels", "tečnost")},
    {"gas", QT_TRANSLATE_NOOP("Labels", "para/gas")},
    {"twophase", QT_TRANSLATE_NOOP("Labels", "vlažna para")},
    {"saturated_liquid", QT_TRANSLATE_NOOP("Labels", "x = 0")},
    {"saturated_vapor", QT_TRANSLATE_NOOP("Labels", "x = 1")},
    {"supercritical", QT_TRANSLATE_NOOP("Labels", "natkritično")},
    {"supercritical_gas", QT_TRANSLATE_NOOP("Labels", "natkrit. gas")},
    {"supercritical_liquid", QT_TRANSLATE_NOOP("Labels", "natkrit. tečnost")},
    {"critical_point", QT_TRANSLATE_NOOP("Labels", "kritična tačka")},
    {"unknown", "–", false}, // the mark of a missing value in every language
};

// The keys are fluid groups: "gas" here means technical gases, not the phase of the same key in
// PHASE_TABLE.
constexpr Entry CATEGORY_TABLE[] = {
    {"", QT_TRANSLATE_NOOP("Labels", "Svi fluidi")},
    {"water", QT_TRANSLATE_NOOP("Labels", "Voda i vodena para")},
    {"refrigerant", QT_TRANSLATE_NOOP("Labels", "Rashladni fluidi")},
    {"hydrocarbon", QT_TRANSLATE_NOOP("Labels", "Ugljovodonici")},
    {"gas", QT_TRANSLATE_NOOP("Labels", "Tehnički gasovi")},
    {"other", QT_TRANSLATE_NOOP("Labels", "Ostali čisti fluidi")},
    {"incomp_pure", QT_TRANSLATE_NOOP("Labels", "Nestišljive tečnosti (ulja, nosioci toplote)")},
    {"incomp_solution", QT_TRANSLATE_NOOP("Labels", "Vodeni rastvori (glikoli, rasoline)")},
};

// Each key joins the property keys of the two inputs, so "TD" is temperature and density. The
// symbols are written into the texts and do not come from SYMBOL_TABLE, so a changed symbol has to
// be changed here too.
constexpr Entry PAIR_TABLE[] = {
    {"PT", QT_TRANSLATE_NOOP("Labels", "Pritisak p i temperatura T")},
    {"PH", QT_TRANSLATE_NOOP("Labels", "Pritisak p i entalpija h")},
    {"PS", QT_TRANSLATE_NOOP("Labels", "Pritisak p i entropija s")},
    {"PQ", QT_TRANSLATE_NOOP("Labels", "Pritisak p i sadržaj pare x")},
    {"TQ", QT_TRANSLATE_NOOP("Labels", "Temperatura T i sadržaj pare x")},
    {"TD", QT_TRANSLATE_NOOP("Labels", "Temperatura T i gustina ρ")},
    {"PD", QT_TRANSLATE_NOOP("Labels", "Pritisak p i gustina ρ")},
    {"HS", QT_TRANSLATE_NOOP("Labels", "Entalpija h i entropija s")},
    {"TS", QT_TRANSLATE_NOOP("Labels", "Temperatura T i entropija s")},
};

// "isobar" is also a key of COMPARE_MODE_TABLE, with another text.
constexpr Entry TABLE_KIND_TABLE[] = {
    {"sat_T", QT_TRANSLATE_NOOP("Labels", "Zasićenje — po temperaturi")},
    {"sat_P", QT_TRANSLATE_NOOP("Labels", "Zasićenje — po pritisku")},
    {"isobar", QT_TRANSLATE_NOOP("Labels", "Izobara (promjenljiva temperatura)")},
    {"isotherm", QT_TRANSLATE_NOOP("Labels", "Izoterma (promjenljiv pritisak)")},
};

// These keys are lower case, so "pt" is a diagram while "PT" in PAIR_TABLE is an input pair.
constexpr Entry DIAGRAM_TABLE[] = {
    {"ph", QT_TRANSLATE_NOOP("Labels", "p–h dijagram (log p)")},
    {"ts", QT_TRANSLATE_NOOP("Labels", "T–s dijagram")},
    {"hs", QT_TRANSLATE_NOOP("Labels", "h–s dijagram (Mollier)")},
    {"pv", QT_TRANSLATE_NOOP("Labels", "p–v dijagram")},
    {"pt", QT_TRANSLATE_NOOP("Labels", "p–T fazni dijagram")},
    {"prop_t", QT_TRANSLATE_NOOP("Labels", "Svojstvo u funkciji temperature")},
};

// The key names the quantity that stays constant along the line: "T" gives the isotherms and "H"
// the isenthalps.
constexpr Entry FAMILY_TABLE[] = {
    {"T", QT_TRANSLATE_NOOP("Labels", "Izoterme")},
    {"P", QT_TRANSLATE_NOOP("Labels", "Izobare")},
    {"H", QT_TRANSLATE_NOOP("Labels", "Izentalpe")},
    {"S", QT_TRANSLATE_NOOP("Labels", "Izentrope")},
    {"Q", QT_TRANSLATE_NOOP("Labels", "Sadržaj pare")},
    {"D", QT_TRANSLATE_NOOP("Labels", "Linije kons. gustine")},
};

// clang-format off
constexpr Entry ERROR_TABLE[] = {
    {"invalid_input",
     QT_TRANSLATE_NOOP("Labels", "Unesene vrijednosti nisu ispravne (temperatura, pritisak i gustina moraju biti pozitivni).")},
    {"quality_range", QT_TRANSLATE_NOOP("Labels", "Sadržaj pare x mora biti između 0 i 1.")},
    {"out_of_range",
     QT_TRANSLATE_NOOP("Labels", "Stanje nije moguće izračunati — zadate vrijednosti su van opsega važenja jednačine stanja ili ne opisuju realno stanje fluida.")},
    {"pair_not_supported",
     QT_TRANSLATE_NOOP("Labels", "Ovaj par ulaznih veličina nije podržan za izabrani fluid.")},
    {"bad_range",
     QT_TRANSLATE_NOOP("Labels", "Opseg nije ispravan (provjeri početak, kraj i korak).")},
    {"too_many_rows",
     QT_TRANSLATE_NOOP("Labels", "Tabela bi imala previše redova — povećaj korak.")},
    {"no_saturation",
     QT_TRANSLATE_NOOP("Labels", "U zadatom opsegu nema stanja zasićenja (provjeri trojnu i kritičnu tačku fluida).")},
    {"table_not_supported",
     QT_TRANSLATE_NOOP("Labels", "Ova vrsta tabele nije dostupna za izabrani fluid.")},
    {"diagram_not_supported",
     QT_TRANSLATE_NOOP("Labels", "Ova vrsta dijagrama nije dostupna za izabrani fluid.")},
    {"coolprop", QT_TRANSLATE_NOOP("Labels", "Greška u biblioteci CoolProp.")},
    {"rh_range", QT_TRANSLATE_NOOP("Labels", "Relativna vlažnost mora biti između 0 i 100 %.")},
    {"supersaturated",
     QT_TRANSLATE_NOOP("Labels", "Sadržaj vlage je veći od sadržaja pri zasićenju (stanje je u području magle).")},
    {"condensation",
     QT_TRANSLATE_NOOP("Labels", "Izlazna temperatura je ispod tačke rose — koristi proces „Hlađenje sa odvlaživanjem“.")},
    {"coil_temperatures",
     QT_TRANSLATE_NOOP("Labels", "Mora važiti: temperatura površine hladnjaka < izlazna temperatura < ulazna temperatura.")},
    {"project_invalid", QT_TRANSLATE_NOOP("Labels", "Fajl nije ispravan Kelvaris projekat.")},
    {"project_newer",
     QT_TRANSLATE_NOOP("Labels", "Projekat je snimljen novijom verzijom programa — instalirajte noviju verziju Kelvaris-a.")},
    {"carrier_frozen",
     QT_TRANSLATE_NOOP("Labels", "Temperatura je ispod tačke mržnjenja nosioca toplote — povećaj koncentraciju glikola (vidi desni dio).")},
    {"zero_dt", QT_TRANSLATE_NOOP("Labels", "Temperature polaza i povrata moraju biti različite.")},
    {"freeze_unreachable",
     QT_TRANSLATE_NOOP("Labels", "Ni najveća koncentracija u modelu (60 %) ne daje traženu zaštitu od smrzavanja.")},
    {"unknown_carrier", QT_TRANSLATE_NOOP("Labels", "Nepoznat nosilac toplote.")},
    {"bad_compare",
     QT_TRANSLATE_NOOP("Labels", "Izabrano svojstvo nije dostupno u ovom režimu poređenja.")},
    {"rh_target",
     QT_TRANSLATE_NOOP("Labels", "Izlazna relativna vlažnost mora biti veća od ulazne i najviše 100 %.")},
};
// clang-format on

// clang-format off
constexpr Entry WARNING_TABLE[] = {
    {"T_below_min",
     QT_TRANSLATE_NOOP("Labels", "Temperatura je ispod donje granice važenja jednačine stanja — rezultat je ekstrapolacija.")},
    {"T_above_max",
     QT_TRANSLATE_NOOP("Labels", "Temperatura je iznad gornje granice važenja jednačine stanja — rezultat je ekstrapolacija.")},
    {"P_above_max",
     QT_TRANSLATE_NOOP("Labels", "Pritisak je iznad gornje granice važenja jednačine stanja — rezultat je ekstrapolacija.")},
    {"below_freezing",
     QT_TRANSLATE_NOOP("Labels", "Temperatura je ispod tačke mržnjenja rastvora.")},
    {"fog",
     QT_TRANSLATE_NOOP("Labels", "Stanje je u području magle (presićen vazduh) — dio vlage je u obliku kapljica.")},
    {"boiling",
     QT_TRANSLATE_NOOP("Labels", "Voda ključa pri zadatom pritisku i temperaturi — povećaj pritisak u sistemu.")},
    {"below_zero", QT_TRANSLATE_NOOP("Labels", "Ispod 0 °C zasićenje se računa u odnosu na led.")},
};
// clang-format on

constexpr Entry HA_SYMBOL_TABLE[] = {
    {"T", "t", false},
    {"TWB", QT_TRANSLATE_NOOP("Labels", "t_vt")},
    {"TDP", QT_TRANSLATE_NOOP("Labels", "t_r")},
    {"RH", "φ", false},
    {"W", "x", false},
    {"WS", "x_s", false},
    {"H", "h", false},
    {"V", "v", false},
    {"D", "ρ", false},
    {"CP", "c_p", false},
    {"PW", "p_w", false},
    {"K", "λ", false},
    {"MU", "μ", false},
};

// Humid air has its own meanings for some keys: "W" is the moisture content here but the speed of
// sound in PROPERTY_TABLE. "CP", "K" and "MU" have a symbol in HA_SYMBOL_TABLE but no name here,
// so a lookup of them gives the fallback.
constexpr Entry HA_NAME_TABLE[] = {
    {"T", QT_TRANSLATE_NOOP("Labels", "Temperatura")},
    {"TWB", QT_TRANSLATE_NOOP("Labels", "Temperatura vlažnog termometra")},
    {"TDP", QT_TRANSLATE_NOOP("Labels", "Temperatura tačke rose")},
    {"RH", QT_TRANSLATE_NOOP("Labels", "Relativna vlažnost")},
    {"W", QT_TRANSLATE_NOOP("Labels", "Sadržaj vlage")},
    {"WS", QT_TRANSLATE_NOOP("Labels", "Sadržaj vlage pri zasićenju")},
    {"H", QT_TRANSLATE_NOOP("Labels", "Entalpija h₁₊ₓ")},
    {"V", QT_TRANSLATE_NOOP("Labels", "Specifična zapremina v₁₊ₓ")},
    {"D", QT_TRANSLATE_NOOP("Labels", "Gustina")},
    {"PW", QT_TRANSLATE_NOOP("Labels", "Parcijalni pritisak pare")},
};

// Two humid air keys joined by an underscore, unlike the keys of PAIR_TABLE, which have no
// separator.
constexpr Entry HA_PAIR_TABLE[] = {
    {"T_RH", QT_TRANSLATE_NOOP("Labels", "Temperatura t i relativna vlažnost φ")},
    {"T_W", QT_TRANSLATE_NOOP("Labels", "Temperatura t i sadržaj vlage x")},
    {"T_TWB", QT_TRANSLATE_NOOP("Labels", "Temperatura t i vlažni termometar t_vt")},
    {"T_TDP", QT_TRANSLATE_NOOP("Labels", "Temperatura t i tačka rose t_r")},
    {"T_H", QT_TRANSLATE_NOOP("Labels", "Temperatura t i entalpija h")},
    {"H_W", QT_TRANSLATE_NOOP("Labels", "Entalpija h i sadržaj vlage x")},
    {"H_RH", QT_TRANSLATE_NOOP("Labels", "Entalpija h i relativna vlažnost φ")},
};

// "heat" covers cooling as well, as long as the moisture content stays constant. Cooling that
// removes water is "cool_dehum".
constexpr Entry PROCESS_TABLE[] = {
    {"heat", QT_TRANSLATE_NOOP("Labels", "Grijanje / hlađenje (x = const)")},
    {"cool_dehum", QT_TRANSLATE_NOOP("Labels", "Hlađenje sa odvlaživanjem")},
    {"mix", QT_TRANSLATE_NOOP("Labels", "Miješanje dvije struje")},
    {"adiabatic", QT_TRANSLATE_NOOP("Labels", "Adijabatsko ovlaživanje (voda)")},
    {"steam", QT_TRANSLATE_NOOP("Labels", "Ovlaživanje parom")},
};

// The colon belongs to the text, so it is part of what gets translated. "TS" is the surface
// temperature of the cooler here, not the temperature and entropy pair of PAIR_TABLE.
constexpr Entry PROCESS_PARAM_TABLE[] = {
    {"T2", QT_TRANSLATE_NOOP("Labels", "Izlazna temperatura t₂:")},
    {"TS", QT_TRANSLATE_NOOP("Labels", "Temp. površine hladnjaka:")},
    {"RH2", QT_TRANSLATE_NOOP("Labels", "Izlazna vlažnost φ₂:")},
    {"TW", QT_TRANSLATE_NOOP("Labels", "Temperatura vode:")},
    {"TSTEAM", QT_TRANSLATE_NOOP("Labels", "Temperatura pare:")},
};

constexpr Entry CHART_TABLE[] = {
    {"mollier", QT_TRANSLATE_NOOP("Labels", "Mollier h–x dijagram")},
    {"psychro", QT_TRANSLATE_NOOP("Labels", "Psihrometrijski dijagram (ASHRAE)")},
};

// Shares its keys with HA_NAME_TABLE but words them for lines on a chart, so "T" gives the
// isotherms instead of the temperature.
constexpr Entry HA_FAMILY_TABLE[] = {
    {"RH", QT_TRANSLATE_NOOP("Labels", "Relativna vlažnost φ")},
    {"T", QT_TRANSLATE_NOOP("Labels", "Izoterme t")},
    {"H", QT_TRANSLATE_NOOP("Labels", "Entalpija h")},
    {"V", QT_TRANSLATE_NOOP("Labels", "Specifična zapremina v")},
    {"TWB", QT_TRANSLATE_NOOP("Labels", "Vlažni termometar t_vt")},
};

// "water" is the plain liquid carrier here, while the same key in CATEGORY_TABLE names a group
// that includes steam.
constexpr Entry CARRIER_TABLE[] = {
    {"water", QT_TRANSLATE_NOOP("Labels", "Voda")},
    {"MEG", QT_TRANSLATE_NOOP("Labels", "Monoetilen glikol (MEG) — vodeni rastvor")},
    {"MPG", QT_TRANSLATE_NOOP("Labels", "Monopropilen glikol (MPG) — vodeni rastvor")},
};

// These keys mix upper and lower case, and "Q" is the heat output here, not the vapour content.
// "cp" is the mean value over the temperature difference, Δh/Δt. The volume flow has three entries
// because it is given at the mean, supply and return temperatures.
constexpr Entry CARRIER_RESULT_TABLE[] = {
    {"T_mean", QT_TRANSLATE_NOOP("Labels", "Srednja temperatura")},
    {"dT", QT_TRANSLATE_NOOP("Labels", "Temperaturna razlika Δt")},
    {"rho", QT_TRANSLATE_NOOP("Labels", "Gustina ρ")},
    {"cp", QT_TRANSLATE_NOOP("Labels", "Srednji c_p = Δh/Δt")},
    {"mu", QT_TRANSLATE_NOOP("Labels", "Dinamička viskoznost μ")},
    {"nu", QT_TRANSLATE_NOOP("Labels", "Kinematska viskoznost ν")},
    {"lambda", QT_TRANSLATE_NOOP("Labels", "Toplotna provodljivost λ")},
    {"Pr", QT_TRANSLATE_NOOP("Labels", "Prandtlov broj")},
    {"Q", QT_TRANSLATE_NOOP("Labels", "Efekat Q")},
    {"m", QT_TRANSLATE_NOOP("Labels", "Maseni protok ṁ")},
    {"V", QT_TRANSLATE_NOOP("Labels", "Zapreminski protok V̇ (srednja t)")},
    {"V_supply", QT_TRANSLATE_NOOP("Labels", "Zapreminski protok V̇ u polazu")},
    {"V_return", QT_TRANSLATE_NOOP("Labels", "Zapreminski protok V̇ u povratu")},
    {"w", QT_TRANSLATE_NOOP("Labels", "Brzina strujanja w")},
    {"Re", QT_TRANSLATE_NOOP("Labels", "Reynoldsov broj Re")},
};

// "sat_liquid" and "sat_vapor" are separate keys from "saturated_liquid" and "saturated_vapor" in
// PHASE_TABLE and cannot be looked up there.
constexpr Entry COMPARE_MODE_TABLE[] = {
    {"sat_liquid", QT_TRANSLATE_NOOP("Labels", "Linija zasićenja — ključala tečnost (x = 0)")},
    {"sat_vapor", QT_TRANSLATE_NOOP("Labels", "Linija zasićenja — suva para (x = 1)")},
    {"isobar", QT_TRANSLATE_NOOP("Labels", "Pri zadatom pritisku (izobara)")},
};

} // namespace

// Every entry of this table is marked as not translated, so the result is the same in each
// language.
TextMap SYMBOLS() { return build(SYMBOL_TABLE); }

// Searches the table itself, which spares building a whole map for one symbol. For example, "D"
// with side "L" gives "ρ′", and "T" without a side gives "T".
QString symbol(QStringView key, QStringView side) {
    QString text = key.toString();
    for (const Entry& e : SYMBOL_TABLE)
        if (key == QString::fromUtf8(e.key)) {
            text = QString::fromUtf8(e.source);
            break;
        }
    // The mark is also added to a key that has no symbol: "X" with side "V" gives "X″". Any other
    // side adds nothing.
    if (side == u"L")
        text += QChar(0x2032);
    else if (side == u"V")
        text += QChar(0x2033);
    return text;
}

// Each of these functions translates its whole table at every call, so a caller with many lookups
// does better to keep the map for the length of its loop.
TextMap property_names() { return build(PROPERTY_TABLE); }
TextMap side_names() { return build(SIDE_TABLE); }
TextMap phase_names() { return build(PHASE_TABLE); }
TextMap phase_short_names() { return build(PHASE_SHORT_TABLE); }
TextMap category_names() { return build(CATEGORY_TABLE); }
TextMap pair_names() { return build(PAIR_TABLE); }
TextMap table_kind_names() { return build(TABLE_KIND_TABLE); }
TextMap diagram_names() { return build(DIAGRAM_TABLE); }
TextMap family_names() { return build(FAMILY_TABLE); }
// error_message() is the short way to a single text of this map and already handles unknown codes.
TextMap error_messages() { return build(ERROR_TABLE); }
// Warnings have no counterpart to error_message(), so a caller passes the code as the fallback of
// value() to show an unknown one.
TextMap warning_messages() { return build(WARNING_TABLE); }
// Unlike SYMBOLS(), this map depends on the language: the wet-bulb and dew point symbols are
// translated because their subscripts abbreviate words.
TextMap ha_symbols() { return build(HA_SYMBOL_TABLE); }
TextMap ha_names() { return build(HA_NAME_TABLE); }
TextMap ha_pair_names() { return build(HA_PAIR_TABLE); }
TextMap process_names() { return build(PROCESS_TABLE); }
TextMap process_param_names() { return build(PROCESS_PARAM_TABLE); }
TextMap chart_names() { return build(CHART_TABLE); }
TextMap ha_family_names() { return build(HA_FAMILY_TABLE); }
TextMap carrier_names() { return build(CARRIER_TABLE); }
TextMap carrier_result_names() { return build(CARRIER_RESULT_TABLE); }
TextMap compare_mode_names() { return build(COMPARE_MODE_TABLE); }

} // namespace labels
} // namespace kelvaris::gui
