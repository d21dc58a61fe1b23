#include "core/properties.h"

#include <cmath>
#include <stdexcept>

namespace kelvaris::core {

// --- vocabulary --------------------------------------------------------------------------------

namespace {

// Keys that are not property keys but still have a unit quantity (table columns).
constexpr std::array<std::pair<std::string_view, std::string_view>, 1> EXTRA_QUANTITY = {{
    {"R", "specific_energy"}, // latent heat of vaporisation
}};

// The library's phase numbers 0..8 in order.
constexpr std::array<std::string_view, 9> PHASES = {
    "liquid", "supercritical", "supercritical_gas", "supercritical_liquid", "critical_point",
    "gas", "twophase", "unknown", "unknown"};

std::optional<std::size_t> find_property(std::string_view key) {
    for (std::size_t i = 0; i < PROPERTIES.size(); ++i)
        if (PROPERTIES[i].key == key)
            return i;
    return std::nullopt;
}

[[noreturn]] void unknown_key(std::string_view key) {
    throw std::out_of_range("unknown property key: " + std::string(key));
}

} // namespace

const std::vector<std::string>& property_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const auto& p : PROPERTIES)
            k.emplace_back(p.key);
        return k;
    }();
    return keys;
}

std::size_t property_index(std::string_view key) {
    if (auto i = find_property(key))
        return *i;
    unknown_key(key);
}

std::string quantity_of(std::string_view key) {
    if (auto i = find_property(key))
        return std::string(PROPERTIES[*i].quantity);
    for (const auto& [extra, quantity] : EXTRA_QUANTITY)
        if (extra == key)
            return std::string(quantity);
    unknown_key(key);
}

std::string_view input_name(std::string_view key) {
    for (const auto& [k, name] : INPUT_NAMES)
        if (k == key)
            return name;
    throw std::out_of_range("unknown input key: " + std::string(key));
}

const InputPair& input_pair(std::string_view code) {
    for (const auto& pair : INPUT_PAIRS)
        if (pair.code == code)
            return pair;
    throw std::out_of_range("unknown input pair: " + std::string(code));
}

// --- lookups of the result records -------------------------------------------------------------

const std::vector<double>& PropertyArrays::operator[](std::string_view key) const {
    for (const auto& [k, values] : entries)
        if (k == key)
            return values;
    throw std::out_of_range("key not in the result: " + std::string(key));
}

bool PropertyArrays::contains(std::string_view key) const {
    for (const auto& entry : entries)
        if (entry.first == key)
            return true;
    return false;
}

std::optional<double> PropertySet::operator[](std::string_view key) const {
    return values[property_index(key)];
}

} // namespace kelvaris::core
