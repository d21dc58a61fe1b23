#pragma once
// The engine: the property library with the caches that live as long as it. It needs none of
// the calculation headers, so each of them can name the engine in its default arguments.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvaris::core {

class FluidCatalog;
class HsEnvelope;
class HsStarts;
class PropertyLibrary;
struct FluidDescriptor;
struct FluidInfo;
class Engine;

// The engine over the process's property library. Every operation of the calculation layer
// that reaches the library takes the engine as its last argument, defaulting to this one; tests
// pass an engine built over a CountingLibrary to count the calls an operation makes.
Engine& default_engine();

// Saturation limits of a Helmholtz-energy fluid.
struct SatLimits {
    double t_lo = 0; // [K] larger of the triple-point and the lowest temperature
    double t_c = 0;  // [K] critical temperature
    bool pure = false;
};

// Owns the property library it calls and what is kept between calls: the last 64 solved
// saturation requests (first in, first out), the saturation limits, the basic data and the
// enthalpy–entropy envelopes of the 256 most recently used fluids (least recently used first
// out) and the fluid catalogue. The operations are the free functions, which take the engine
// as their last argument; tests build their own engine over a CountingLibrary to check how
// many library calls an operation makes.
//
// An engine is used from one thread at a time: its caches have no lock. The worker pool's
// threads never reach it; they only evaluate the points of a library call made through it.
class Engine {
public:
    static constexpr std::size_t RESULT_CACHE_SIZE = 64;
    static constexpr std::size_t LIMITS_MEMO_SIZE = 256;
    static constexpr std::size_t BASIC_DATA_MEMO_SIZE = 256;

    explicit Engine(PropertyLibrary& library, std::size_t result_cache_size = RESULT_CACHE_SIZE,
                    std::size_t limits_memo_size = LIMITS_MEMO_SIZE,
                    std::size_t basic_data_memo_size = BASIC_DATA_MEMO_SIZE);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    PropertyLibrary& library() const { return library_; }

    // Limits of the fluid `name`, always of its Helmholtz-energy equation ("HEOS::" + name).
    // A library refusal (an unknown name) passes on as LibraryError and is not memoised.
    SatLimits sat_limits(const std::string& name);

    // The basic data of `fluid` (as fluid_info reads them), kept by fluid string: they are
    // constants of the fluid string for the life of the process, and the single state needs
    // them on every call. A read that fails (an error passing out of fluid_info) keeps nothing.
    FluidInfo basic_data(const FluidDescriptor& fluid);

    // The enthalpy–entropy envelope of `fluid` (core/hs_envelope.h), sampled from the library
    // on first use and kept by fluid string beside the basic data; none, also kept, for a
    // fluid that has none (an incompressible one among them, which costs no call).
    std::shared_ptr<const HsEnvelope> hs_envelope(const FluidDescriptor& fluid);
    // The first guesses of an H–S state (core/hs_search.h), computed on first use and kept
    // beside the envelope; none for a fluid without an envelope, or whose basic data lack the
    // critical density, the molar mass or the lowest or highest temperature.
    std::shared_ptr<const HsStarts> hs_starts(const FluidDescriptor& fluid);

    // The saturation solver's result cache: the temperatures stored for exactly this request
    // (the fluid string and the bits of every pressure and quality), else what `solve` returns,
    // then stored. A solve that throws stores nothing. Callers get copies.
    std::vector<double> saturation_memo(const std::string& fluid_str, const std::vector<double>& p,
                                        const std::vector<double>& q,
                                        const std::function<std::vector<double>()>& solve);

    // The catalogue of this engine's library, built on first use (list_fluids).
    FluidCatalog& catalog();

private:
    struct Caches;
    PropertyLibrary& library_;
    std::unique_ptr<Caches> caches_;
};

} // namespace kelvaris::core
