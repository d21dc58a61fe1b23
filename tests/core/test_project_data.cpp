// The project's data section read into typed records: defaults for what is absent, the member
// named for what is of the wrong kind, and the fluid checked against the catalogue.
#include "core/project.h"

#include "core/errors.h"
#include "core/fluids.h"

#include <gtest/gtest.h>

#include <string>

using namespace kelvaris::core;
using json = nlohmann::ordered_json;

namespace {

// The detail of the "project_invalid" a data section gives; "-" when it is read.
std::string refusal(const std::string& data) {
    // The "-" stands for success in the tables below, so an accepted document and a refused one
    // can be compared with the same equality.
    try {
        read_project_data(json::parse(data));
    } catch (const FluidError& e) {
        // EXPECT is needed here: a fatal ASSERT returns without a value and does not compile in a
        // function that returns a string.
        EXPECT_EQ(e.code, "project_invalid");
        return e.detail;
    }
    return "-";
}

// Only the fluid is set and the rest of the record keeps its defaults, so a refusal can come from
// nothing but the fluid. Gives the detail of the error, or "-" when the check passes.
std::string fluid_refusal(const FluidRef& fluid) {
    ProjectData d;
    d.fluid = fluid;
    try {
        check_project_fluid(d);
    } catch (const FluidError& e) {
        EXPECT_EQ(e.code, "project_invalid");
        return e.detail;
    }
    return "-";
}

} // namespace

// Absent, null and empty count as the same thing, even when the empty container is of the other
// kind, such as [] where an object belongs. A fluid without an id and a state without a pair are
// dropped whole: the fraction 0.3 and the value P = 1 in the table must not survive on their own.
TEST(ProjectData, AbsentMembersTakeTheirDefaults) {
    for (const char* data :
         {"{}", R"({"humid_air": null, "fluid_points": null, "fluid": null, "state": null})",
          R"({"humid_air": {}, "fluid_points": [], "fluid": {}, "state": {}})",
          R"({"humid_air": [], "fluid_points": {}, "fluid": [], "state": []})",
          R"({"fluid": {"id": ""}, "state": {"pair": ""}})",
          R"({"fluid": {"id": null, "fraction": 0.3}, "state": {"values": {"P": 1}}})",
          R"({"extra": [1, {"x": "y"}], "humid": 3})"}) {
        SCOPED_TRACE(data);
        // Comparing the whole record catches a leftover in a member the document does not mention.
        EXPECT_EQ(read_project_data(json::parse(data)), ProjectData{});
    }
}

// The detail is the path to the offending member, counted from the top of the data section with
// indices from zero. With two empty points before the bad one, the path is fluid_points[2]. For
// points and the state the path stops at "values" and does not name the key inside, while the
// humid-air section goes down to the key, as in humid_air.P.
TEST(ProjectData, MembersOfTheWrongKindAreNamed) {
    const struct {
        const char* data;
        const char* detail;
    } cases[] = {
        {R"({"humid_air": "mollier"})", "humid_air"},
        {R"({"humid_air": 3})", "humid_air"},
        {R"({"humid_air": {"P": "high"}})", "humid_air.P"},
        {R"({"humid_air": {"items": [{"kind": "point", "pair": "T_RH", "values": {"T": 290}}]}})",
         "humid_air.items[0].values.RH"},
        {R"({"humid_air": {"items": [{"kind": "process", "type": "heat", "from": 0}]}})",
         "humid_air.items[0].from"},
        {R"({"fluid_points": "none"})", "fluid_points"},
        {R"({"fluid_points": {"pair": "PT"}})", "fluid_points"},
        {R"({"fluid_points": [1]})", "fluid_points[0]"},
        {R"({"fluid_points": [{"pair": "PT", "values": {"P": 1, "T": 2}}, null]})",
         "fluid_points[1]"},
        {R"({"fluid_points": [{"pair": 5, "values": {}}]})", "fluid_points[0].pair"},
        {R"({"fluid_points": [{"pair": "PT", "values": "x"}]})", "fluid_points[0].values"},
        {R"({"fluid_points": [{"pair": "PT", "values": [1, 2]}]})", "fluid_points[0].values"},
        {R"({"fluid_points": [{}, {}, {"pair": "PT", "values": {"P": "1e5", "T": 300}}]})",
         "fluid_points[2].values"},
        {R"({"fluid_points": [{"pair": "PT", "values": {"P": true, "T": 300}}]})",
         "fluid_points[0].values"},
        {R"({"fluid": "HEOS::Water"})", "fluid"},
        {R"({"fluid": {"id": 3}})", "fluid.id"},
        {R"({"fluid": {"id": ["HEOS::Water"]}})", "fluid.id"},
        {R"({"fluid": {"id": "INCOMP::MEG[]", "fraction": "0.3"}})", "fluid.fraction"},
        {R"({"fluid": {"id": "INCOMP::MEG[]", "fraction": true}})", "fluid.fraction"},
        {R"({"state": "PT"})", "state"},
        {R"({"state": {"pair": ["PT"]}})", "state.pair"},
        {R"({"state": {"pair": "PT", "values": "101325"}})", "state.values"},
        {R"({"state": {"pair": "PT", "values": {"T": "300"}}})", "state.values"},
        {R"({"state": {"pair": "PT", "values": {"T": {}}}})", "state.values"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        // A document that is read by mistake gives "-", which matches no detail in the table.
        EXPECT_EQ(refusal(c.data), c.detail);
    }
}

// Reading is lenient about completeness: a point that lacks its pair or its values is kept as it
// stands. Whether it can be computed is decided later, by point_request.
TEST(ProjectData, PointsStateAndFluidAsStored) {
    const ProjectData d = read_project_data(json::parse(R"({
        "humid_air": {"P": 95000.0, "items": []},
        "fluid_points": [{"pair": "PT", "values": {"P": 101325, "T": 300.5}},
                         {"values": {"P": 1}},
                         {"pair": "TQ"},
                         {"pair": "HS", "values": {"S": 7000.0, "H": null, "H2": 1}}],
        "fluid": {"id": "INCOMP::MEG[]", "fraction": 0.3, "note": "ignored"},
        "state": {"pair": "TQ", "values": {"Q": 0.5, "T": null}}})"));
    EXPECT_EQ(d.humid_air.P, 95000.0);
    EXPECT_TRUE(d.humid_air.items.empty());
    // Order is kept and integers become doubles. In the last point the null H is dropped, while
    // the unknown key H2 stays because its value is a number.
    const std::vector<PointRef> points = {{"PT", {{"P", 101325.0}, {"T", 300.5}}},
                                          {"", {{"P", 1.0}}},
                                          {"TQ", {}},
                                          {"HS", {{"S", 7000.0}, {"H2", 1.0}}}};
    EXPECT_EQ(d.fluid_points, points);
    EXPECT_EQ(d.fluid, (FluidRef{"INCOMP::MEG[]", 0.3}));
    // The null T is left out, yet the pair remains TQ, so a half-filled input comes back
    // half-filled.
    EXPECT_EQ(d.state, (InputState{"TQ", {{"Q", 0.5}}}));
}

TEST(ProjectData, TooManyPointsAreRefused) {
    json data = {{"fluid_points", json::array()}};
    // The <= makes one point more than the limit.
    for (std::size_t i = 0; i <= MAX_PROJECT_POINTS; ++i)
        data["fluid_points"].push_back({{"pair", "PT"}, {"values", {{"P", 1e5}, {"T", 300.0}}}});
    try {
        read_project_data(data);
        // A non-fatal failure, so the check of the limit itself below still runs.
        ADD_FAILURE() << "no limit";
    } catch (const FluidError& e) {
        EXPECT_TRUE(e.detail.starts_with("fluid_points")) << e.detail;
    }
    // Removing the last point leaves exactly the limit, which must be accepted: the bound is
    // inclusive.
    data["fluid_points"].erase(data["fluid_points"].size() - 1);
    EXPECT_EQ(read_project_data(data).fluid_points.size(), MAX_PROJECT_POINTS);
}

// The comparison is made on the dumped text because that also fixes the order of the members;
// ordered_json keeps them as they were inserted.
TEST(ProjectData, WrittenMembersInOrderAndReadBack) {
    ProjectData d;
    d.humid_air.P = 90000.0;
    // Only the items are taken from the parsed document, so the pressure of 90000 set above is not
    // overwritten by the parser's own.
    d.humid_air.items = humid_air::parse_humid_air_document(json::parse(R"({"items": [
        {"kind": "point", "pair": "T_RH", "values": {"T": 300.0, "RH": 0.4}}]})"))
                            .items;
    d.fluid_points = {{"PH", {{"P", 2e5}, {"H", 4e5}}}, {"TQ", {{"T", 280.0}, {"Q", 1.0}}}};
    d.fluid = FluidRef{"HEOS::R134a", std::nullopt};
    d.state = InputState{"PQ", {{"P", 3e5}, {"Q", 0.0}}};
    const json written = to_json(d);
    // The humid-air section is the tab's own writing.
    EXPECT_EQ(written.dump(),
              R"({"humid_air":)" + humid_air::to_dict(d.humid_air).dump() +
                  R"(,"fluid_points":[{"pair":"PH","values":{"P":200000.0,"H":400000.0}},)"
                  R"({"pair":"TQ","values":{"T":280.0,"Q":1.0}}],)"
                  R"("fluid":{"id":"HEOS::R134a","fraction":null},)"
                  R"("state":{"pair":"PQ","values":{"P":300000.0,"Q":0.0}}})");
    // The absent fraction was written as null and must come back as no value for the records to be
    // equal.
    EXPECT_EQ(read_project_data(written), d);
    // Without fluid and state neither member is written; points are always there.
    const json bare = to_json(ProjectData{});
    // The two members are humid_air and fluid_points.
    EXPECT_EQ(bare.size(), 2u);
    EXPECT_EQ(bare["fluid_points"], json::array());
    EXPECT_EQ(read_project_data(bare), ProjectData{});
}

// The items hold a kind and nothing else, so they are incomplete as points. The error must still
// be about their number, which shows that the count is checked before the items are read.
TEST(ProjectData, TooManyHumidAirItemsAreRefusedUnread) {
    json items = json::array();
    for (std::size_t i = 0; i <= MAX_PROJECT_POINTS; ++i)
        items.push_back({{"kind", "point"}});
    try {
        // The nested braces build an object: nlohmann turns a list of pairs that each begin with a
        // string into members.
        read_project_data({{"humid_air", {{"items", items}}}});
        ADD_FAILURE() << "no limit";
    } catch (const FluidError& e) {
        EXPECT_TRUE(e.detail.starts_with("humid_air.items: more than")) << e.detail;
    }
}

TEST(ProjectData, FluidIsCheckedAgainstTheCatalogue) {
    // The table relies on 0.3 being allowed and 0.95 being too much. These assertions stop the
    // test with a clear cause if the catalogue's limits ever move.
    const auto [low, high] = fraction_limits("MEG");
    ASSERT_LT(low, 0.3);
    ASSERT_GT(high, 0.3);
    ASSERT_LT(high, 0.95);
    // The id must match exactly, including upper case, the backend prefix and the brackets of a
    // solution: INCOMP::MEG[] passes and INCOMP::MEG does not. The upper limit of the fraction
    // itself is allowed.
    const struct {
        FluidRef fluid;
        std::string detail;
    } cases[] = {
        {{"HEOS::Water", std::nullopt}, "-"},
        {{"HEOS::Water", 7.0}, "-"}, // only a solution's fraction is read
        {{"INCOMP::MEG[]", 0.3}, "-"},
        {{"INCOMP::MEG[]", std::nullopt}, "-"},
        {{"INCOMP::MEG[]", high}, "-"},
        {{"INCOMP::MEG[]", 0.95}, "fluid.fraction: 0.95"},
        {{"INCOMP::MEG[]", -0.1}, "fluid.fraction: -0.1"},
        {{"HEOS::Nope", std::nullopt}, "fluid.id: HEOS::Nope"},
        {{"EVIL::Water", std::nullopt}, "fluid.id: EVIL::Water"},
        {{"Water", std::nullopt}, "fluid.id: Water"},
        {{"heos::water", std::nullopt}, "fluid.id: heos::water"},
        {{"INCOMP::MEG", 0.3}, "fluid.id: INCOMP::MEG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fluid.id);
        EXPECT_EQ(fluid_refusal(c.fluid), c.detail);
    }
    // A project without a fluid has nothing to check and passes.
    EXPECT_NO_THROW(check_project_fluid(ProjectData{}));
}

TEST(ProjectData, PointRequests) {
    FluidDescriptor water;
    water.name = "Water";
    // The extra H is not part of the pair PT and must not reach the request, which carries the
    // pair's two keys only.
    const auto request = point_request({"PT", {{"T", 300.0}, {"H", 1.0}, {"P", 1e5}}}, water);
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(request);
    EXPECT_EQ(request->pair, "PT");
    EXPECT_EQ(request->fluid.name, "Water");
    EXPECT_EQ(request->values, (std::map<std::string, double>{{"P", 1e5}, {"T", 300.0}}));
    // The request can be handed to state without further preparation.
    EXPECT_EQ(state(*request).props["T"], 300.0);
    // In turn: a value of the pair is missing, the pair is unknown, the pair is empty, and the
    // pair is in lower case. Each gives an empty optional, not an exception.
    for (const PointRef& p :
         {PointRef{"PT", {{"P", 1e5}}}, PointRef{"XY", {{"X", 1}, {"Y", 2}}},
          PointRef{"", {{"P", 1e5}, {"T", 300.0}}}, PointRef{"pt", {{"P", 1e5}, {"T", 300.0}}}}) {
        SCOPED_TRACE(p.pair);
        EXPECT_FALSE(point_request(p, water));
    }
}
