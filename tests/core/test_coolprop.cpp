// The adapter on the real library: result shapes, refusals, the interpreter's isolation and the
// fluid texts and constants it asks of a kept state.
#include "core/coolprop.h"
#include "core/errors.h"
#include "core/fluids.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace kelvaris::core;

namespace {

struct ShapeCase {
    std::vector<std::string> outputs;
    std::vector<double> p; // [Pa]
    std::vector<double> T; // [K]
};

} // namespace

// The library squeezes its result to 2-D, 1-D or 0-d by the batch's shape; the adapter must
// read every shape point by point, and a failing point among good ones stays that point's.
TEST(CoolPropAdapter, ReadsEveryResultShapePointByPoint) {
    PropertyLibrary& lib = property_library();
    const std::vector<ShapeCase> cases = {
        {{"Dmass"}, {1e5}, {300}},
        {{"Dmass", "Hmass"}, {1e5}, {300}},
        {{"Dmass"}, {1e5, 1e5, -5}, {300, 400, 300}},
        {{"Dmass", "Hmass", "T"}, {1e5, -5, 1e5}, {300, 300, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.size()) + "x" + std::to_string(c.outputs.size()));
        auto r = lib.props_si(c.outputs, "P", c.p, "T", c.T, "HEOS::Water");
        ASSERT_EQ(r.size(), c.p.size() * c.outputs.size());
        for (std::size_t i = 0; i < c.p.size(); ++i) {
            for (std::size_t j = 0; j < c.outputs.size(); ++j) {
                double got = r[i * c.outputs.size() + j];
                if (c.p[i] < 0) {
                    EXPECT_FALSE(std::isfinite(got)) << "point " << i;
                    continue;
                }
                double want =
                    lib.props_si_scalar(c.outputs[j], "P", c.p[i], "T", c.T[i], "HEOS::Water");
                EXPECT_DOUBLE_EQ(got, want) << "point " << i << " output " << c.outputs[j];
            }
        }
    }
}

TEST(CoolPropAdapter, RefusalsBecomeLibraryErrorWithTheLibrarysText) {
    PropertyLibrary& lib = property_library();
    std::vector<double> bad = {-1e5, -5}, T = {300, 300};
    EXPECT_THROW(lib.props_si({"Dmass"}, "P", bad, "T", T, "HEOS::Water"), LibraryError);
    EXPECT_THROW(lib.props_si({"Dmass"}, "P", T, "T", T, "HEOS::NoSuchFluid"), LibraryError);
    EXPECT_THROW(lib.props1("Tcrit", "HEOS::NoSuchFluid"), LibraryError);
    EXPECT_THROW(lib.fluid_param_string("NoSuchFluid", "aliases"), LibraryError);
    EXPECT_THROW(lib.fluid_param_string("Water", "no_such_key"), LibraryError);
    EXPECT_THROW(lib.global_param_string("no_such_key"), LibraryError);
    EXPECT_THROW(lib.ha_props_si_scalar("W", "T", 300, "P", 101325, "R", 1.5), LibraryError);
    try {
        lib.props_si_scalar("Dmass", "P", -5, "T", 300, "HEOS::Water");
        FAIL() << "no refusal";
    } catch (const LibraryError& e) {
        std::string text = e.what();
        EXPECT_NE(text.find(" : PropsSI("), std::string::npos) << text;
        EXPECT_EQ(text.find("Traceback"), std::string::npos) << text;
        EXPECT_EQ(text.rfind("ValueError", 0), std::string::npos) << text;
    }
}

// Only the library's refusal is a refusal: anything else must reach the error handler.
TEST(CoolPropAdapter, OtherPythonExceptionsAreFaultsNotRefusals) {
    EXPECT_THROW(run_library_probe("raise ValueError('refused')"), LibraryError);
    for (const char* stmt : {"raise RuntimeError('x')", "raise TypeError('x')",
                             "raise ImportError('x')", "raise MemoryError()"}) {
        SCOPED_TRACE(stmt);
        EXPECT_THROW(run_library_probe(stmt), LibraryFault);
    }
}

TEST(CoolPropAdapter, ConstantsParamsAndVersion) {
    PropertyLibrary& lib = property_library();
    EXPECT_NEAR(lib.props1("Tcrit", "HEOS::Water"), 647.096, 1e-6);
    EXPECT_EQ(lib.fluid_param_string("Water", "CAS"), "7732-18-5");
    EXPECT_NE(lib.global_param_string("FluidsList").find("Water"), std::string::npos);
    EXPECT_EQ(lib.version(), "8.0.0");
}

TEST(CoolPropAdapter, HumidAirOverArraysRejectsTheWholeArrayForOneBadPoint) {
    PropertyLibrary& lib = property_library();
    std::vector<double> T = {300, 310}, P = {101325, 101325}, R = {0.5, 0.5};
    auto w = lib.ha_props_si("W", "T", T, "P", P, "R", R);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NEAR(w[0], lib.ha_props_si_scalar("W", "T", 300, "P", 101325, "R", 0.5), 1e-15);
    R[1] = 1.5;
    EXPECT_THROW(lib.ha_props_si("W", "T", T, "P", P, "R", R), LibraryError);
}

TEST(CoolPropAdapter, InterpreterIsIsolated) {
    start_property_library();
    auto path = library_module_path();
    ASSERT_FALSE(path.empty());
    for (const auto& p : path) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(p.empty()); // '' would import from the working directory
        EXPECT_NE(p, ".");
        EXPECT_EQ(p.find("/.local/"), std::string::npos); // no user site
    }
    bool has_site = false;
    for (const auto& p : path)
        has_site = has_site || p.find("site-packages") != std::string::npos;
    EXPECT_TRUE(has_site);
}

TEST(CoolPropAdapter, CountingLibraryRecordsEachCall) {
    CountingLibrary lib(property_library());
    std::vector<double> p = {1e5, 2e5}, T = {300, 300};
    lib.props_si({"Dmass", "Hmass"}, "P", p, "T", T, "HEOS::Water");
    lib.props1("Tcrit", "HEOS::Water");
    ASSERT_EQ(lib.count(), 2u);
    EXPECT_EQ(lib.count("props_si"), 1u);
    EXPECT_EQ(lib.calls()[0].points, 2u);
    EXPECT_EQ(lib.calls()[0].outputs, (std::vector<std::string>{"Dmass", "Hmass"}));
    EXPECT_EQ(lib.calls()[1].fluid, "HEOS::Water");
}

// Run alone in a fresh process by the test below: the program loads the library on a worker
// thread and then calls it from the interface thread, which never held the interpreter's lock.
TEST(CoolPropAdapter, DISABLED_LoadedOnOneThreadServesEveryOther) {
    std::thread loader([] { start_property_library(); });
    loader.join();
    EXPECT_NEAR(property_library().props1("Tcrit", "HEOS::Water"), 647.096, 1e-9);
    const double rho =
        property_library().props_si_scalar("Dmass", "P", 1e5, "T", 300, "HEOS::Water");
    std::atomic<int> same = 0;
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&] {
            for (int k = 0; k < 50; ++k)
                same += property_library().props_si_scalar("Dmass", "P", 1e5, "T", 300,
                                                           "HEOS::Water") == rho;
        });
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(same, 200);
}

TEST(CoolPropAdapter, LibraryLoadedOnAWorkerThreadServesTheOtherThreads) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command =
        "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX '" + self +
        "' --gtest_also_run_disabled_tests "
        "--gtest_filter=CoolPropAdapter.DISABLED_LoadedOnOneThreadServesEveryOther"
        " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// The adapter asks a kept state of the fluid for its texts and constants; the answers, and the
// messages of what is refused, must be the library functions' own, for every fluid of the
// catalogue (with and without its backend) and every key the program asks, in the order the
// catalogue and the basic data ask them.
TEST(CoolPropAdapter, FluidTextsAndConstantsAreTheLibraryFunctionsAnswersAndRefusals) {
    PropertyLibrary& lib = property_library();
    const auto answer = [](const auto& ask) {
        try {
            std::ostringstream text;
            text << std::setprecision(17) << ask();
            return text.str();
        } catch (const LibraryError& e) {
            return "refused: " + std::string(e.what());
        }
    };
    std::vector<std::string> fluids = detail::split_list(lib.global_param_string("FluidsList"));
    ASSERT_GT(fluids.size(), 100u);
    for (const char* odd : {"HEOS::Water", "water", "INCOMP::MEG", "INCOMP::MEG[0.3]",
                            "INCOMP::T66", "R32&R125", "NoSuchFluid", "", "HEOS::"})
        fluids.push_back(odd);
    std::size_t refused = 0;
    for (const std::string& name : fluids) {
        // The texts by the fluid's name, the constants by its fluid string, as the basic data
        // ask them.
        const std::string fluid_string =
            name.find("::") == std::string::npos ? "HEOS::" + name : name;
        for (const char* key : {"aliases", "formula", "CAS", "ASHRAE34", "pure", "no_such_key"}) {
            SCOPED_TRACE(name + " " + key);
            const std::string got = answer([&] { return lib.fluid_param_string(name, key); });
            EXPECT_EQ(got, answer([&] { return script_fluid_param_string(name, key); }));
            refused += got.starts_with("refused: ");
        }
        for (const char* key :
             {"Tmin", "Tmax", "M", "Tcrit", "pcrit", "rhocrit", "Ttriple", "ptriple", "pmax",
              "GWP100", "ODP", "T_freeze", "fraction_min", "Dmass", "no_such_key"}) {
            SCOPED_TRACE(fluid_string + " " + key);
            const std::string got = answer([&] { return lib.props1(key, fluid_string); });
            EXPECT_EQ(got, answer([&] { return script_props1(key, fluid_string); }));
            refused += got.starts_with("refused: ");
        }
    }
    EXPECT_GT(refused, 2 * fluids.size()); // the unknown keys of every fluid, and the odd fluids
}
