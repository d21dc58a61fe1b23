#pragma once
// The project document's humid-air section ("humid_air"), what the humid-air tab stores: the
// pressure, the chart settings and the ordered item list, all SI. It is read whole and checked
// before anything is applied, so a section that cannot be read changes nothing; members this
// program does not know are kept in file order and written back after the known ones.

#include "core/humid_air/items.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelvaris::core::humid_air {

// The chart window; an entry that is none takes the chart type's default.
struct HumidAirRange {
    std::optional<double> Tmin; // [K]
    std::optional<double> Tmax; // [K]
    std::optional<double> Wmax; // [kg/kg]
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    bool operator==(const HumidAirRange&) const = default;
};

// The chart's line families, in the order they are written.
struct HumidAirFamilies {
    bool RH = true;
    bool H = true;
    bool T = true;
    bool V = false;
    bool TWB = true;
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    bool operator==(const HumidAirFamilies&) const = default;
};

struct HumidAirDocument {
    bool by_altitude = false;           // the pressure in use follows from the altitude
    double P = 101325.0;                // [Pa] the directly entered pressure (kept in both modes)
    double altitude = 0.0;              // [m]
    std::string chart = "mollier";      // chart type key; an unknown one selects the Mollier chart
    std::optional<HumidAirRange> range; // none: absent or empty, the chart type's default
    HumidAirFamilies families;
    bool labels = true; // line labels on the chart
    std::vector<HumidAirItem> items;
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    bool operator==(const HumidAirDocument&) const = default;
};

// Reads a section; null or an empty object gives a new project's section. Numbers may be JSON
// numbers or numeric texts and must be finite (a range entry that is not finite takes the
// default); a truth is a boolean or a number (non-zero is true); missing or null members take
// their defaults. Every item is checked: a known input pair with both values, an inlet that
// is an earlier item, flows finite and not negative, the parameters its process type needs.
// Throws ProjectFormatError naming the first member that cannot be read; a list of more than
// MAX_HUMID_AIR_ITEMS items is refused before anything is read.
HumidAirDocument parse_humid_air_document(const nlohmann::ordered_json& section);

// The items are recomputed when a section is read (the entered points in batches, the
// processes one by one).
inline constexpr std::size_t MAX_HUMID_AIR_ITEMS = 10000;

// The section as written: known members in their order, then the kept unknown ones.
nlohmann::ordered_json to_dict(const HumidAirDocument& document);

} // namespace kelvaris::core::humid_air
