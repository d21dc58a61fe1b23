#pragma once
// The humid-air tab's ordered item list (state points and the processes that start from
// earlier points) and its recomputation into computed points and processes.
//
// Every value is SI. An item refers to earlier points by their index in the computed list;
// since every item yields exactly one point, that is also the index of the producing item.
// Items keep the members of a project file that this program does not know (`extra`, in file
// order), so that a newer file survives a load and a save.

#include "core/errors.h"
#include "core/humid_air.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kelvaris::core::humid_air {

// A state point given by two inputs of an input pair.
struct PointItem {
    std::string pair; // a name of INPUT_PAIRS
    // The pair's two keys in the pair's order with their SI values: T, TWB, TDP [K], RH [–],
    // W [kg/kg dry air], H [J/kg dry air].
    std::array<std::pair<HaKey, double>, 2> values;
    nlohmann::ordered_json values_extra = nlohmann::ordered_json::object();
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    bool operator==(const PointItem&) const = default;
};

// The second stream of a mixing process.
struct MixInlet {
    int from2 = 0;
    double flow2 = 0.0;      // [m³/s] volume flow of humid air at the second inlet
    bool flow2_auto = false; // taken over from the process that produced point `from2`
    bool operator==(const MixInlet&) const = default;
};

// A process applied to an earlier point. A "kind" other than "point" is a process; it is kept
// as read so a file written by a newer program keeps its text.
struct ProcessItem {
    std::string kind = "process";
    std::string type; // a type of PROCESSES, or unknown
    int from = 0;
    double flow = 0.0; // [m³/s] volume flow of humid air at the inlet
    ProcessParams params;
    bool flow_auto = false;      // taken over from the process that produced point `from`
    std::optional<MixInlet> mix; // exactly for type "mix"
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    bool operator==(const ProcessItem&) const = default;
};

using HumidAirItem = std::variant<PointItem, ProcessItem>;

// One computed point per item, at the item's index.
struct HumidAirPoint {
    std::string name; // the item's position counted from 1
    HumidAirProps props;
    bool fog = false;
    std::string origin; // empty for an entered point; the producing process otherwise
    std::vector<std::string> warnings; // codes, in the order the calculation gave them
    std::optional<double> m_da; // [kg/s] dry air through the producing process; none: entered
};

// One computed process per process item, in list order.
struct HumidAirProcess {
    std::string type;
    int from = 0;
    std::optional<int> from2;
    int to = 0;                  // index of the outlet point
    double flow = 0.0;           // [m³/s] the inlet flow used
    std::optional<double> flow2; // [m³/s]
    ProcessBalance results;
};

struct Recomputation {
    std::vector<HumidAirPoint> points;
    std::vector<HumidAirProcess> procs;
    // The first failure: the items from `failed_at` on were not computed.
    std::optional<FluidError> error;
    std::optional<std::size_t> failed_at;
    bool stopped = false; // the progress callback stopped the pass; the rest was not computed
};

// The display name of a process type (the origin text of its outlet point).
using ProcessNamer = std::function<std::string(std::string_view type)>;

// Told how far a pass has come (items done, of all); returning false stops the pass.
using Progress = std::function<bool(std::size_t done, std::size_t total)>;

// A pass as it was computed: its pressure, the list after it (linked flows followed) and what
// it gave. The next pass over a list that begins with the same items at the same pressure
// takes their results over, since an item depends only on the items before it.
struct KeptPass {
    double P = 0; // [Pa]
    std::vector<HumidAirItem> items;
    Recomputation result;
};

// Computes every item in order at pressure P [Pa]. The entered points are computed together
// (`states`), the processes one by one in list order. A linked flow (flow_auto / flow2_auto)
// is replaced in the item itself by the flow its source point hands on, when that point has
// one, so the list stores what was used. Stops at the first FluidError. An item that refers to
// a point that is not computed before it is a caller's error (std::logic_error), as is a
// missing second stream of a mix.
// With `kept`, the leading items that `kept` holds at this pressure are taken over without a
// library call, and a pass that was not stopped is kept there for the next one. `progress` is
// told after every few entered points and after every process.
Recomputation recompute(std::vector<HumidAirItem>& items, double P,
                        const ProcessNamer& process_name, Engine& engine = default_engine(),
                        KeptPass* kept = nullptr, const Progress& progress = {});

// The volume flow [m³/s] that point i hands on as a process outlet: its dry-air flow times its
// specific volume; none for an entered point, a point without a volume, or an index outside.
std::optional<double> source_flow(const std::vector<HumidAirPoint>& points, std::optional<int> i);

} // namespace kelvaris::core::humid_air
