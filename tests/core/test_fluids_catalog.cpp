// The fluid catalogue: refrigerant numbers, categories, display names, order and filtering,
// on synthetic inputs and on the library's real lists.
#include "core/coolprop.h"
#include "core/errors.h"
#include "core/fluids.h"
#include "fluids_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace kelvaris::core;
using kelvaris::core::testing::ScriptedLibrary;

namespace {

// The result points into the vector passed in, so it is valid only while that vector lives
// unchanged; callers keep the catalogue in a variable or in the fixture. It is null when no entry
// has the id, and callers that dereference it must rule that out first.
const CatalogEntry* find_entry(const std::vector<CatalogEntry>& entries, const std::string& id) {
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const CatalogEntry& e) { return e.id == id; });
    return it == entries.end() ? nullptr : &*it;
}

// Reduces a catalogue to its ids in listed order, so one comparison checks membership and order
// together. Differences in display name, category or aliases do not show up in it.
std::vector<std::string> ids_of(const std::vector<CatalogEntry>& entries) {
    std::vector<std::string> ids;
    for (const auto& e : entries)
        ids.push_back(e.id);
    return ids;
}

// Works on its own copy and shifts only the bytes A to Z, so the locale plays no part and bytes of
// multi-byte characters stay as they are. The order test compares display names through it.
std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    return s;
}

} // namespace

TEST(CatalogText, SplitKeepsItemsAsWrittenAndDropsEmptyOnes) {
    using V = std::vector<std::string>;
    // The commas cut this into "a", "", "b", " c " and "". The two empty pieces go, while " c "
    // keeps its blanks: an item is dropped for being empty, not trimmed first.
    EXPECT_EQ(detail::split_list("a,,b, c ,"), (V{"a", "b", " c "}));
    EXPECT_EQ(detail::split_list(""), V{});
    EXPECT_EQ(detail::split_list(",,"), V{});
    EXPECT_EQ(detail::split_list("R744"), V{"R744"});
}

TEST(CatalogText, RefrigerantNumber) {
    struct Case {
        std::string name;
        std::vector<std::string> aliases;
        std::string number;
    };
    // The name is tried as well as the aliases, and aliases count in list order: "co2" does not
    // match, so "R744" wins over the later "r744". The row with five rejected aliases breaks the
    // pattern in a different way each time: a single digit, an inner blank, a hyphen, a dot, a
    // leading blank. The whole text must match, not just its start.
    const std::vector<Case> cases = {
        {"R134a", {"R134A"}, "R134a"},                      // the name itself
        {"CarbonDioxide", {"co2", "R744", "r744"}, "R744"}, // the first matching alias
        {"Foo", {"r1234yf"}, "r1234yf"},                    // case kept as written
        {"RC318", {}, "RC318"},
        {"R1234ze(E)", {}, "R1234ze(E)"},
        {"R12345", {}, "R12345"}, // trailing digits belong to the suffix
        {"Foo", {"R1", "R 134a", "R134a-x", "R404A.PPF", " R22"}, ""},
        {"Foo", {}, ""},
        {"Foo", {"R22", "R23"}, "R22"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " -> " + c.number);
        EXPECT_EQ(detail::r_number(c.name, c.aliases), c.number);
    }
}

TEST(CatalogText, NormalFormDropsPunctuationKeepsUnderscores) {
    // The hyphen and both parentheses go and the capitals become small, which leaves "r1234zee".
    // The display name rule compares a fluid's name with its refrigerant number in this form.
    EXPECT_EQ(detail::norm("R-1234ze(E)"), "r1234zee");
    EXPECT_EQ(detail::norm("n_Butane x."), "n_butanex");
    EXPECT_EQ(detail::norm(""), "");
}

TEST(CatalogText, ElementsReadTheBraceNotationOnly) {
    using M = std::map<std::string, std::string>;
    EXPECT_EQ(detail::elements("C_{2}F_{4}H_{2}"), (M{{"C", "2"}, {"F", "4"}, {"H", "2"}}));
    // Text after a matching group is skipped, and does not spoil the groups already read.
    EXPECT_EQ(detail::elements("Cl_{1}xyz"), (M{{"Cl", "1"}}));
    // Digits without the underscore and braces form no group, so the map is empty, just as for
    // "N/A". The category rules then treat the fluid as one without elements.
    EXPECT_EQ(detail::elements("C2H6"), M{});
    EXPECT_EQ(detail::elements("N/A"), M{});
    EXPECT_EQ(detail::elements(""), M{});
    EXPECT_EQ(detail::elements("c_{2}"), M{}); // a symbol starts with a capital letter
    // A count far beyond any integer is kept as text instead of failing the whole catalogue.
    EXPECT_EQ(detail::elements("C_{123456789012345678901234567890}H_{4}").at("C"),
              "123456789012345678901234567890");
}

// A digit d becomes the three bytes e2 82 80+d, so a count of 10 gives e2 82 81 followed by e2 82
// 80. In the first case the literal must be split before the F: F is a hexadecimal digit, and
// "\x82F" would be read as one longer escape.
TEST(CatalogText, PrettyFormulaWritesSubscriptDigits) {
    struct Case {
        std::string formula, display;
    };
    // Subscript digits spelled as UTF-8 bytes, so the test checks the bytes themselves.
    const std::vector<Case> cases = {
        {"C_{2}F_{4}H_{2}", "C\xe2\x82\x82"
                            "F\xe2\x82\x84"
                            "H\xe2\x82\x82"},
        {"H_{2}O_{1}", "H\xe2\x82\x82O"},
        {"C_{10}H_{22}", "C\xe2\x82\x81\xe2\x82\x80H\xe2\x82\x82\xe2\x82\x82"},
        {"C_{3}H_{8}x_{7}", "C\xe2\x82\x83H\xe2\x82\x88"}, // text outside the groups dropped
        {"N_{01}", "N\xe2\x82\x80\xe2\x82\x81"},           // only exactly "1" is left out
        {"C_{9}", "C\xe2\x82\x89"},
        {"C_{0}", "C\xe2\x82\x80"},
        {"", ""},
        {"N/A", ""},
        {"C2H6", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(pretty_formula(c.formula), c.display);
    }
}

TEST(CatalogRules, CategoryOfSyntheticFluids) {
    struct Case {
        std::string name, formula, number, category;
    };
    // The rules are tried in the numbered order and the first match decides. "water" fails the
    // exact comparison of rule 1, has oxygen and so fails rule 2, and ends as a gas through its
    // R718 in rule 5. "Odd" contains carbon and chlorine, which rule 10 would call "other", but
    // its number r702 settles it earlier. Moving a rule therefore changes results even if its own
    // condition stays the same.
    const std::vector<Case> cases = {
        // 1: exactly "Water", case-sensitive; other names containing it go on.
        {"Water", "H_{2}O_{1}", "R718", "water"},
        {"HeavyWater", "D_{2}O_{1}", "", "gas"},
        {"water", "H_{2}O_{1}", "R718", "gas"},
        // 2: only C and H, before any refrigerant number.
        {"n-Propane", "C_{3}H_{8}", "R290", "hydrocarbon"},
        {"Ethylene", "C_{2}H_{4}", "R1150", "hydrocarbon"},
        {"Methane", "C_{1}H_{4}", "", "hydrocarbon"},
        // 3: a refrigerant number that does not begin with R7.
        {"R134a", "C_{2}F_{4}H_{2}", "R134a", "refrigerant"},
        {"R404A", "N/A", "R404A", "refrigerant"},
        // 4: R717 and R744, also written in small letters.
        {"Ammonia", "H_{3}N_{1}", "R717", "refrigerant"},
        {"CarbonDioxide", "C_{1}O_{2}", "r744", "refrigerant"},
        // 5: every other R7 number.
        {"Nitrogen", "N_{2}", "R728", "gas"},
        {"Air", "N/A", "R729", "gas"},
        {"Odd", "C_{1}H_{4}Cl_{1}", "r702", "gas"},
        // 6 and 7: no elements; only the name's ending decides, case-sensitively.
        {"ParaHydrogen", "N/A", "", "gas"},
        {"OrthoDeuterium", "", "", "gas"},
        {"Parahydrogen", "N/A", "", "other"},
        {"SES36", "N/A", "", "other"},
        // With elements the ending of the name plays no part.
        {"FluoroHydrogen", "F_{1}H_{1}", "", "gas"},
        {"MethylHydrogen", "C_{1}H_{3}Cl_{1}", "", "other"},
        // 8: no carbon.
        {"Argon", "Ar_{1}", "", "gas"},
        {"SulfurHexafluoride", "F_{6}S_{1}", "", "gas"},
        // 9: only C and O.
        {"CarbonMonoxide", "C_{1}O_{1}", "", "gas"},
        // 10: carbon with anything else.
        {"Ethanol", "C_{2}H_{6}O_{1}", "", "other"},
        {"DimethylCarbonate", "C_{3}H_{6}O_{3}", "", "other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.formula + " " + c.number);
        EXPECT_EQ(detail::classify(c.name, c.formula, c.number), c.category);
    }
}

// The catalogue of the real library, built once for the tests of this file.
class RealCatalog : public ::testing::Test {
protected:
    // GoogleTest runs this once, before the first test of the suite. The build goes through a
    // counting wrapper, and the tests that need the library again call property_library()
    // directly, so the counters hold the calls of exactly one build in whatever order the tests
    // run.
    static void SetUpTestSuite() {
        library_ = new CountingLibrary(property_library());
        entries_ = new std::vector<CatalogEntry>(detail::build_catalog(*library_));
    }
    static void TearDownTestSuite() {
        delete entries_;
        delete library_;
    }
    // GoogleTest makes a new fixture object for each test, so only static members can carry the
    // catalogue from one test to the next. Tests must treat both objects as read-only.
    static CountingLibrary* library_;
    static std::vector<CatalogEntry>* entries_;
};
CountingLibrary* RealCatalog::library_ = nullptr;
std::vector<CatalogEntry>* RealCatalog::entries_ = nullptr;

TEST_F(RealCatalog, FamiliarFluidsHaveTheirCategoryAndDisplayName) {
    struct Case {
        std::string id, display, category;
        bool solution;
    };
    const std::vector<Case> cases = {
        {"HEOS::Water", "Water (R718)", "water", false},
        {"HEOS::R134a", "R134a", "refrigerant", false},
        {"HEOS::Ammonia", "Ammonia (R717)", "refrigerant", false},
        {"HEOS::CarbonDioxide", "CarbonDioxide (R744)", "refrigerant", false},
        {"HEOS::n-Propane", "n-Propane (R290)", "hydrocarbon", false},
        {"HEOS::Nitrogen", "Nitrogen (R728)", "gas", false},
        {"HEOS::ParaHydrogen", "ParaHydrogen", "gas", false},
        {"HEOS::Ethanol", "Ethanol", "other", false},
        {"INCOMP::DowQ", "DowQ", "incomp_pure", false},
        {"INCOMP::MEG[]", "MEG", "incomp_solution", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const CatalogEntry* e = find_entry(*entries_, c.id);
        // A missing id ends the test here, before the pointer is used.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->display, c.display);
        EXPECT_EQ(e->category, c.category);
        EXPECT_EQ(e->solution, c.solution);
        // The backend is the part of the id before "::", so "INCOMP::MEG[]" gives "INCOMP".
        EXPECT_EQ(e->backend, c.id.substr(0, c.id.find("::")));
    }
    const CatalogEntry* co2 = find_entry(*entries_, "HEOS::CarbonDioxide");
    ASSERT_NE(co2, nullptr);
    EXPECT_EQ(co2->aliases,
              (std::vector<std::string>{"R744", "co2", "CO2", "carbondioxide", "CARBONDIOXIDE"}));
    // The pointer is used without a check because the loop above has already asserted that this id
    // exists.
    EXPECT_TRUE(find_entry(*entries_, "INCOMP::MEG[]")->aliases.empty());
}

TEST_F(RealCatalog, EveryLibraryFluidOnceInCategoryOrder) {
    PropertyLibrary& lib = property_library();
    // The expected size is worked out from the lists the library reports now, so no fluid count is
    // fixed in the test. Examples are subtracted for the two incompressible lists only.
    const auto heos = detail::split_list(lib.global_param_string("FluidsList"));
    const auto pure = detail::split_list(lib.global_param_string("incompressible_list_pure"));
    const auto sol = detail::split_list(lib.global_param_string("incompressible_list_solution"));
    auto examples = [](const std::vector<std::string>& v) {
        return std::count_if(v.begin(), v.end(),
                             [](const std::string& n) { return n.starts_with("Example"); });
    };
    ASSERT_GT(examples(pure) + examples(sol), 0); // the library ships examples to leave out
    EXPECT_EQ(entries_->size(),
              heos.size() + pure.size() + sol.size() - examples(pure) - examples(sol));

    std::set<std::string> ids;
    for (const auto& e : *entries_) {
        // insert() reports false in its second member when the id is already in the set. Ids are
        // compared rather than names, because a name such as Water can occur under both backends.
        EXPECT_TRUE(ids.insert(e.id).second) << "twice: " << e.id;
        EXPECT_FALSE(e.name.starts_with("Example")) << e.name;
        EXPECT_NE(std::find(CATEGORIES.begin(), CATEGORIES.end(), e.category), CATEGORIES.end());
    }
    auto rank = [](const CatalogEntry& e) {
        return std::find(CATEGORIES.begin(), CATEGORIES.end(), e.category) - CATEGORIES.begin();
    };
    // Comparing each entry with its predecessor is enough to prove the whole order. Equality is
    // allowed for display names that differ only in case.
    for (std::size_t i = 1; i < entries_->size(); ++i) {
        const auto& a = (*entries_)[i - 1];
        const auto& b = (*entries_)[i];
        SCOPED_TRACE(a.id + " before " + b.id);
        EXPECT_TRUE(rank(a) < rank(b) ||
                    (rank(a) == rank(b) && lower_ascii(a.display) <= lower_ascii(b.display)));
    }
}

// Lower-casing and the normal form work on ASCII only; that is enough because the library's
// names and aliases are all ASCII.
TEST_F(RealCatalog, LibraryNamesAndAliasesAreAscii) {
    for (const auto& e : *entries_) {
        std::string all = e.name;
        for (const auto& a : e.aliases)
            all += a;
        EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](char c) {
            // Where char is signed, a byte of 0x80 or more is negative and would pass the
            // comparison without this cast.
            return static_cast<unsigned char>(c) < 0x80;
        })) << e.id;
    }
}

TEST_F(RealCatalog, BuildAsksThreeListsAndTwoParametersPerHelmholtzFluid) {
    std::size_t heos = std::count_if(entries_->begin(), entries_->end(),
                                     [](const CatalogEntry& e) { return e.backend == "HEOS"; });
    EXPECT_EQ(library_->count("global_param_string"), 3u);
    EXPECT_EQ(library_->count("fluid_param_string"), 2 * heos);
    // The total leaves room for no other call: with 10 Helmholtz fluids it would be 23.
    // Incompressible fluids cost nothing beyond their two lists.
    EXPECT_EQ(library_->count(), 3 + 2 * heos);
}

TEST(Catalog, BuiltOnceThenOnlyFiltered) {
    ScriptedLibrary lib;
    FluidCatalog catalog(lib);
    const auto all = catalog.list();
    const std::size_t calls = lib.count();
    EXPECT_GT(calls, 3u);
    EXPECT_EQ(ids_of(catalog.list({})), ids_of(all));
    // A search text of blanks only and, on the next line, an empty category both mean no filter,
    // the same as an absent value.
    EXPECT_EQ(ids_of(catalog.list({std::nullopt, std::string("   ")})), ids_of(all));
    EXPECT_EQ(ids_of(catalog.list({std::string(""), std::nullopt})), ids_of(all));
    catalog.list({std::string("gas"), std::string("hydrogen")});
    EXPECT_EQ(lib.count(), calls);
}

TEST(Catalog, FailedBuildLeavesNoCatalogueAndIsRetried) {
    for (std::string list :
         {"FluidsList", "incompressible_list_pure", "incompressible_list_solution"}) {
        SCOPED_TRACE(list);
        ScriptedLibrary lib;
        FluidCatalog catalog(lib);
        // The fault is set after the constructor has run, so the throw below also shows that the
        // library is read inside list().
        lib.failing_global = list;
        EXPECT_THROW(catalog.list(), LibraryFault);
        lib.clear();
        const auto entries = catalog.list(); // built again from the start, whole
        // Three list requests in the second attempt mean that nothing read before the failure was
        // kept.
        EXPECT_EQ(lib.count("global_param_string"), 3u);
        EXPECT_NE(find_entry(entries, "HEOS::Water"), nullptr);
        EXPECT_NE(find_entry(entries, "INCOMP::DowQ"), nullptr);
        EXPECT_NE(find_entry(entries, "INCOMP::MEG[]"), nullptr);
    }
}

TEST(Catalog, ListsAreSplitFilteredAndSortedStably) {
    ScriptedLibrary lib;
    // Names the library does not know get empty aliases and formulas, and still an entry.
    lib.globals["incompressible_list_pure"] = "ExampleX,exampleY,,DowQ,Examples";
    lib.globals["incompressible_list_solution"] = "MEG,ExampleSolution,";
    // Replaces only the Helmholtz list and builds directly, without a FluidCatalog, so each call
    // sees the new list instead of a stored catalogue.
    auto order = [&](const std::string& fluids) {
        lib.globals["FluidsList"] = fluids;
        return ids_of(detail::build_catalog(lib));
    };
    using V = std::vector<std::string>;
    // Water leads by category. The two spellings of R134a tie and stay in input order, and alpha
    // precedes Zeta although a capital Z sorts first as a byte. "ExampleX" and "Examples" are left
    // out, but "exampleY" stays because the prefix is matched with its case.
    EXPECT_EQ(order(",r134a,Water,,R134a,Zeta,alpha,"),
              (V{"HEOS::Water", "HEOS::r134a", "HEOS::R134a", "HEOS::alpha", "HEOS::Zeta",
                 "INCOMP::DowQ", "INCOMP::exampleY", "INCOMP::MEG[]"}));
    // Display names equal but for case keep the library's order.
    EXPECT_EQ(order("R134a,r134a"), (V{"HEOS::R134a", "HEOS::r134a", "INCOMP::DowQ",
                                       "INCOMP::exampleY", "INCOMP::MEG[]"}));
}

TEST(Catalog, DisplayNameCarriesAForeignRefrigerantNumber) {
    ScriptedLibrary lib;
    lib.globals["FluidsList"] = "Carbonic,R-744,Dry";
    lib.globals["incompressible_list_pure"] = "";
    lib.globals["incompressible_list_solution"] = "";
    lib.params[{"Carbonic", "aliases"}] = "gas, R744,R744";
    lib.params[{"Carbonic", "formula"}] = "C_{1}O_{2}";
    lib.params[{"R-744", "aliases"}] = "R744";
    // The number is compared whole: "r7449" begins like R744 but is not it, so the fluid falls
    // under the other R7 numbers and becomes a gas.
    lib.params[{"Dry", "aliases"}] = "r7449";
    const auto entries = detail::build_catalog(lib);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].display, "Carbonic (R744)"); // " R744" has a blank: not a number
    EXPECT_EQ(entries[0].category, "refrigerant");
    EXPECT_EQ(entries[0].aliases, (std::vector<std::string>{"gas", " R744", "R744"}));
    // Its normal form begins with the number's: the name alone.
    EXPECT_EQ(entries[1].display, "R-744");
    EXPECT_EQ(entries[1].category, "refrigerant");
    EXPECT_EQ(entries[2].display, "Dry (r7449)");
    EXPECT_EQ(entries[2].category, "gas");
}

TEST(Catalog, SearchAndCategoryFilter) {
    ScriptedLibrary lib;
    FluidCatalog catalog(lib);
    auto search = [&](const std::string& text, std::optional<std::string> category = {}) {
        return ids_of(catalog.list({std::move(category), text}));
    };
    const auto r134a = search("r134a");
    EXPECT_NE(std::find(r134a.begin(), r134a.end(), "HEOS::R134a"), r134a.end());
    EXPECT_EQ(search("  R134A\t"), r134a);
    // Trimming has to know these blanks as whole UTF-8 sequences of two and three bytes; a test
    // for ASCII blanks would leave them in the text and find nothing.
    EXPECT_EQ(search("\xc2\xa0r134A\xe3\x80\x80"), r134a); // no-break and ideographic space
    // Found only through an alias.
    const auto co2 = search("co2");
    EXPECT_NE(std::find(co2.begin(), co2.end(), "HEOS::CarbonDioxide"), co2.end());
    // A plain substring test, without the normal form.
    EXPECT_TRUE(search("r1234ze e").empty());
    EXPECT_TRUE(search("no such fluid").empty());

    for (const auto& e : catalog.list({std::string("refrigerant"), std::nullopt}))
        EXPECT_EQ(e.category, "refrigerant");
    // Unlike the search text, the category is matched with its case, and an unknown one gives an
    // empty list, not an error.
    EXPECT_TRUE(catalog.list({std::string("Refrigerant"), std::nullopt}).empty());
    EXPECT_TRUE(catalog.list({std::string("no_category"), std::nullopt}).empty());
    // Both filters must hold: HEOS::Water matches the text but belongs to another category.
    EXPECT_EQ(search("water", std::string("incomp_pure")),
              (std::vector<std::string>{"INCOMP::FoodWater", "INCOMP::Water"}));
}

TEST(Catalog, CallersGetCopies) {
    auto first = list_fluids();
    ASSERT_FALSE(first.empty());
    // A copy, not a reference, because the next lines change the entry it is taken from. Changing
    // both a string and the nested alias list checks that the copy handed out is a deep one.
    const auto before = first.front();
    first.front().display = "changed";
    first.front().aliases.push_back("changed");
    const auto again = list_fluids();
    EXPECT_EQ(again.front().display, before.display);
    EXPECT_EQ(again.front().aliases, before.aliases);
}
