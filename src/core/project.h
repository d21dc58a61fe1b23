#pragma once
// The project document (".kvrs"): the user's work between runs, as UTF-8 JSON. An envelope
// names the program, the schema, the program version and the time of saving around the data
// section the main window assembles: the humid-air tab's section, the diagram points, the
// fluid and the input state, all in SI.
//
// Reading is split in three steps so that nothing is applied from a document that cannot be
// read whole: the envelope (`load_project`), the typed data section (`read_project_data`,
// every member checked for its kind) and the fluid against the catalogue
// (`check_project_fluid`). Each step fails with FluidError "project_invalid" (detail: what
// could not be read) or "project_newer"; none of them touches the program's state.

#include "core/humid_air/document.h"
#include "core/project_size.h"
#include "core/properties.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvaris::core {

inline constexpr const char* PROJECT_EXT = ".kvrs";
// The schema this program writes and the highest it reads.
inline constexpr int SCHEMA_VERSION = 1;

// What a document may hold before it is refused unread, so that a hostile or broken file can
// cost neither unbounded memory nor time: the nesting of arrays and objects (a real document
// nests six deep), the members of one object (the library's ordered objects look keys up one
// by one), the values in all, and its size. A real project is a few kilobytes.
inline constexpr int MAX_PROJECT_DEPTH = 64;
inline constexpr std::size_t MAX_OBJECT_MEMBERS = 1000;
inline constexpr std::size_t MAX_PROJECT_VALUES = 500000;
// The diagram points are recomputed one by one on opening (the humid-air section's reader has
// its own limit for its items, humid_air::MAX_HUMID_AIR_ITEMS).
inline constexpr std::size_t MAX_PROJECT_POINTS = 10000;
// One mebibyte [B], the unit the size limit is stated in.
inline constexpr std::size_t MIB = std::size_t{1024} * 1024;
// Room for the members a newer program adds, which are kept and written back.
inline constexpr std::size_t KEPT_MEMBERS_BYTES = MIB;
// The size follows from the largest project the window writes within the limits above (every
// point and humid-air item at its largest, every number at its widest), with room for kept
// members, in whole MiB; the reader must open everything the program saves. A document whose
// saved form could pass it is refused as well (read_project_data), so every project that
// opens can be saved and opened again.
inline constexpr std::size_t MAX_PROJECT_BYTES = [] {
    const std::size_t bytes =
        project_size::largest_document(MAX_PROJECT_POINTS, humid_air::MAX_HUMID_AIR_ITEMS) +
        project_size::WINDOW_MEMBERS + KEPT_MEMBERS_BYTES;
    return (bytes + MIB - 1) / MIB * MIB;
}();

// --- the document ---------------------------------------------------------------------------

struct SaveProjectParams {
    QString path;                // ".kvrs" is appended unless it ends in it (any case)
    nlohmann::ordered_json data; // the data section, written as given
};

struct SaveProjectResult {
    bool ok = true;
    QString path;          // the path written, with the extension
    int nulled_values = 0; // numbers that were not finite and were written as null
};

struct LoadProjectParams {
    QString path;
};

// Its implicit move only moves json values, which the library declares noexcept; the check
// follows a throw inside the library that a move never reaches.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct LoadProjectResult {
    nlohmann::ordered_json data;    // the document's "data" object
    double schema = SCHEMA_VERSION; // a whole number; 1 when the member is missing
    nlohmann::ordered_json version; // the "version" member unchanged; "" when missing
};

// Writes the document atomically, by the path rules of PendingFile: the old file stays whole
// until the new one replaces it in one step, and a failure removes the temporary file. Throws
// FileError (path, the system's reason); text that is not valid UTF-8 fails before anything is
// written.
SaveProjectResult save_project(const SaveProjectParams& params);

// Reads a document. Throws FluidError "project_invalid" for a file that cannot be read (the
// system's text), is no regular file (a folder, a FIFO, a device: refused at once, it is
// never waited for), is larger than MAX_PROJECT_BYTES, is no JSON (the parser's text with its
// position), holds a NUL byte or anything after the document (the whole file is the
// document), starts with a byte-order mark, nests or holds more than the limits above, is not
// a project of this program or has no "data" object (empty detail) or a "schema" that is no
// whole number (detail "schema"); "project_newer" (detail: the saving program's version) for a
// schema above SCHEMA_VERSION.
LoadProjectResult load_project(const LoadProjectParams& params);

// The same checks on a document's bytes (all but the file's kind).
LoadProjectResult parse_project(std::string_view bytes);

// The document's text as save_project writes it: one space of indent per level, ": " after
// keys, members in insertion order, raw UTF-8, no line end after the last brace. Numbers that
// are not finite are written as null and counted in `nulled`.
std::string project_text(const nlohmann::ordered_json& data, const QDateTime& saved,
                         int* nulled = nullptr);

// --- the data section, typed -------------------------------------------------------------------

// Input keys with their SI values, in document order.
using InputList = std::vector<std::pair<std::string, double>>;

// An input pair with its values, as the document stores a diagram point and the input state.
// A stored value that is missing or null is left out.
struct PairValues {
    std::string pair;
    InputList values;
    bool operator==(const PairValues&) const = default;
};

// A diagram point as stored. A stored element without a pair or values keeps them empty; such
// a point cannot be computed.
using PointRef = PairValues;

struct FluidRef {
    std::string id;                 // catalogue id, e.g. "HEOS::Water"
    std::optional<double> fraction; // [–] 0..1; none unless a solution
    bool operator==(const FluidRef&) const = default;
};

// The input pair and its two values.
using InputState = PairValues;

struct ProjectData {
    humid_air::HumidAirDocument humid_air; // the humid-air tab's own section
    std::vector<PointRef> fluid_points;
    std::optional<FluidRef> fluid;   // none: keep the current fluid
    std::optional<InputState> state; // none: keep the current state
    bool operator==(const ProjectData&) const = default;
};

// The data section in its member order: "humid_air", "fluid_points", then "fluid" and "state"
// when set.
nlohmann::ordered_json to_json(const ProjectData& data);

// Reads the data section. A member that is missing, null, {} or [] takes its default; members
// of other names are ignored. A member of the wrong kind (a text where an object, array or
// number belongs, a pair or id that is not a text) throws FluidError "project_invalid" naming
// it, e.g. "fluid_points[2].values"; so do more than MAX_PROJECT_POINTS points or
// humid_air::MAX_HUMID_AIR_ITEMS humid-air items, and a section whose saved form could be
// larger than MAX_PROJECT_BYTES (counted by project_size, with the members the window writes
// afresh at their largest), which could be opened but not saved and opened again. The
// humid-air section is read whole by its own reader, whose refusal names the member
// below "humid_air".
ProjectData read_project_data(const nlohmann::ordered_json& data);

// The bytes the saved form of `data` takes at most, the members the window writes afresh
// (project_size::WINDOW_MEMBERS) counted at their largest; read_project_data refuses a section
// whose count passes MAX_PROJECT_BYTES.
std::size_t saved_size_bound(const ProjectData& data);

// Throws FluidError "project_invalid" when the fluid's id is not in the catalogue (detail
// "fluid.id: <id>") or a solution's fraction lies outside the fluid's limits (detail
// "fluid.fraction: <value>").
void check_project_fluid(const ProjectData& data, Engine& engine = default_engine());

// The value of `key` among `values`; none when it is not there.
std::optional<double> input_value(const InputList& values, std::string_view key);

// The state request of a stored point for `fluid`; none when the point lacks a known pair or
// one of the pair's two values.
std::optional<StateRequest> point_request(const PointRef& point, const FluidDescriptor& fluid);

} // namespace kelvaris::core
