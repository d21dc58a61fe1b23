/*
 * Checks the interface's label maps and text helpers against the calculation layer's key lists,
 * pinned wording and the English translation file. Each map is built anew by a function call, so
 * its texts follow the translators installed at that moment. The plain tests expect source texts
 * and therefore need no program translator left installed, while the English fixture installs one
 * for each of its tests. Keys are mostly compared as ordered lists, so moving an entry fails just
 * as removing one does.
 */
#include "gui/labels.h"

#include "core/fluids.h"
#include "core/humid_air/process.h"
#include "core/properties.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include "gui/paths.h"

namespace labels = kelvaris::gui::labels;
using kelvaris::gui::TextMap;

namespace {

// Takes keys that offer data() and size(). The length is passed on because such a key need not end
// in a null character.
QStringList keys_of(const auto& range) {
    QStringList keys;
    for (const auto& key : range)
        keys.append(QString::fromUtf8(key.data(), qsizetype(key.size())));
    return keys;
}

// The whole vocabulary, for checks that hold for every map.
const std::vector<std::pair<const char*, TextMap (*)()>> ALL_MAPS = {
    {"property_names", labels::property_names},
    {"side_names", labels::side_names},
    {"phase_names", labels::phase_names},
    {"phase_short_names", labels::phase_short_names},
    {"category_names", labels::category_names},
    {"pair_names", labels::pair_names},
    {"table_kind_names", labels::table_kind_names},
    {"diagram_names", labels::diagram_names},
    {"family_names", labels::family_names},
    {"error_messages", labels::error_messages},
    {"warning_messages", labels::warning_messages},
    {"ha_symbols", labels::ha_symbols},
    {"ha_names", labels::ha_names},
    {"ha_pair_names", labels::ha_pair_names},
    {"process_names", labels::process_names},
    {"process_param_names", labels::process_param_names},
    {"chart_names", labels::chart_names},
    {"ha_family_names", labels::ha_family_names},
    {"carrier_names", labels::carrier_names},
    {"carrier_result_names", labels::carrier_result_names},
    {"compare_mode_names", labels::compare_mode_names},
};

// The English translation for the duration of a test.
class English : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on with source
        // texts by mistake.
        ASSERT_TRUE(
            translator_.load(QDir(kelvaris::gui::paths::i18n_dir()).filePath("kelvaris_en.qm")));
        QCoreApplication::installTranslator(&translator_);
    }
    // The application keeps only a pointer to the translator, so it is taken out while the member
    // is still alive.
    void TearDown() override { QCoreApplication::removeTranslator(&translator_); }
    QTranslator translator_;
};

} // namespace

TEST(Labels, SymbolsWithSideMarks) {
    struct Case {
        const char* key;
        // "L" adds one prime and "V" a double prime, so P with L gives p′. Another side such as
        // "X" adds nothing, and an unknown key such as "XY" stands for itself.
        const char* side;
        QString expected;
    };
    // clang-format off
    const Case cases[] = {
        {"P", "L", QString("p") + QChar(0x2032)}, {"H", "V", QString("h") + QChar(0x2033)},
        {"Q", "", "x"},                           {"R", "L", QString("r") + QChar(0x2032)},
        {"XY", "V", QString("XY") + QChar(0x2033)}, {"XY", "", "XY"},
        {"T", "", "T"},                           {"T", "X", "T"},
        {"D", "", QString(QChar(0x03C1))},        {"MU", "", QString(QChar(0x03BC))},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "/" + c.side);
        EXPECT_EQ(labels::symbol(QString(c.key), QString(c.side)), c.expected);
    }
}

TEST(Labels, PropertyMapsFollowThePropertyVocabularyThenR) {
    QStringList expected;
    // The expected order comes from the core's own list, so a property added there must be added
    // to both maps at the same place, before "R".
    for (const auto& def : kelvaris::core::PROPERTIES)
        expected.append(QString::fromUtf8(def.key.data(), qsizetype(def.key.size())));
    expected.append("R");
    EXPECT_EQ(labels::property_names().keys(), expected);
    EXPECT_EQ(labels::SYMBOLS().keys(), expected);
    // Twenty properties and "R". This count is fixed by hand and changes with the core list.
    EXPECT_EQ(labels::property_names().size(), 21u);
}

TEST(Labels, KeySetsMatchTheCalculationLayerInDisplayOrder) {
    QStringList processes;
    for (const auto& kind : kelvaris::core::humid_air::PROCESSES) {
        processes.append(kelvaris::gui::qkey(kind.type));
        // Parameters are checked for presence only; neither their order nor extra entries in the
        // map matter here.
        for (const auto& p : kind.parameters())
            EXPECT_TRUE(labels::process_param_names().contains(kelvaris::gui::qkey(p.key)))
                << p.key;
    }
    EXPECT_EQ(labels::process_names().keys(), processes);
    QStringList pairs;
    for (const auto& pair : kelvaris::core::INPUT_PAIRS)
        pairs.append(QString::fromUtf8(pair.code.data(), qsizetype(pair.code.size())));
    EXPECT_EQ(labels::pair_names().keys(), pairs);

    const QStringList phases = keys_of(kelvaris::core::PHASE_KEYS);
    QStringList shown = labels::phase_names().keys();
    // The display order may differ from the core's, so equal sizes and the presence of each core
    // key stand in for a list comparison. The order itself is pinned further down.
    EXPECT_EQ(shown.size(), phases.size());
    for (const QString& phase : phases)
        EXPECT_TRUE(shown.contains(phase)) << phase.toStdString();
    // Long and short phase names must list the same keys in the same order.
    EXPECT_EQ(labels::phase_short_names().keys(), shown);
    EXPECT_EQ(shown, (QStringList{"liquid", "gas", "twophase", "saturated_liquid",
                                  "saturated_vapor", "supercritical", "supercritical_gas",
                                  "supercritical_liquid", "critical_point", "unknown"}));

    QStringList categories{""};
    for (const std::string& c : kelvaris::core::CATEGORIES)
        categories.append(QString::fromStdString(c));
    // One entry of the map's own leads, then the core's categories follow in their order.
    EXPECT_EQ(labels::category_names().keys(), categories);

    // The remaining key lists are written out here rather than taken from the core, so a new table
    // kind, diagram or family has to be added by hand.
    EXPECT_EQ(labels::table_kind_names().keys(),
              (QStringList{"sat_T", "sat_P", "isobar", "isotherm"}));
    EXPECT_EQ(labels::diagram_names().keys(),
              (QStringList{"ph", "ts", "hs", "pv", "pt", "prop_t"}));
    EXPECT_EQ(labels::family_names().keys(), (QStringList{"T", "P", "H", "S", "Q", "D"}));
    EXPECT_EQ(labels::side_names().keys(), (QStringList{"L", "V"}));
}

TEST(Labels, ErrorAndWarningCodes) {
    const TextMap errors = labels::error_messages();
    // The full list in order: a new error code needs a message in the map and a line here.
    EXPECT_EQ(errors.keys(), (QStringList{"invalid_input",
                                          "quality_range",
                                          "out_of_range",
                                          "pair_not_supported",
                                          "bad_range",
                                          "too_many_rows",
                                          "no_saturation",
                                          "table_not_supported",
                                          "diagram_not_supported",
                                          "coolprop",
                                          "rh_range",
                                          "supersaturated",
                                          "condensation",
                                          "coil_temperatures",
                                          "project_invalid",
                                          "project_newer",
                                          "carrier_frozen",
                                          "zero_dt",
                                          "freeze_unreachable",
                                          "unknown_carrier",
                                          "bad_compare",
                                          "rh_target"}));
    // These codes have no message. value() returns its second argument for a missing key, so the
    // bare code comes back.
    for (const char* code : {"unknown_property", "unknown_family", "unknown_process"})
        EXPECT_EQ(errors.value(QString(code), QString(code)), code);
    EXPECT_EQ(errors.value(u"coolprop"), "Greška u biblioteci CoolProp.");
    EXPECT_TRUE(
        errors.value(u"condensation").contains(QString::fromUtf8("„Hlađenje sa odvlaživanjem“")));
    EXPECT_EQ(labels::warning_messages().keys(),
              (QStringList{"T_below_min", "T_above_max", "P_above_max", "below_freezing", "fog",
                           "boiling", "below_zero"}));
    for (const TextMap& map : {errors, labels::warning_messages()})
        for (const auto& [code, message] : map) {
            // Messages hold no placeholder such as {0}, so they can be shown without
            // fill_placeholders().
            EXPECT_FALSE(message.contains(u'{')) << code.toStdString();
            EXPECT_FALSE(message.contains(QString::fromUtf8(" – ")))
                << "en dash in " << code.toStdString();
        }
}

TEST(Labels, HumidAirHeatCarrierAndComparisonMaps) {
    const TextMap symbols = labels::ha_symbols();
    EXPECT_EQ(symbols.size(), 13u);
    EXPECT_EQ(symbols.value(u"T"), "t");
    EXPECT_EQ(symbols.value(u"RH"), QString(QChar(0x03C6)));
    EXPECT_EQ(symbols.value(u"MU"), QString(QChar(0x03BC)));
    EXPECT_EQ(symbols.value(u"TWB"), "t_vt");
    const TextMap names = labels::ha_names();
    EXPECT_EQ(names.size(), 10u);
    // Names and symbols do not cover the same keys: MU has a symbol but no name, and W_LIQ has
    // neither. Code that walks one map cannot count on the other.
    for (const char* absent : {"CP", "K", "MU", "W_LIQ"})
        EXPECT_FALSE(names.contains(QString(absent))) << absent;
    EXPECT_FALSE(symbols.contains(u"W_LIQ"));
    const TextMap results = labels::carrier_result_names();
    EXPECT_EQ(results.size(), 15u);
    // The key is "Pr" here and "PR" among the properties, since keys are case-sensitive, but the
    // text must be the same.
    EXPECT_EQ(results.value(u"Pr"), labels::property_names().value(u"PR"));
    EXPECT_EQ(results.value(u"Q"), "Efekat Q");
    EXPECT_FALSE(results.contains(u"dh"));
    EXPECT_EQ(results.value(u"m"), QString::fromUtf8("Maseni protok \u1E41"));
    EXPECT_EQ(labels::compare_mode_names().keys(),
              (QStringList{"sat_liquid", "sat_vapor", "isobar"}));
    // The colon is part of the text, so whoever shows a parameter name must not add another.
    for (const auto& [key, text] : labels::process_param_names())
        EXPECT_TRUE(text.endsWith(u':')) << key.toStdString();
    // The message of "condensation" names the process by its own name.
    EXPECT_TRUE(labels::error_messages()
                    .value(u"condensation")
                    .contains(labels::process_names().value(u"cool_dehum")));
}

TEST(Labels, EachCallReturnsASeparateMap) {
    TextMap first = labels::phase_names();
    // One text is overwritten and one entry removed; a later call must show neither change and
    // still give all ten phases.
    first.entries[0].second = "changed";
    first.entries.pop_back();
    EXPECT_EQ(labels::phase_names().value(u"liquid"), QString::fromUtf8("Tečnost"));
    EXPECT_EQ(labels::phase_names().size(), 10u);
}

TEST(Labels, PlaceholdersAreFilledInOnePass) {
    EXPECT_EQ(kelvaris::gui::fill_placeholders("Verzija {0}", {"1.0.0"}), "Verzija 1.0.0");
    // Placeholders may repeat and stand in any order. {0} becomes "a{1}", and the {1} it brings in
    // stays as it is; a second pass would have turned it into "ab".
    EXPECT_EQ(kelvaris::gui::fill_placeholders("{1} & {0} {0}", {"a{1}", "b"}), "b & a{1} a{1}");
    // Left untouched: {2} has no argument in a list of one, {x} is not a number and the last brace
    // is never closed.
    EXPECT_EQ(kelvaris::gui::fill_placeholders("{2} {x} {", {"a"}), "{2} {x} {");
}

// Outside texts are shown at a readable length: cut after 400 characters or 10 lines, marked
// with an ellipsis, a stretch without a blank on lines of 100 characters, never between the
// halves of a surrogate pair.
TEST(Labels, OutsideTextsAreShortenedForDisplay) {
    using kelvaris::gui::shortened;
    const QString ellipsis(QChar(0x2026));
    // Ten lines have nine breaks, so the last line carries none; this is the longest text in lines
    // that is shown whole.
    const QString lines10 = QString("line\n").repeated(9) + "line";
    // The character lies outside the basic plane, so QString stores it as two units and counts it
    // as two.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two halves
    const QString path = "/home/user/" + QString(80, u'p') + ".kvrs";
    // One more character makes exactly 400, which is shown whole; with two more the text is cut
    // after the 400th and gets the ellipsis.
    const QString sentence = QString("word ").repeated(79) + "word"; // 399 characters
    // 100 characters a line, `lines` lines.
    auto lines_of = [](QChar c, int lines) {
        // Breaks put in by the shortening do not count towards the 400 characters: 3,000,000
        // digits become four lines of 100, with three breaks between them, and the ellipsis.
        QStringList out;
        for (int i = 0; i < lines; ++i)
            out << QString(100, c);
        return out.join(u'\n');
    };
    const struct {
        const char* name;
        // After 399 x the limit of 400 would fall inside the pair, so the whole pair is dropped
        // and 399 remain. At a line's end the pair is kept whole instead: 99 x and the pair make a
        // line of 101 units, and the y moves to the next. A text of line breaks alone keeps nine,
        // which is ten empty lines.
        QString text, shown;
    } cases[] = {
        {"empty", "", ""},
        {"short", "fluid.id: HEOS::Water", "fluid.id: HEOS::Water"},
        {"a path of 97 characters", path, path},
        {"400 characters of words", sentence + ",", sentence + ","},
        {"401 of words", sentence + ",,", sentence + "," + ellipsis},
        {"150 of a stretch", QString(150, u'x'), QString(100, u'x') + "\n" + QString(50, u'x')},
        {"3 MB", QString(3'000'000, u'9'), lines_of(u'9', 4) + ellipsis},
        {"ten lines", lines10, lines10},
        {"eleven lines", lines10 + "\nline", lines10 + ellipsis},
        {"a million line breaks", QString(1'000'000, u'\n'), QString(9, u'\n') + ellipsis},
        {"a pair at the cut", QString(399, u'x') + face + "yy",
         lines_of(u'x', 3) + "\n" + QString(99, u'x') + ellipsis},
        {"a pair at a line's end", QString(99, u'x') + face + "y",
         QString(99, u'x') + face + "\ny"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shortened(c.text), c.shown);
    }
}

TEST_F(English, EveryTranslatedEntryIsFoundUnderLabels) {
    // Texts that are the same in every language and are never looked up.
    const auto untranslated = [](const std::string& map, const QString& key) {
        // Among the humid-air symbols only TWB and TDP change with the language.
        if (map == "ha_symbols")
            return key != "TWB" && key != "TDP";
        return map == "phase_short_names" && key == "unknown";
    };
    // SetUp has already installed the translator. It is taken out while the source texts are
    // gathered, as a map gets its texts when it is built, and put back before the English maps are
    // made.
    QCoreApplication::removeTranslator(&translator_);
    std::vector<TextMap> sources;
    for (const auto& [name, make] : ALL_MAPS)
        sources.push_back(make());
    QCoreApplication::installTranslator(&translator_);
    for (std::size_t i = 0; i < ALL_MAPS.size(); ++i) {
        const TextMap english = ALL_MAPS[i].second();
        // The loop below pairs both maps by index, so with differing keys it would compare
        // unrelated entries; hence the fatal check.
        ASSERT_EQ(english.keys(), sources[i].keys());
        for (std::size_t j = 0; j < english.size(); ++j) {
            const QString& key = english.entries[j].first;
            const QString& source = sources[i].entries[j].second;
            SCOPED_TRACE(std::string(ALL_MAPS[i].first) + " " + key.toStdString());
            if (untranslated(ALL_MAPS[i].first, key)) {
                // Entries that are the same in every language must keep their source text even
                // with the translator installed.
                EXPECT_EQ(english.entries[j].second, source);
                continue;
            }
            // Asks the loaded file directly, past the map. An empty answer means the file has no
            // translation for this source text under "Labels", for instance after the wording
            // changed in the code alone.
            const QString found = translator_.translate("Labels", source.toUtf8().constData());
            EXPECT_FALSE(found.isEmpty()) << source.toStdString();
            // The map must show that same translation; a text the map fails to look up would still
            // be in the source language here.
            EXPECT_EQ(english.entries[j].second, found);
        }
    }
}

TEST_F(English, SymbolsAndUntranslatedEntriesStayTheSame) {
    EXPECT_EQ(labels::symbol(u"P", u"L"), QString("p") + QChar(0x2032));
    EXPECT_EQ(labels::SYMBOLS().value(u"D"), QString(QChar(0x03C1)));
    // The unknown phase has a dash as its short name, the same in every language, while its long
    // name is translated.
    EXPECT_EQ(labels::phase_short_names().value(u"unknown"), QString::fromUtf8("–"));
    EXPECT_EQ(labels::phase_names().value(u"unknown"), "Unknown");
    // The source text of this symbol is "t_vt", so here the mark changes with the language, unlike
    // that of RH below.
    EXPECT_EQ(labels::ha_symbols().value(u"TWB"), "t_wb");
    EXPECT_EQ(labels::ha_symbols().value(u"TDP"), "t_dp");
    EXPECT_EQ(labels::ha_symbols().value(u"RH"), QString(QChar(0x03C6)));
    EXPECT_EQ(labels::property_names().value(u"T"), "Temperature");
    // One source text, one translation, in whichever map it stands.
    EXPECT_EQ(labels::carrier_result_names().value(u"Pr"), labels::property_names().value(u"PR"));
    EXPECT_EQ(labels::family_names().value(u"Q"), labels::property_names().value(u"Q"));
}
