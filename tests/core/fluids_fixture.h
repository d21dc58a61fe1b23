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
        return answer(globals, key, [&] { return CountingLibrary::global_param_string(key); });
    }

    double props1(const std::string& key, const std::string& fluid) override {
        if (faulty_key == key)
            throw LibraryFault("broken constant");
        return answer(constants, {key, fluid}, [&] { return CountingLibrary::props1(key, fluid); });
    }

    std::string fluid_param_string(const std::string& fluid, const std::string& key) override {
        if (faulty_key == key)
            throw LibraryFault("broken parameter");
        return answer(params, {fluid, key},
                      [&] { return CountingLibrary::fluid_param_string(fluid, key); });
    }

private:
    // The scripted answer for `key`, else the real library's. A scripted answer still counts
    // as the one library call it stands for.
    template <class Map, class Call>
    static typename Map::mapped_type answer(const Map& answers, const typename Map::key_type& key,
                                            Call&& call) {
        auto it = answers.find(key);
        if (it == answers.end())
            return call();
        try {
            call();
        } catch (const LibraryError&) {
        }
        return it->second;
    }
};

} // namespace kelvaris::core::testing
