// The humid-air item list recomputed in order: each point and process agrees with the humid-air
// calculations called directly, linked flows follow their source after every recomputation,
// dry air is conserved along a linked chain, and the first failure stops the pass.
#include "core/humid_air/items.h"

#include "testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace ha = kelvaris::core::humid_air;
using ha::HaKey;
using kelvaris::testing::close;

using humid_air_testing::air;
using humid_air_testing::calls_of;
using humid_air_testing::Engine;
using humid_air_testing::P0;
using humid_air_testing::request;

namespace {

std::string name_of(std::string_view type) { return "<" + std::string(type) + ">"; }

ha::PointItem point(double T, double RH) { return {"T_RH", {{{HaKey::T, T}, {HaKey::RH, RH}}}}; }

ha::ProcessItem heat(int from, double flow, double T2, bool flow_auto = false) {
    ha::ProcessItem p;
    p.type = "heat";
    p.from = from;
    p.flow = flow;
    p.params.T2 = T2;
    p.flow_auto = flow_auto;
    return p;
}

ha::ProcessItem mix(int from, double flow, int from2, double flow2) {
    ha::ProcessItem p;
    p.type = "mix";
    p.from = from;
    p.flow = flow;
    p.mix = ha::MixInlet{from2, flow2, false};
    return p;
}

double flow_of(const ha::HumidAirItem& item) { return std::get<ha::ProcessItem>(item).flow; }

} // namespace

TEST(HumidAirItems, EveryItemAgreesWithTheCalculationsCalledDirectly) {
    std::vector<ha::HumidAirItem> items = {point(303.15, 0.4), heat(0, 1.2, 318.15)};
    const ha::Recomputation r = ha::recompute(items, P0, name_of);
    ASSERT_FALSE(r.error);
    ASSERT_EQ(r.points.size(), 2u);
    ASSERT_EQ(r.procs.size(), 1u);

    const ha::HumidAirProps s = air(303.15, 0.4);
    ha::ProcessRequest direct = request("heat", s, 1.2);
    direct.params.T2 = 318.15;
    const ha::ProcessResult p = ha::process(direct);

    EXPECT_EQ(r.points[0].name, "1");
    EXPECT_EQ(r.points[0].origin, "");
    EXPECT_FALSE(r.points[0].m_da);
    EXPECT_EQ(*r.points[0].props.H, *s.H);
    EXPECT_EQ(r.points[1].name, "2");
    EXPECT_EQ(r.points[1].origin, "<heat> (1)");
    EXPECT_EQ(*r.points[1].props.H, *p.out.H);
    EXPECT_EQ(*r.points[1].m_da, p.results.m_da);
    EXPECT_EQ(r.procs[0].to, 1);
    EXPECT_EQ(r.procs[0].from, 0);
    EXPECT_FALSE(r.procs[0].from2);
    EXPECT_EQ(r.procs[0].results.Q, p.results.Q);
}

// Heat → heat from its outlet with the flow taken over: the second item stores the exact
// outlet flow, the dry air through both is the same, and after a pressure change the stored
// flow follows the new specific volume while a typed flow stays.
TEST(HumidAirItems, LinkedFlowFollowsItsSourceAndConservesDryAir) {
    std::vector<ha::HumidAirItem> items = {point(293.15, 0.5), heat(0, 0.8, 303.15),
                                           heat(1, 99.0, 313.15, true), heat(1, 0.5, 310.0)};
    for (double P : {P0, 85000.0}) {
        SCOPED_TRACE(P);
        const ha::Recomputation r = ha::recompute(items, P, name_of);
        ASSERT_FALSE(r.error);
        const ha::HumidAirPoint& outlet = r.points[1];
        EXPECT_EQ(flow_of(items[2]), *outlet.m_da * *outlet.props.V);
        EXPECT_EQ(r.procs[1].flow, flow_of(items[2]));
        EXPECT_TRUE(close(r.procs[1].results.m_da, r.procs[0].results.m_da, 1e-12));
        EXPECT_EQ(flow_of(items[3]), 0.5); // typed
        EXPECT_EQ(flow_of(items[1]), 0.8); // its source is an entered point
    }
}

TEST(HumidAirItems, FlowFromAnEnteredPointStaysAsTyped) {
    std::vector<ha::HumidAirItem> items = {point(293.15, 0.5), heat(0, 0.7, 303.15, true)};
    ASSERT_FALSE(ha::recompute(items, P0, name_of).error);
    EXPECT_EQ(flow_of(items[1]), 0.7);
}

TEST(HumidAirItems, MixNamesBothInletsAndClosesItsBalances) {
    std::vector<ha::HumidAirItem> items = {point(303.15, 0.3), point(283.15, 0.8),
                                           mix(0, 1.0, 1, 0.5)};
    const ha::Recomputation r = ha::recompute(items, P0, name_of);
    ASSERT_FALSE(r.error);
    const ha::HumidAirPoint& a = r.points[0];
    const ha::HumidAirPoint& b = r.points[1];
    const ha::HumidAirPoint& m = r.points[2];
    EXPECT_EQ(m.origin, "<mix> (1 + 2)");
    ASSERT_EQ(r.procs.size(), 1u);
    EXPECT_EQ(r.procs[0].from2, 1);
    EXPECT_EQ(r.procs[0].flow2, 0.5);
    const double m1 = 1.0 / *a.props.V, m2 = 0.5 / *b.props.V;
    EXPECT_TRUE(close(*m.m_da, m1 + m2, 1e-12));
    EXPECT_TRUE(close(*m.props.W * (m1 + m2), m1 * *a.props.W + m2 * *b.props.W, 1e-9));
    EXPECT_TRUE(close(*m.props.H * (m1 + m2), m1 * *a.props.H + m2 * *b.props.H, 1e-9));
}

// The pass stops at the first failing item; the points before it stay computed.
TEST(HumidAirItems, FirstFailureStopsThePass) {
    ha::ProcessItem unknown = heat(0, 1.0, 303.15);
    unknown.type = "dry";
    ha::ProcessItem coil;
    coil.type = "cool_dehum";
    coil.from = 0;
    coil.flow = 1.0;
    coil.params.T2 = 290.0;
    coil.params.TS = 295.0; // above the outlet temperature
    const struct {
        const char* name;
        ha::HumidAirItem failing;
        const char* code;
    } cases[] = {
        {"T_W above saturation", ha::PointItem{"T_W", {{{HaKey::T, 273.15}, {HaKey::W, 0.5}}}},
         "supersaturated"},
        {"heat below the dew point", heat(0, 1.0, 280.0), "condensation"},
        {"coil temperatures in the wrong order", coil, "coil_temperatures"},
        {"relative humidity above 100 %", point(293.15, 1.2), "rh_range"},
        {"unknown process type", unknown, "unknown_process"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ha::HumidAirItem> items = {point(303.15, 0.5), heat(0, 1.0, 310.0), c.failing,
                                               point(293.15, 0.5)};
        const ha::Recomputation r = ha::recompute(items, P0, name_of);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code, c.code);
        EXPECT_EQ(r.failed_at, 2u);
        EXPECT_EQ(r.points.size(), 2u);
        EXPECT_EQ(r.procs.size(), 1u);
    }
}

// An inlet that is not a point computed before the item is a program fault, never a read
// outside the list.
TEST(HumidAirItems, InletOutsideTheComputedPointsIsAProgramFault) {
    for (int from : {-1, 1, 7}) {
        SCOPED_TRACE(from);
        std::vector<ha::HumidAirItem> items = {point(293.15, 0.5), heat(from, 1.0, 303.15)};
        EXPECT_THROW(ha::recompute(items, P0, name_of), std::logic_error);
    }
    std::vector<ha::HumidAirItem> items = {point(293.15, 0.5), mix(0, 1.0, 3, 1.0)};
    EXPECT_THROW(ha::recompute(items, P0, name_of), std::logic_error);
}

TEST(HumidAirItems, SourceFlowOfPoints) {
    std::vector<ha::HumidAirItem> items = {point(293.15, 0.5), heat(0, 0.0, 303.15),
                                           heat(0, 2.0, 303.15)};
    const ha::Recomputation r = ha::recompute(items, P0, name_of);
    ASSERT_FALSE(r.error);
    EXPECT_FALSE(ha::source_flow(r.points, std::nullopt));
    EXPECT_FALSE(ha::source_flow(r.points, -1));
    EXPECT_FALSE(ha::source_flow(r.points, 3));
    EXPECT_FALSE(ha::source_flow(r.points, 0));   // entered
    EXPECT_EQ(ha::source_flow(r.points, 1), 0.0); // a zero flow is handed on like any other
    EXPECT_TRUE(close(*ha::source_flow(r.points, 2),
                      2.0 * *r.points[2].props.V / *r.points[0].props.V, 1e-12));
}

// No cache and no extra work: the pass costs exactly the library calls of one state or
// process per item made directly.
TEST(HumidAirItems, OneCalculationPerItem) {
    std::vector<ha::HumidAirItem> items = {point(303.15, 0.4), heat(0, 1.0, 313.15),
                                           point(288.15, 0.7), mix(1, 1.0, 2, 1.0)};
    const std::size_t pass = calls_of(
        [&](Engine& engine) { EXPECT_FALSE(ha::recompute(items, P0, name_of, engine).error); });
    const std::size_t direct = calls_of([&](Engine& engine) {
        // The entered points are one batch.
        const ha::StateParams entered[] = {{P0, "T_RH", {{HaKey::T, 303.15}, {HaKey::RH, 0.4}}},
                                           {P0, "T_RH", {{HaKey::T, 288.15}, {HaKey::RH, 0.7}}}};
        const auto states = ha::states(entered, engine);
        auto props = [&](std::size_t i) { return std::get<ha::HumidAirState>(states[i]).props; };
        ha::ProcessRequest heating = request("heat", props(0));
        heating.params.T2 = 313.15;
        ha::ProcessRequest mixing = request("mix", ha::process(heating, engine).out);
        mixing.in2 = props(1);
        mixing.flow2 = 1.0;
        ha::process(mixing, engine);
    });
    EXPECT_GT(pass, 0u);
    EXPECT_EQ(pass, direct);
}

// A pass over a list that begins with the items of the kept pass, at its pressure, computes
// only the rest; the results are those of a pass from scratch.
TEST(HumidAirItems, KeptPassComputesOnlyWhatChanged) {
    const std::vector<ha::HumidAirItem> base = {point(303.15, 0.4), heat(0, 1.0, 313.15, true),
                                                point(288.15, 0.7), mix(1, 1.0, 2, 1.0)};
    struct Case {
        const char* edit;
        std::function<void(std::vector<ha::HumidAirItem>&, double&)> apply;
        std::size_t computed; // items computed again
    };
    const Case cases[] = {
        {"nothing", [](auto&, double&) {}, 0},
        {"delete last", [](auto& items, double&) { items.pop_back(); }, 0},
        {"add a heater", [](auto& items, double&) { items.push_back(heat(3, 0.5, 320.0)); }, 1},
        {"add a point", [](auto& items, double&) { items.push_back(point(295.0, 0.5)); }, 1},
        {"change the third", [](auto& items, double&) { items[2] = point(289.15, 0.7); }, 2},
        {"change the pressure", [](auto&, double& P) { P = 95000.0; }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        std::vector<ha::HumidAirItem> items = base;
        ha::KeptPass kept;
        ha::recompute(items, P0, name_of, kelvaris::core::default_engine(), &kept);
        double P = P0;
        c.apply(items, P);
        std::vector<ha::HumidAirItem> fresh_items = items;
        ha::Recomputation again;
        const std::size_t calls =
            calls_of([&](Engine& e) { again = ha::recompute(items, P, name_of, e, &kept); });
        ha::Recomputation fresh;
        const std::size_t fresh_calls =
            calls_of([&](Engine& e) { fresh = ha::recompute(fresh_items, P, name_of, e); });
        ASSERT_EQ(again.points.size(), fresh.points.size());
        for (std::size_t i = 0; i < fresh.points.size(); ++i) {
            EXPECT_EQ(again.points[i].name, fresh.points[i].name);
            EXPECT_EQ(again.points[i].origin, fresh.points[i].origin);
            for (HaKey k : ha::STATE_KEYS)
                EXPECT_EQ(again.points[i].props.get(k), fresh.points[i].props.get(k));
        }
        ASSERT_EQ(again.procs.size(), fresh.procs.size());
        for (std::size_t i = 0; i < fresh.procs.size(); ++i)
            EXPECT_EQ(again.procs[i].results.Q, fresh.procs[i].results.Q);
        EXPECT_EQ(items, fresh_items);
        if (c.computed == 0)
            EXPECT_EQ(calls, 0u);
        else if (c.computed == items.size())
            EXPECT_EQ(calls, fresh_calls);
        else
            EXPECT_LT(calls, fresh_calls);
        EXPECT_EQ(calls > 0, c.computed > 0);
    }
}

// Progress is told how far the pass has come, and a pass it stops keeps nothing.
TEST(HumidAirItems, ProgressCanStopThePass) {
    std::vector<ha::HumidAirItem> items = {point(303.15, 0.4), heat(0, 1.0, 313.15),
                                           heat(1, 1.0, 318.15), heat(2, 1.0, 323.15)};
    std::vector<std::size_t> told;
    ha::KeptPass kept;
    const ha::Recomputation r = ha::recompute(items, P0, name_of, kelvaris::core::default_engine(),
                                              &kept, [&](std::size_t done, std::size_t total) {
                                                  EXPECT_EQ(total, 4u);
                                                  told.push_back(done);
                                                  return done < 2;
                                              });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(told, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(r.points.size(), 2u);
    EXPECT_TRUE(kept.items.empty());
}
