#include "core/coolprop_native.h"

#include <algorithm>
#include <cmath>

namespace kelvaris::core::native {

namespace {

// States kept per thread. Making one costs about 100 µs for a fluid with superancillaries, so
// a thread keeps the states of the fluids it was given lately rather than one per call; the
// bound keeps a thread that met every fluid of the catalogue from holding them all.
constexpr std::size_t kStatesPerThread = 16;

// The library's fluid tables are shared by every state it makes: states are made and
// destroyed one at a time.
std::mutex& make_mutex() {
    static std::mutex m;
    return m;
}

// This thread's states, the most recently used first. The table's error text is per thread
// too, so a state is only ever used by the thread that made it.
class ThreadStates {
public:
    ~ThreadStates() {
        for (const Entry& e : entries_)
            destroy(e);
    }

    void* get(const CoolProp_StateCAPI& table, const std::string& backend,
              const std::string& fluid) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
            return e.table == &table && e.backend == backend && e.fluid == fluid;
        });
        if (it != entries_.end()) {
            std::rotate(entries_.begin(), it, it + 1);
            return entries_.front().state;
        }
        void* state = nullptr;
        {
            std::lock_guard lock(make_mutex());
            state = table.make(backend.c_str(), fluid.c_str());
        }
        if (!state)
            return nullptr;
        if (entries_.size() >= kStatesPerThread) {
            destroy(entries_.back());
            entries_.pop_back();
        }
        entries_.insert(entries_.begin(), Entry{&table, backend, fluid, state});
        return state;
    }

private:
    struct Entry {
        const CoolProp_StateCAPI* table;
        std::string backend;
        std::string fluid;
        void* state;
    };

    static void destroy(const Entry& e) {
        std::lock_guard lock(make_mutex());
        e.table->destroy(e.state);
    }

    std::vector<Entry> entries_;
};

thread_local ThreadStates this_thread_states;

} // namespace

NativeTable::NativeTable(const CoolProp_StateCAPI& table, const std::string& heos_fluids,
                         const std::string& incomp_pure, std::vector<long> pairs, Lookups lookups)
    : table_(table), heos_("," + heos_fluids + ","), incomp_("," + incomp_pure + ","),
      served_pairs_(std::move(pairs)), lookups_(std::move(lookups)) {}

std::optional<long> NativeTable::key_index(const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = keys_.find(name); it != keys_.end())
            return it->second;
    }
    // Asked without the memo's lock: the lookup takes the interpreter's.
    const std::optional<long> index = lookups_.key_index(name);
    std::lock_guard lock(mutex_);
    keys_.emplace(name, index);
    return index;
}

std::optional<UpdatePair> NativeTable::update_pair(long k1, long k2) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = pairs_.find({k1, k2}); it != pairs_.end())
            return it->second;
    }
    const std::optional<UpdatePair> pair = lookups_.update_pair(k1, k2);
    std::lock_guard lock(mutex_);
    pairs_.emplace(std::pair{k1, k2}, pair);
    return pair;
}

std::optional<Call> NativeTable::plan(const std::vector<std::string>& outputs,
                                      const std::string& in1, const std::string& in2,
                                      const std::string& fluid_string) {
    const std::size_t sep = fluid_string.find("::");
    if (sep == std::string::npos)
        return std::nullopt;
    Call call{fluid_string.substr(0, sep), fluid_string.substr(sep + 2), {}, {}};
    const std::string item = "," + call.fluid + ",";
    const bool listed = call.fluid.find(',') == std::string::npos && !call.fluid.empty() &&
                        ((call.backend == "HEOS" && heos_.find(item) != std::string::npos) ||
                         (call.backend == "INCOMP" && incomp_.find(item) != std::string::npos));
    if (!listed || outputs.empty())
        return std::nullopt;
    const std::optional<long> k1 = key_index(in1), k2 = key_index(in2);
    if (!k1 || !k2)
        return std::nullopt;
    bool all_inputs = true;
    for (const std::string& name : outputs) {
        const std::optional<long> k = key_index(name);
        if (!k)
            return std::nullopt;
        call.outputs.push_back(*k);
        all_inputs = all_inputs && (*k == *k1 || *k == *k2);
    }
    if (all_inputs)
        return std::nullopt;
    const std::optional<UpdatePair> pair = update_pair(*k1, *k2);
    if (!pair ||
        std::find(served_pairs_.begin(), served_pairs_.end(), pair->pair) == served_pairs_.end())
        return std::nullopt;
    call.pair = *pair;
    if (answers_from_history(call))
        return std::nullopt;
    return call;
}

// The (T, Q) update of a pseudo-pure fluid finds the two phases from its own ancillaries and
// leaves the state's saturated liquid and vapour as an earlier update left them; its Gibbs and
// Helmholtz energies are read from those. On a new state they fail, as PropsSI's; on a kept one
// they are whatever the thread computed before. So such a call goes to the interpreter, which
// starts every call on a new state, as a script's does.
bool NativeTable::answers_from_history(const Call& call) {
    if (call.backend != "HEOS")
        return false;
    const std::optional<long> q = key_index("Q"), t = key_index("T");
    const std::optional<UpdatePair> tq = q && t ? update_pair(*q, *t) : std::nullopt;
    if (!tq || call.pair.pair != tq->pair)
        return false;
    bool from_saturated_phases = false;
    for (const char* name : {"Gmass", "Gmolar", "Helmholtzmass", "Helmholtzmolar"}) {
        const std::optional<long> k = key_index(name);
        from_saturated_phases =
            from_saturated_phases ||
            (k && std::find(call.outputs.begin(), call.outputs.end(), *k) != call.outputs.end());
    }
    return from_saturated_phases && !is_pure(call.fluid);
}

bool NativeTable::is_pure(const std::string& fluid) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = pure_.find(fluid); it != pure_.end())
            return it->second;
    }
    const bool pure = lookups_.is_pure(fluid); // takes the interpreter's lock
    std::lock_guard lock(mutex_);
    pure_.emplace(fluid, pure);
    return pure;
}

bool NativeTable::evaluate(const Call& call, std::span<const double> a1, std::span<const double> a2,
                           double* out, std::size_t begin, std::size_t end) const {
    void* state = this_thread_states.get(table_, call.backend, call.fluid);
    if (!state)
        return false;
    const std::size_t m = call.outputs.size();
    for (std::size_t i = begin; i < end; ++i) {
        double v1 = a1[i], v2 = a2[i];
        if (call.pair.swapped)
            std::swap(v1, v2);
        double* row = out + i * m;
        // A state keeps the phase its last update found, and some flash routines start from it
        // (a (T, ρ) update even reports it as the new phase): so that a point does not depend on
        // the one before it, every update starts from the phase a new state has.
        table_.unspecify_phase(state);
        table_.update(state, call.pair.pair, v1, v2);
        // A failed update leaves the last good state behind, and the outputs read from it
        // carry no error: the error has to be seen here.
        if (table_.last_error()) {
            std::fill(row, row + m, HUGE_VAL);
            continue;
        }
        for (std::size_t j = 0; j < m; ++j) {
            const double v = table_.keyed_output(state, call.outputs[j]);
            // The table gives NaN for an output it cannot compute; the library's PropsSI +inf.
            row[j] = table_.last_error() ? HUGE_VAL : v;
        }
    }
    return true;
}

} // namespace kelvaris::core::native
