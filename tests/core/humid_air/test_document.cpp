// The humid-air section of a project: a section read and written again keeps every member and
// its order, unknown ones included; a section that cannot be read is refused whole, naming the
// member; the reading rules for numbers, truths, ranges and items.
#include "core/humid_air/document.h"

#include "core/humid_air.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ha = kelvaris::core::humid_air;
using json = nlohmann::ordered_json;
using ha::HaKey;
using kelvaris::core::ProjectFormatError;

namespace {

// The member the reader names in refusing `section`; empty when it reads the section.
std::string refused_member(const json& section) {
    // Only ProjectFormatError is caught, so an error of another type leaves the helper and fails
    // the calling test instead of passing for a refusal.
    try {
        ha::parse_humid_air_document(section);
    } catch (const ProjectFormatError& e) {
        return e.member;
    }
    // Every expected member name is non-empty, so a section that is read although it should be
    // refused fails the comparison.
    return {};
}

// A section as this program writes it, with members of a newer program at every level.
const char* const NEWER_FILE = R"({
  "by_altitude": true,
  "P": 95000.5,
  "altitude": 450.0,
  "chart": "psychro",
  "range": {"Tmin": 263.15, "Tmax": 318.15, "Wmax": 0.028, "zoom": 2},
  "families": {"RH": false, "H": true, "T": true, "V": true, "TWB": false, "DP": true},
  "labels": false,
  "items": [
    {"kind": "point", "pair": "T_RH", "values": {"T": 303.15, "RH": 0.45, "note": "x"}, "colour": "red"},
    {"kind": "point", "pair": "H_W", "values": {"H": 38600.0, "W": 0.0073}},
    {"kind": "process", "type": "heat", "from": 0, "flow": 0.25, "params": {"T2": 313.15, "eff": 0.9}, "flow_auto": false, "tag": 1},
    {"kind": "process", "type": "mix", "from": 2, "flow": 0.3, "params": {}, "flow_auto": true, "from2": 1, "flow2": 0.1, "flow2_auto": false},
    {"kind": "process", "type": "adiabatic", "from": 3, "flow": 1.0, "params": {"RH2": 0.9, "TW": 288.0}, "flow_auto": true},
    {"kind": "process", "type": "spray", "from": 4, "flow": 1.0, "params": {"rate": 3}, "flow_auto": false}
  ],
  "version_note": {"a": [1, 2]}
})";

// The ordered JSON type keeps members as they stand in the text, which the dump comparisons depend
// on. Malformed text throws the JSON library's own error, so a typing slip in a test is not
// mistaken for a refusal by the reader.
json parse(const char* text) { return json::parse(text); }

} // namespace

TEST(HumidAirDocument, NullOrEmptySectionIsANewProjectsSection) {
    for (const char* text : {"null", "{}"}) {
        SCOPED_TRACE(text);
        const ha::HumidAirDocument document = ha::parse_humid_air_document(parse(text));
        // Equality alone would still hold if a default were changed, since both sides would change
        // together. The checks after it therefore pin the default values themselves.
        EXPECT_EQ(document, ha::HumidAirDocument{});
        EXPECT_FALSE(document.by_altitude);
        EXPECT_EQ(document.P, 101325.0);
        EXPECT_EQ(document.chart, "mollier");
        EXPECT_FALSE(document.range);
        EXPECT_TRUE(document.families.RH && document.families.H && document.families.T &&
                    document.families.TWB);
        EXPECT_FALSE(document.families.V);
        EXPECT_TRUE(document.labels);
        EXPECT_TRUE(document.items.empty());
    }
}

TEST(HumidAirDocument, ReadAndWrittenAgainKeepsEveryMemberInItsOrder) {
    const json file = parse(NEWER_FILE);
    const ha::HumidAirDocument document = ha::parse_humid_air_document(file);
    // Text is compared rather than JSON values because 2 and 2.0 are equal as values but print
    // differently. The dump thus also catches a whole number turned into a decimal one, such as
    // the unknown "zoom": 2.
    EXPECT_EQ(ha::to_dict(document).dump(), file.dump());

    ASSERT_EQ(document.items.size(), 6u);
    // std::get throws when the item is of the other kind, so this line also checks that "kind"
    // chose the right alternative.
    const auto& first = std::get<ha::PointItem>(document.items[0]);
    // Values are found by position: for the pair T_RH, index 0 holds T and index 1 holds RH. The
    // extra "note" is not among these two, yet the dump above shows that it survives.
    EXPECT_EQ(first.values[0], (std::pair{HaKey::T, 303.15}));
    EXPECT_EQ(first.values[1], (std::pair{HaKey::RH, 0.45}));
    const auto& mixing = std::get<ha::ProcessItem>(document.items[3]);
    // The second stream is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(mixing.mix);
    EXPECT_EQ(mixing.mix->from2, 1);
    EXPECT_TRUE(mixing.flow_auto);
    const auto& unknown = std::get<ha::ProcessItem>(document.items[5]);
    EXPECT_EQ(unknown.type, "spray"); // kept: its calculation reports it
}

// Unknown members go after the known ones, whatever their place in the file.
TEST(HumidAirDocument, UnknownMembersAreWrittenAfterTheKnownOnes) {
    // P is a whole number here and several known members are left out, so the written section
    // shows both what is filled in and what is moved.
    const json file =
        parse(R"({"zeta": 1, "labels": true, "alpha": {"b": 1, "a": 2}, "P": 90000})");
    const json written = ha::to_dict(ha::parse_humid_air_document(file));
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items())
        keys.push_back(key);
    // The absent by_altitude, altitude, chart, families and items are written with their defaults,
    // while an unset range is left out. Here labels moves ahead of zeta, and zeta still precedes
    // alpha as in the file.
    EXPECT_EQ(keys, (std::vector<std::string>{"by_altitude", "P", "altitude", "chart", "families",
                                              "labels", "items", "zeta", "alpha"}));
    // Inside an unknown member nothing is sorted: b stays before a.
    EXPECT_EQ(written["alpha"].dump(), R"({"b":1,"a":2})");
    EXPECT_EQ(written["P"], 90000.0);
}

TEST(HumidAirDocument, ReadingRules) {
    struct Case {
        const char* section;
        std::function<void(const ha::HumidAirDocument&)> check;
    };
    // Numbers may also be given as text, even with blanks around them: " 120 " reads as 120. Each
    // check is a callable of its own because the rules touch different members.
    const Case cases[] = {
        {R"({"P": "90000.5"})", [](const auto& t) { EXPECT_EQ(t.P, 90000.5); }},
        {R"({"P": null, "altitude": " 120 "})",
         [](const auto& t) {
             // A null number counts as absent and takes the default instead of being refused or
             // read as zero.
             EXPECT_EQ(t.P, 101325.0);
             EXPECT_EQ(t.altitude, 120.0);
         }},
        {R"({"by_altitude": 1, "labels": 0})",
         [](const auto& t) {
             // The numbers 1 and 0 stand for true and false. Text does not: "true" is among the
             // refused sections further down.
             EXPECT_TRUE(t.by_altitude);
             EXPECT_FALSE(t.labels);
         }},
        {R"({"by_altitude": null, "labels": null})",
         [](const auto& t) {
             // Null gives each truth its own default, here false for one and true for the other,
             // so it must not be read simply as false.
             EXPECT_FALSE(t.by_altitude);
             EXPECT_TRUE(t.labels);
         }},
        {R"({"range": {}})", [](const auto& t) { EXPECT_FALSE(t.range); }},
        {R"({"range": {"Tmin": 260.0}})",
         [](const auto& t) {
             ASSERT_TRUE(t.range);
             EXPECT_EQ(t.range->Tmin, 260.0);
             EXPECT_FALSE(t.range->Tmax);
             EXPECT_FALSE(t.range->Wmax);
         }},
        {R"({"range": {"Tmin": "inf", "Tmax": null, "Wmax": "0.02"}})",
         [](const auto& t) {
             // An infinite bound is dropped like a null one, and the range still exists because
             // Wmax is usable. An empty range object, in contrast, leaves the whole range unset.
             ASSERT_TRUE(t.range);
             EXPECT_FALSE(t.range->Tmin);
             EXPECT_FALSE(t.range->Tmax);
             EXPECT_EQ(t.range->Wmax, 0.02);
         }},
        {R"({"families": {"V": true, "RH": 0}})",
         [](const auto& t) {
             // Families are merged over the defaults: V and RH change, while H, which is not
             // named, stays on.
             EXPECT_TRUE(t.families.V);
             EXPECT_FALSE(t.families.RH);
             EXPECT_TRUE(t.families.H);
         }},
        {R"({"chart": "sketch"})", [](const auto& t) { EXPECT_EQ(t.chart, "sketch"); }},
        {R"({"items": [{"kind": "point", "pair": "T_W", "values": {"W": 0.01, "T": 300}},
                       {"kind": "process", "type": "mix", "from": 0, "flow": 1, "params": {},
                        "from2": 0.0, "flow2": 2}]})",
         [](const auto& t) {
             const auto& p = std::get<ha::PointItem>(t.items[0]);
             EXPECT_EQ(p.values[0], (std::pair{HaKey::T, 300.0})); // in the pair's order
             const auto& m = std::get<ha::ProcessItem>(t.items[1]);
             EXPECT_FALSE(m.flow_auto); // missing: not linked
             EXPECT_FALSE(m.mix->flow2_auto);
             // An index written as 0.0 is accepted because it is whole; 0.5 is refused in the
             // table of unreadable sections.
             EXPECT_EQ(m.mix->from2, 0);
         }},
        {R"({"items": [{"kind": "point", "pair": "T_RH", "values": {"T": 300, "RH": 0.5}},
                       {"kind": "process", "type": "heat", "from": 0, "flow": 1,
                        "params": {"T2": 310}, "from2": 0}]})",
         [](const auto& t) {
             const auto& h = std::get<ha::ProcessItem>(t.items[1]);
             EXPECT_FALSE(h.mix); // a heater has no second stream: the member is kept as is
             EXPECT_EQ(h.extra.dump(), R"({"from2":0})");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // An ASSERT that fails inside a check returns from that check alone, so the remaining
        // cases still run.
        c.check(ha::parse_humid_air_document(parse(c.section)));
    }
}

// A section that cannot be read is refused whole, naming the first member that is wrong.
TEST(HumidAirDocument, UnreadableSectionNamesTheMember) {
    const char* const point =
        R"({"kind": "point", "pair": "T_RH", "values": {"T": 300, "RH": 0.5}})";
    // The valid point takes index 0 and the item under test index 1, hence the items[1] in the
    // expected names.
    auto with_items = [&](const std::string& second) {
        return std::string(R"({"items": [)") + point + ", " + second + "]}";
    };
    // A missing member is named just like a wrong one: T_RH with only T gives values.RH. An item
    // may refer only to items before it, so at index 1 the sole valid source is 0; 1 would be the
    // item itself. An index given as the text "0" is refused too, although P and altitude accept
    // numbers as text.
    const std::pair<std::string, std::string> cases[] = {
        {"[]", "humid_air"},
        {R"({"P": "abc"})", "humid_air.P"},
        {R"({"P": true})", "humid_air.P"},
        {R"({"P": "nan"})", "humid_air.P"},
        {R"({"altitude": [1]})", "humid_air.altitude"},
        {R"({"by_altitude": "true"})", "humid_air.by_altitude"},
        {R"({"chart": 5})", "humid_air.chart"},
        {R"({"range": 3})", "humid_air.range"},
        {R"({"range": {"Tmax": "hot"}})", "humid_air.range.Tmax"},
        {R"({"families": ["RH"]})", "humid_air.families"},
        {R"({"families": {"H": "yes"}})", "humid_air.families.H"},
        {R"({"labels": {}})", "humid_air.labels"},
        {R"({"items": {}})", "humid_air.items"},
        {R"({"items": [3]})", "humid_air.items[0]"},
        {R"({"items": [{"pair": "T_RH"}]})", "humid_air.items[0].kind"},
        {R"({"items": [{"kind": "point", "pair": "T_X", "values": {}}]})",
         "humid_air.items[0].pair"},
        {R"({"items": [{"kind": "point", "pair": "T_RH", "values": {"T": 300}}]})",
         "humid_air.items[0].values.RH"},
        {R"({"items": [{"kind": "point", "pair": "T_RH", "values": {"T": "x", "RH": 0.5}}]})",
         "humid_air.items[0].values.T"},
        {R"({"items": [{"kind": "point", "pair": "T_RH", "values": [300, 0.5]}]})",
         "humid_air.items[0].values"},
        {with_items(
             R"({"kind": "process", "type": "heat", "from": 1, "flow": 1, "params": {"T2": 310}})"),
         "humid_air.items[1].from"},
        {with_items(
             R"({"kind": "process", "type": "heat", "from": -1, "flow": 1, "params": {"T2": 310}})"),
         "humid_air.items[1].from"},
        {with_items(
             R"({"kind": "process", "type": "heat", "from": 0.5, "flow": 1, "params": {"T2": 310}})"),
         "humid_air.items[1].from"},
        {with_items(
             R"({"kind": "process", "type": "heat", "from": "0", "flow": 1, "params": {"T2": 310}})"),
         "humid_air.items[1].from"},
        {with_items(
             R"({"kind": "process", "type": "heat", "from": 0, "flow": -0.1, "params": {"T2": 310}})"),
         "humid_air.items[1].flow"},
        {with_items(R"({"kind": "process", "type": "heat", "from": 0, "params": {"T2": 310}})"),
         "humid_air.items[1].flow"},
        {with_items(R"({"kind": "process", "type": "heat", "from": 0, "flow": 1})"),
         "humid_air.items[1].params"},
        {with_items(R"({"kind": "process", "type": "heat", "from": 0, "flow": 1, "params": {}})"),
         "humid_air.items[1].params.T2"},
        {with_items(
             R"({"kind": "process", "type": "cool_dehum", "from": 0, "flow": 1, "params": {"T2": 290}})"),
         "humid_air.items[1].params.TS"},
        {with_items(
             R"({"kind": "process", "type": "steam", "from": 0, "flow": 1, "params": {"RH2": "wet"}})"),
         "humid_air.items[1].params.RH2"},
        {with_items(R"({"kind": "process", "type": 7, "from": 0, "flow": 1, "params": {}})"),
         "humid_air.items[1].type"},
        {with_items(
             R"({"kind": "process", "type": "heat", "from": 0, "flow": 1, "params": {"T2": 310}, "flow_auto": "yes"})"),
         "humid_air.items[1].flow_auto"},
        {with_items(
             R"({"kind": "process", "type": "mix", "from": 0, "flow": 1, "params": {}, "flow2": 1})"),
         "humid_air.items[1].from2"},
        {with_items(
             R"({"kind": "process", "type": "mix", "from": 0, "flow": 1, "params": {}, "from2": 1, "flow2": 1})"),
         "humid_air.items[1].from2"},
        {with_items(
             R"({"kind": "process", "type": "mix", "from": 0, "flow": 1, "params": {}, "from2": 0})"),
         "humid_air.items[1].flow2"},
    };
    for (const auto& [section, member] : cases) {
        SCOPED_TRACE(section);
        EXPECT_EQ(refused_member(parse(section.c_str())), member);
    }
}

// A file holds what the reader demands; whatever the calculation needs beyond that would load
// and fail later as a program fault. So an item with only the required parameters of its type
// computes, and one without any of them is refused on reading, naming it.
TEST(HumidAirDocument, EachProcessTypeIsReadWithWhatItsCalculationNeeds) {
    // This is the same air as the first point of the section built below, so the starting values
    // taken from it suit the process that begins there.
    const ha::HumidAirProps inlet =
        ha::state({101325.0, "T_RH", {{HaKey::T, 303.15}, {HaKey::RH, 0.6}}}).props;
    // Running over the program's own table covers a process type added there without a change to
    // this test.
    for (const ha::ProcessKind& kind : ha::PROCESSES) {
        SCOPED_TRACE(std::string(kind.type));
        // It starts as an object because a type without required parameters would otherwise send
        // null as its params.
        json params = json::object();
        for (const ha::ProcessParameter& p : kind.parameters())
            if (p.required)
                params[std::string(p.key)] = *p.start(inlet);
        // Every type gets from2 and flow2, which mixing requires; a type without a second stream
        // keeps them as unknown members, as the heater above does.
        auto section = [&](const json& process_params) {
            json point = {
                {"kind", "point"}, {"pair", "T_RH"}, {"values", {{"T", 303.15}, {"RH", 0.6}}}};
            // A copy with another temperature, 290.15 instead of 303.15, gives mixing two
            // different streams.
            json second = point;
            second["values"]["T"] = 290.15;
            json process = {{"kind", "process"}, {"type", kind.type},        {"from", 0},
                            {"flow", 1.0},       {"params", process_params}, {"from2", 1},
                            {"flow2", 0.5}};
            // The inner braces hold three objects rather than pairs of name and value, so the JSON
            // library makes an array of them. The process is therefore at index 2.
            return json{{"items", {point, second, process}}};
        };
        ha::HumidAirDocument document = ha::parse_humid_air_document(section(params));
        // The last argument hands each text back unchanged, so the calculation needs no
        // translations here.
        const ha::Recomputation r = ha::recompute(
            document.items, document.P, [](std::string_view t) { return std::string(t); });
        // The streamed code is evaluated only when the expectation fails, that is, when there is
        // an error to dereference.
        EXPECT_FALSE(r.error) << r.error->code;
        EXPECT_EQ(r.procs.size(), 1u);
        // Each required parameter is left out in turn, with the others present, so the refusal can
        // only be due to that one. A type that requires none skips this loop.
        for (const auto& [key, value] : params.items()) {
            SCOPED_TRACE(key);
            // Erasing from a copy keeps params whole for the next round and leaves the iteration
            // over it valid.
            json without = params;
            without.erase(key);
            EXPECT_EQ(refused_member(section(without)), "humid_air.items[2].params." + key);
        }
    }
}
