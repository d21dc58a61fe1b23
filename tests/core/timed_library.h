#pragma once
// The real library with a stopwatch in front: the time spent inside its calls, so a test can
// tell an operation that returns at once from one the library keeps searching in, whatever
// else the machine is doing around the calls.
#include "core/coolprop.h"

#include <chrono>
#include <string>
#include <vector>

namespace kelvaris::core::testing {

class TimedLibrary : public PropertyLibrary {
    // Defined before its uses, which deduce its type. Counted also when the call throws: a
    // refusal after a long search is the case to see.
    template <class Call> auto timed(Call&& call) {
        const auto start = std::chrono::steady_clock::now();
        struct Stop {
            std::chrono::steady_clock::time_point start;
            std::chrono::steady_clock::duration& spent;
            ~Stop() { spent += std::chrono::steady_clock::now() - start; }
        } stop{start, spent_};
        return call();
    }

public:
    explicit TimedLibrary(PropertyLibrary& inner) : inner_(inner) {}

    // [ms] inside the library since the last reset.
    double milliseconds() const {
        return std::chrono::duration<double, std::milli>(spent_).count();
    }
    void reset() { spent_ = {}; }

    std::vector<double> props_si(const std::vector<std::string>& outputs, const std::string& in1,
                                 std::span<const double> a1, const std::string& in2,
                                 std::span<const double> a2, const std::string& fluid) override {
        return timed([&] { return inner_.props_si(outputs, in1, a1, in2, a2, fluid); });
    }
    double props_si_scalar(const std::string& output, const std::string& in1, double v1,
                           const std::string& in2, double v2, const std::string& fluid) override {
        return timed([&] { return inner_.props_si_scalar(output, in1, v1, in2, v2, fluid); });
    }
    double props1(const std::string& key, const std::string& fluid) override {
        return timed([&] { return inner_.props1(key, fluid); });
    }
    std::vector<double> ha_props_si(const std::string& output, const std::string& in1,
                                    std::span<const double> a1, const std::string& in2,
                                    std::span<const double> a2, const std::string& in3,
                                    std::span<const double> a3) override {
        return timed([&] { return inner_.ha_props_si(output, in1, a1, in2, a2, in3, a3); });
    }
    double ha_props_si_scalar(const std::string& output, const std::string& in1, double v1,
                              const std::string& in2, double v2, const std::string& in3,
                              double v3) override {
        return timed([&] { return inner_.ha_props_si_scalar(output, in1, v1, in2, v2, in3, v3); });
    }
    std::string fluid_param_string(const std::string& fluid, const std::string& key) override {
        return timed([&] { return inner_.fluid_param_string(fluid, key); });
    }
    std::string global_param_string(const std::string& key) override {
        return timed([&] { return inner_.global_param_string(key); });
    }
    std::string version() override {
        return timed([&] { return inner_.version(); });
    }

private:
    PropertyLibrary& inner_;
    std::chrono::steady_clock::duration spent_{};
};

} // namespace kelvaris::core::testing
