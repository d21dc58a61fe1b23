// The single state's bounds on its inputs: an absurd value from a file or a field never keeps
// the library searching, and every real state of every fluid passes them with room to spare.
#include "test_properties_support.h"
#include "timed_library.h"

#include "core/grids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace kelvaris::core;
using namespace kelvaris::core::testing;

namespace {

// A value of each input key that some state of the fluid has, as the partner of an absurd one.
struct Ordinary {
    FluidDescriptor fluid;
    std::map<std::string, double> values;
};

// Finite inputs that no state has; those of H, S and D lie beyond the bounds of every fluid
// below, those of T and P go to the library, which answers them at once.
const std::map<std::string, std::vector<double>> ABSURD = {
    {"T", {1e-300, 1e-6, 1e6, 1e300}},
    {"P", {1e-300, 1e-6, 1e15, 1e300}},
    {"H", {-1e300, -9.22e18, -1e12, 1e12, 9.22e18, 1e300}},
    {"S", {-1e300, -9.22e18, -1e9, 1e9, 9.22e18, 1e300}},
    {"D", {1e-300, 1e-12, 1e9, 1e300}},
    {"Q", {-1e300, 1e300}},
};

} // namespace

// A state from a project or a field, whatever its numbers, costs at most a moment of library
// time. The bound is loose on purpose: the shared test machine may be slow, and the faults it
// guards against took seconds per state (9 s for water from H = 2.5e6 J/kg, S = −9.22e18).
TEST(StateBounds, AbsurdInputsOfEveryPairCostOnlyAMomentOfLibraryTime) {
    constexpr double LIMIT_MS = 1000;
    TimedLibrary timed(property_library());
    CountingLibrary counting(timed);
    Engine engine(counting);
    const std::vector<Ordinary> fluids = {
        {heos("Water"), {{"T", 400}, {"P", 1e5}, {"H", 2.5e6}, {"S", 6000}, {"D", 1}, {"Q", 0.5}}},
        {heos("R134a"), {{"T", 300}, {"P", 1e5}, {"H", 4e5}, {"S", 1800}, {"D", 5}, {"Q", 0.5}}},
        {heos("CarbonDioxide"),
         {{"T", 300}, {"P", 1e6}, {"H", 5e5}, {"S", 2500}, {"D", 20}, {"Q", 0.5}}},
    };
    double slowest = 0;
    for (const Ordinary& o : fluids) {
        // The fluid's basic data and limits, read once per fluid, are not the state's cost.
        state({o.fluid, "PT", {{"P", 1e5}, {"T", 300}}}, engine);
        for (const InputPair& pair : INPUT_PAIRS) {
            for (const std::string& key : {std::string(pair.first), std::string(pair.second)}) {
                for (double absurd : ABSURD.at(key)) {
                    std::map<std::string, double> values = o.values;
                    values[key] = absurd;
                    char value[32];
                    std::snprintf(value, sizeof value, "%g", absurd);
                    SCOPED_TRACE(o.fluid.name + " " + std::string(pair.code) + " " + key + " = " +
                                 value);
                    counting.clear();
                    timed.reset();
                    std::string code;
                    try {
                        state({o.fluid, std::string(pair.code), values}, engine);
                    } catch (const FluidError& e) {
                        code = e.code;
                    }
                    EXPECT_LT(timed.milliseconds(), LIMIT_MS);
                    slowest = std::max(slowest, timed.milliseconds());
                    if (key == "H" || key == "S" || (key == "D" && absurd > 1)) {
                        EXPECT_EQ(code, "out_of_range");
                        EXPECT_EQ(counting.count(), 0u); // refused before the library is asked
                    }
                }
            }
        }
    }
    std::printf("slowest absurd state: %.1f ms of library time\n", slowest);
}

// Inside those bounds, pairs of H and S that no state has kept the library's flash searching
// too: over this grid (H from -1e6 to 1e7 J/kg, S from -1e4 to 2e4 J/(kg·K)) up to 10 s per
// state for water, 4 s for nitrogen, 5 s for air and 0.9 s for carbon dioxide, its failure and
// the second flash that explains it together. Now each costs a moment at most, the points of
// the grid that are real states included.
TEST(StateBounds, HsPairsNoStateHasInsideTheBoundsCostOnlyAMomentOfLibraryTime) {
    constexpr double LIMIT_MS = 1000;
    TimedLibrary timed(property_library());
    Engine engine(timed);
    double slowest = 0;
    for (const char* name : {"Water", "Nitrogen", "CarbonDioxide", "Propane", "Air"}) {
        const FluidDescriptor fluid = heos(name);
        // The fluid's basic data and its envelope, read once per fluid, are not the state's cost.
        engine.hs_envelope(fluid);
        for (double H : linspace(-1e6, 1e7, 11))
            for (double S : linspace(-1e4, 2e4, 11)) {
                SCOPED_TRACE(std::string(name) + " H = " + std::to_string(H) +
                             ", S = " + std::to_string(S));
                timed.reset();
                try {
                    state({fluid, "HS", {{"H", H}, {"S", S}}}, engine);
                } catch (const FluidError& e) {
                    EXPECT_EQ(e.code, "out_of_range");
                }
                EXPECT_LT(timed.milliseconds(), LIMIT_MS);
                slowest = std::max(slowest, timed.milliseconds());
            }
    }
    std::printf("slowest state of the H–S grid: %.1f ms of library time\n", slowest);
}

TEST(StateBounds, RefusalIsOutOfRangeWithoutDetailAndTheBoundsAreOpenToTheirEdge) {
    CountingLibrary lib(property_library());
    Engine engine(lib);
    const FluidInfo info = engine.basic_data(heos("Water"));
    const double R_s = GAS_CONSTANT / *info.heos()->M;
    const double H_bound = ENERGY_BOUND * R_s * *info.Tmax;
    const double S_bound = ENTROPY_BOUND * R_s;
    struct Case {
        const char* pair;
        std::string k1, k2;
        double v1, v2;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"HS", "H", "S", 2.5e6, -9.22e18, true}, // the file that froze the window
        {"HS", "H", "S", std::nextafter(H_bound, 2 * H_bound), 6000, true},
        {"HS", "H", "S", -std::nextafter(H_bound, 2 * H_bound), 6000, true},
        {"PS", "P", "S", 1e5, std::nextafter(S_bound, 2 * S_bound), true},
        {"TS", "T", "S", 400, -std::nextafter(S_bound, 2 * S_bound), true},
        {"PH", "P", "H", 1e5, H_bound, false},
        {"TS", "T", "S", 400, S_bound, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pair) + " " + std::to_string(c.v1) + " " + std::to_string(c.v2));
        lib.clear();
        try {
            state({heos("Water"), c.pair, {{c.k1, c.v1}, {c.k2, c.v2}}}, engine);
            EXPECT_FALSE(c.refused);
        } catch (const FluidError& e) {
            if (c.refused) {
                EXPECT_EQ(e.code, "out_of_range");
                EXPECT_EQ(e.detail, "");
            }
        }
        // A refused input costs no call; one on the bound goes to the library, whatever it
        // answers.
        EXPECT_EQ(lib.count() == 0, c.refused);
    }
}

// The oracle is the library itself: the states of every Helmholtz-energy fluid on a grid over
// its whole range, Tmin to Tmax and 1 mPa to pmax, lie well inside the bounds, so no real
// state is refused; and extreme real states come back through the pairs that take H, S and D.
TEST(StateBounds, RealStatesOfEveryFluidLieWellInside) {
    constexpr double MARGIN = 5; // the real extremes stay below a fifth of each bound
    Engine& engine = default_engine();
    std::size_t fluids = 0;
    for (const CatalogEntry& entry : list_fluids({}, engine)) {
        if (entry.backend != "HEOS")
            continue;
        const FluidDescriptor fluid = heos(entry.name);
        const FluidInfo info = engine.basic_data(fluid);
        const HeosData& d = *info.heos();
        ASSERT_TRUE(d.M && info.Tmin && info.Tmax && d.pmax && d.rhocrit) << entry.name;
        const double R_s = GAS_CONSTANT / *d.M;
        std::vector<double> T, P;
        for (double t : linspace(*info.Tmin, *info.Tmax, 25))
            for (double p : geomspace(1e-3, *d.pmax, 25)) {
                T.push_back(t);
                P.push_back(p);
            }
        const PropertyArrays a = evaluate(fluid, "P", P, "T", T, {"H", "S", "U", "D"}, engine);
        const struct {
            const char* key;
            double bound;
        } bounds[] = {{"H", ENERGY_BOUND * R_s * *info.Tmax},
                      {"U", ENERGY_BOUND * R_s * *info.Tmax},
                      {"S", ENTROPY_BOUND * R_s},
                      {"D", DENSITY_BOUND * *d.rhocrit}};
        for (const auto& b : bounds) {
            double widest = 0;
            for (double v : a[b.key])
                if (std::isfinite(v))
                    widest = std::max(widest, std::fabs(v));
            EXPECT_LT(widest * MARGIN, b.bound) << entry.name << " " << b.key;
        }
        ++fluids;
    }
    EXPECT_GT(fluids, 100u);

    // Hot gas near vacuum, and liquid at the top pressure, of water; the flashes from entropy
    // in the nearly ideal gas are good to a few parts in 10⁵.
    for (auto [P, T] : {std::pair{1.0, 2000.0}, std::pair{1e9, 350.0}}) {
        SCOPED_TRACE(std::to_string(P) + " Pa, " + std::to_string(T) + " K");
        const StateResult s = state({heos("Water"), "PT", {{"P", P}, {"T", T}}});
        const double H = *s.props["H"], S = *s.props["S"], D = *s.props["D"];
        EXPECT_TRUE(close(*state({heos("Water"), "HS", {{"H", H}, {"S", S}}}).props["T"], T, 1e-4));
        EXPECT_TRUE(close(*state({heos("Water"), "TS", {{"T", T}, {"S", S}}}).props["P"], P, 1e-4));
        EXPECT_TRUE(close(*state({heos("Water"), "PD", {{"P", P}, {"D", D}}}).props["T"], T, 1e-4));
    }
}
