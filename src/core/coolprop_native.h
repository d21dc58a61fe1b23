#pragma once
// The property library's own C table of states (the `CoolProp._capi` capsule of its Python
// module): points evaluated without the interpreter and its lock, on any thread. Only the
// adapter uses it; what the table needs to know from the module (key indices, input pairs) it
// asks through the lookups it is given, once per name.

#include "CoolProp/detail/state_capi.h"

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kelvaris::core::native {

// The library's input pair for two input keys, as its own `generate_update_pair` orders them.
struct UpdatePair {
    long pair = 0;
    bool swapped = false; // the pair takes the second input first
};

// What only the library's module can say, asked at most once per name or pair of keys.
struct Lookups {
    // The key index of a name that is a plain, non-trivial key; none for any other name.
    std::function<std::optional<long>(const std::string&)> key_index;
    // The input pair of two keys; none when they make no pair.
    std::function<std::optional<UpdatePair>(long, long)> update_pair;
    // Whether a listed Helmholtz-energy fluid is a pure fluid rather than a pseudo-pure mixture
    // (Air, R410A, ...).
    std::function<bool(const std::string&)> is_pure;
};

// One vectorised call resolved for the table.
struct Call {
    std::string backend; // "HEOS" or "INCOMP"
    std::string fluid;   // the fluid's name in that backend
    UpdatePair pair;
    std::vector<long> outputs; // key indices, in the caller's order
};

// The table's states of the fluids it serves, one set per thread, and the calls it can answer
// exactly as the library's PropsSI does.
class NativeTable {
public:
    // `heos_fluids` and `incomp_pure` are the library's comma-separated lists of
    // Helmholtz-energy fluids and of pure incompressible liquids: the fluids whose states the
    // table makes alone. (A solution needs mass fractions, which the table cannot set.)
    // `pairs` are the input pairs the table serves.
    NativeTable(const CoolProp_StateCAPI& table, const std::string& heos_fluids,
                const std::string& incomp_pure, std::vector<long> pairs, Lookups lookups);

    // The call resolved for the table, or none when it must go through the interpreter: a
    // fluid string other than "HEOS::" or "INCOMP::" with a listed name, a name that is no
    // plain key (a trivial output such as "M" needs no state; a derivative), two inputs that
    // make none of the served pairs, only outputs that are inputs as well (the library
    // then answers without a state), or an output that a kept state would answer from its
    // history (see answers_from_history).
    std::optional<Call> plan(const std::vector<std::string>& outputs, const std::string& in1,
                             const std::string& in2, const std::string& fluid_string);

    // Evaluates points [begin, end) of the inputs a1, a2 into out (m values per point, point
    // by point, m the number of outputs) on this thread's own state of the fluid, made on the
    // thread's first use. Each point is computed as the library's vectorised PropsSI computes
    // it on a state of its own: a point whose update fails has +inf in every output, an output
    // that fails alone +inf in that output. False when this thread cannot make the fluid's
    // state; nothing is written then.
    bool evaluate(const Call& call, std::span<const double> a1, std::span<const double> a2,
                  double* out, std::size_t begin, std::size_t end) const;

private:
    std::optional<long> key_index(const std::string& name);
    bool answers_from_history(const Call& call);
    bool is_pure(const std::string& fluid);
    std::optional<UpdatePair> update_pair(long k1, long k2);

    const CoolProp_StateCAPI& table_;
    std::string heos_;   // ",Water,R134a,...,"
    std::string incomp_; // ",DowQ,...,"
    std::vector<long> served_pairs_;
    Lookups lookups_;
    std::mutex mutex_; // guards the memos: several threads may call at once
    std::unordered_map<std::string, std::optional<long>> keys_;
    std::map<std::pair<long, long>, std::optional<UpdatePair>> pairs_;
    std::unordered_map<std::string, bool> pure_;
};

} // namespace kelvaris::core::native
