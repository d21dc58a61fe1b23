#include "core/fluids.h"

#include "core/coolprop.h"
#include "core/errors.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace kelvaris::core {

// --- descriptor and fluid string ---------------------------------------------------------------

namespace {

// Six significant digits, fixed or exponent form by the rounded exponent, trailing zeros
// dropped: exactly what "%.6g" writes, without the locale's decimal separator.
std::string six_digits(double value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    if (ec != std::errc{})
        throw ValueError("cannot write the fraction of a fluid string");
    return std::string(buf, end);
}

} // namespace

std::string fluid_string(const FluidDescriptor& fluid) {
    if (is_solution(fluid))
        return "INCOMP::" + fluid.name + "[" + six_digits(*fluid.fraction) + "]";
    return fluid.backend + "::" + fluid.name;
}

bool is_incompressible(const FluidDescriptor& fluid) { return fluid.backend == "INCOMP"; }

bool is_solution(const FluidDescriptor& fluid) {
    return is_incompressible(fluid) && fluid.fraction.has_value();
}

// --- library wrappers --------------------------------------------------------------------------

namespace detail {

std::optional<double> props1(PropertyLibrary& library, const std::string& key,
                             const std::string& fluid_str) {
    double value;
    try {
        value = library.props1(key, fluid_str);
    } catch (const LibraryError&) {
        return std::nullopt;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string param(PropertyLibrary& library, const std::string& name, const std::string& key) {
    try {
        return library.fluid_param_string(name, key);
    } catch (const LibraryError&) {
        return {};
    }
}

} // namespace detail

std::pair<double, double> fraction_limits(PropertyLibrary& library, const std::string& name) {
    // Any fraction makes this a solution's fluid string; the limits do not depend on it.
    const std::string s = "INCOMP::" + name + "[0.0]";
    const std::optional<double> lower = detail::props1(library, "fraction_min", s);
    const std::optional<double> upper = detail::props1(library, "fraction_max", s);
    return {lower.value_or(0.0), upper.value_or(1.0)};
}

std::pair<double, double> fraction_limits(const std::string& name) {
    return fraction_limits(property_library(), name);
}

std::string coolprop_version(PropertyLibrary& library) { return library.version(); }

std::string coolprop_version() { return coolprop_version(property_library()); }

} // namespace kelvaris::core
