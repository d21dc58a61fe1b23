/*
 * Keeps the answers of expensive property-library work so that equal requests are not computed
 * twice. Solved saturation requests go into a first-in, first-out store keyed by their exact input
 * bits; temperature limits, basic data and the enthalpy-entropy search aids go into
 * least-recently-used memos keyed by fluid. The search aids build on each other: starting states
 * need the envelope, which needs the basic data, so one request for starts can fill three memos. A
 * value is stored only once its computation has returned, so an exception leaves its memo as it
 * was.
 */
#include "core/engine.h"

#include "core/coolprop.h"
#include "core/fluids.h"
#include "core/hs_envelope.h"
#include "core/hs_search.h"
#include "core/properties.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <unordered_map>

namespace kelvaris::core {

namespace {

// A solved request: the fluid string (not the bare name, so that "incomp::Water" from a file
// cannot hand its NaNs to later "HEOS::Water" requests) and the exact bits of every pressure
// and quality. Iterations and tolerance take no part.
struct SatKey {
    std::string fluid;
    // Bits, not doubles, because a NaN would break the ordering that std::map relies on. The match
    // is exact: 0.0 and -0.0 give different keys, as do the same pressures in another order.
    std::vector<std::uint64_t> p_bits;
    std::vector<std::uint64_t> q_bits;
    auto operator<=>(const SatKey&) const = default;
};

std::vector<std::uint64_t> bits_of(const std::vector<double>& values) {
    std::vector<std::uint64_t> bits(values.size());
    std::transform(values.begin(), values.end(), bits.begin(),
                   [](double v) { return std::bit_cast<std::uint64_t>(v); });
    return bits;
}

// Values by name, the least recently used dropped first beyond `capacity`. Only a value that
// was read completely is stored: `read` throwing stores nothing.
template <class Value> class LruMemo {
public:
    explicit LruMemo(std::size_t capacity) : capacity_(capacity) {}

    template <class Read> Value get(const std::string& name, Read&& read) {
        if (auto it = index_.find(name); it != index_.end()) {
            // Splicing moves the node to the front without copying it and keeps the iterator held
            // in index_ valid.
            entries_.splice(entries_.begin(), entries_, it->second);
            return it->second->second;
        }
        Value value = read();
        // Evicts only after read() has succeeded. The empty check matters for capacity 0, where
        // the memo still holds one entry, replaced at each miss.
        if (entries_.size() >= capacity_ && !entries_.empty()) {
            // The index entry goes first, since its key is read from the list node that pop_back
            // destroys.
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
        entries_.emplace_front(name, value);
        index_[name] = entries_.begin();
        return value;
    }

private:
    std::size_t capacity_;
    std::list<std::pair<std::string, Value>> entries_; // the most recent in front
    std::unordered_map<std::string, typename std::list<std::pair<std::string, Value>>::iterator>
        index_;
};

} // namespace

struct Engine::Caches {
    Caches(std::size_t results_size, std::size_t limits_size, std::size_t basic_data_size)
        : result_capacity(results_size), limits(limits_size), basic_data(basic_data_size),
          hs_envelopes(basic_data_size), hs_starts(basic_data_size) {}

    std::size_t result_capacity;
    // First in, first out: a hit does not reorder.
    std::map<SatKey, std::vector<double>> results;
    // Holds the same keys as results, oldest in front; the two must change together or eviction
    // would erase the wrong entry or none.
    std::deque<SatKey> insertion_order;
    LruMemo<SatLimits> limits;                               // by bare fluid name
    LruMemo<FluidInfo> basic_data;                           // by fluid string
    LruMemo<std::shared_ptr<const HsEnvelope>> hs_envelopes; // by fluid string
    LruMemo<std::shared_ptr<const HsStarts>> hs_starts;      // by fluid string
    std::optional<FluidCatalog> catalog;
};

Engine::Engine(PropertyLibrary& library, std::size_t result_cache_size,
               std::size_t limits_memo_size, std::size_t basic_data_memo_size)
    : library_(library),
      caches_(std::make_unique<Caches>(result_cache_size, limits_memo_size, basic_data_memo_size)) {
}

// Defined here because deleting Caches needs its complete type.
Engine::~Engine() = default;

Engine& default_engine() {
    static Engine engine(property_library());
    return engine;
}

FluidCatalog& Engine::catalog() {
    if (!caches_->catalog)
        caches_->catalog.emplace(library_);
    return *caches_->catalog;
}

// A hit returns the stored vector without calling solve, even if solve would now run with other
// settings.
std::vector<double> Engine::saturation_memo(const std::string& fluid_str,
                                            const std::vector<double>& p,
                                            const std::vector<double>& q,
                                            const std::function<std::vector<double>()>& solve) {
    SatKey key{fluid_str, bits_of(p), bits_of(q)};
    Caches& c = *caches_;
    if (auto it = c.results.find(key); it != c.results.end())
        return it->second;
    std::vector<double> result = solve();
    if (c.results.size() >= c.result_capacity && !c.insertion_order.empty()) {
        c.results.erase(c.insertion_order.front());
        c.insertion_order.pop_front();
    }
    // The key is copied here before the next line moves it away; swapping the two would queue an
    // emptied key.
    c.insertion_order.push_back(key);
    c.results.emplace(std::move(key), result);
    return result;
}

SatLimits Engine::sat_limits(const std::string& name) {
    return caches_->limits.get(name, [&] {
        // Always the Helmholtz-energy equation, whatever backend the caller's descriptor names.
        const std::string fs = "HEOS::" + name;
        const double t_triple = library_.props1("Ttriple", fs);
        const double t_min = library_.props1("Tmin", fs);
        SatLimits limits;
        // The higher of the two bounds, e.g. 200 K for t_min = 200 and t_triple = 190. A NaN t_min
        // fails the comparison and leaves t_triple.
        limits.t_lo = t_min > t_triple ? t_min : t_triple;
        limits.pure = library_.fluid_param_string(name, "pure") == "true";
        limits.t_c = library_.props1("Tcrit", fs);
        return limits;
    });
}

FluidInfo Engine::basic_data(const FluidDescriptor& fluid) {
    // fluid_info receives this engine but must not ask it for the same fluid's basic data: nothing
    // is stored until it returns, so the call would recurse without end.
    return caches_->basic_data.get(fluid_string(fluid), [&] { return fluid_info(fluid, *this); });
}

// A null result is memoised like any other, so a fluid without an envelope is not sampled again
// while its entry lasts. Shared ownership keeps an envelope alive for its holder after eviction.
std::shared_ptr<const HsEnvelope> Engine::hs_envelope(const FluidDescriptor& fluid) {
    return caches_->hs_envelopes.get(
        fluid_string(fluid), [&]() -> std::shared_ptr<const HsEnvelope> {
            if (is_incompressible(fluid))
                return nullptr;
            std::optional<HsEnvelope> envelope =
                sample_hs_envelope(library_, fluid, basic_data(fluid));
            if (!envelope)
                return nullptr;
            return std::make_shared<const HsEnvelope>(std::move(*envelope));
        });
}

namespace {

using detail::raw;
using detail::RawResult;

// The grid's states that lie in one phase within the envelope's pressures: two calls.
std::vector<HsStart> one_phase_starts(PropertyLibrary& library, const FluidDescriptor& fluid,
                                      const HsEnvelope& envelope, const FluidInfo& info) {
    const auto [p_lowest, p_highest] = envelope.pressure_range();
    // Dereferences M without a check; hs_starts has already tested every optional used here.
    const double R_s = GAS_CONSTANT / *info.heos()->M;
    // The third argument is the ideal-gas density p / (R_s T) at the lowest pressure and highest
    // temperature: 1000 Pa, 462 J/(kg K) and 1000 K give about 0.0022 kg/m3.
    const HsStartGrid grid =
        hs_start_grid(*info.Tmin, *info.Tmax, p_lowest / (R_s * *info.Tmax), *info.heos()->rhocrit);
    std::vector<double> T, D; // every combination, temperature slowest
    for (double t : grid.temperatures)
        for (double d : grid.densities) {
            T.push_back(t);
            D.push_back(d);
        }
    const RawResult r = raw(library, fluid, "T", T, "D", D, {"Hmass", "P", "Smass"});
    // The saturation densities of each temperature of the grid, liquid and vapour.
    const SaturatedEnds ends = saturated_ends(grid.temperatures);
    const std::vector<double> D_sat =
        raw(library, fluid, "T", ends.T, "Q", ends.Q, {"Dmass"}).columns[0];
    std::vector<HsStart> starts;
    for (std::size_t i = 0; i < T.size(); ++i) {
        // Undoes the nesting of the loops above: with 5 densities, i = 13 belongs to temperature
        // 2, whose saturation densities are D_sat[4] (liquid) and D_sat[5] (vapour).
        const std::size_t t = i / grid.densities.size();
        // Strictly between the two densities means two-phase. A NaN saturation density makes a
        // comparison false, so that state counts as one-phase.
        const bool wet = D[i] < D_sat[2 * t] && D[i] > D_sat[2 * t + 1];
        const double p = r["P"][i];
        // A NaN pressure already fails the range comparisons, so only enthalpy and entropy need
        // the finite test.
        if (!wet && p >= p_lowest && p <= p_highest && std::isfinite(r["Hmass"][i]) &&
            std::isfinite(r["Smass"][i]))
            starts.push_back({T[i], D[i], r["Hmass"][i], r["Smass"][i]});
    }
    return starts;
}

} // namespace

std::shared_ptr<const HsStarts> Engine::hs_starts(const FluidDescriptor& fluid) {
    return caches_->hs_starts.get(fluid_string(fluid), [&]() -> std::shared_ptr<const HsStarts> {
        const std::shared_ptr<const HsEnvelope> envelope = hs_envelope(fluid);
        const FluidInfo info = basic_data(fluid);
        // Guards the dereferences in one_phase_starts; the null returned here is memoised too.
        if (!envelope || !info.heos() || !info.heos()->rhocrit || !info.heos()->M || !info.Tmin ||
            !info.Tmax)
            return nullptr;
        return std::make_shared<const HsStarts>(one_phase_starts(library_, fluid, *envelope, info),
                                                GAS_CONSTANT / *info.heos()->M);
    });
}

} // namespace kelvaris::core
