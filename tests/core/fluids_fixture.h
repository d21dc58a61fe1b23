#pragma once
// The real library with chosen answers put in front of it: the tests of the fluid module need
// a few answers the library never gives (an odd fluid list, a failing list, an infinite
// constant). Everything else is forwarded to the real library and counted.
#include "core/coolprop.h"
#include "core/errors.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace kelvaris::core::testing {

class ScriptedLibrary : public CountingLibrary {
public:
    ScriptedLibrary() : CountingLibrary(property_library()) {}

    // Answers for global parameters ("FluidsList", ...), for constants (key, fluid string) and
    // for text parameters (fluid, key).
    std::map<std::string, std::string> globals;
    std::map<std::pair<std::string, std::string>, double> constants;
    std::map<std::pair<std::string, std::string>, std::string> params;
    // The next request of this global parameter fails as a broken installation would.
    std::optional<std::string> failing_global;
    // Constants and text parameters of this key fail as a broken installation would.
    std::optional<std::string> faulty_key;

    std::string global_param_string(const std::string& key) override {
        if (failing_global == key) {
            failing_global.reset();
            throw LibraryFault("the list cannot be read");
        }
        auto it = globals.find(key);
        if (it == globals.end())
            return CountingLibrary::global_param_string(key);
        counted([&] { CountingLibrary::global_param_string(key); });
        return it->second;
    }

    double props1(const std::string& key, const std::string& fluid) override {
        if (faulty_key == key)
            throw LibraryFault("broken constant");
        auto it = constants.find({key, fluid});
        if (it == constants.end())
            return CountingLibrary::props1(key, fluid);
        counted([&] { CountingLibrary::props1(key, fluid); });
        return it->second;
    }

    std::string fluid_param_string(const std::string& fluid, const std::string& key) override {
        if (faulty_key == key)
            throw LibraryFault("broken parameter");
        auto it = params.find({fluid, key});
        if (it == params.end())
            return CountingLibrary::fluid_param_string(fluid, key);
        counted([&] { CountingLibrary::fluid_param_string(fluid, key); });
        return it->second;
    }

private:
    // A scripted answer still counts as the one library call it stands for.
    template <class F> static void counted(F&& call) {
        try {
            call();
        } catch (const LibraryError&) {
        }
    }
};

} // namespace kelvaris::core::testing
