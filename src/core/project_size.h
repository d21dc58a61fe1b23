#pragma once
// How large a project document is once saved, counted from above by the layout project_text
// writes: one blank of indent per level, ": " after keys, every member and element on a line
// of its own. Every number counts as the widest a double prints, so that numbers the window
// computes again before a save (linked flows, the state's inputs, the fraction) cannot make
// the file larger than its count. The reader's size limit is derived from these counts.

#include "core/humid_air/document.h"
#include "core/properties.h"
#include "core/version.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace kelvaris::core::project_size {

inline constexpr std::size_t NUMBER = 24; // "-2.2250738585072014e-308"
inline constexpr std::size_t TRUTH = 5;   // "false"
inline constexpr std::size_t NONE = 4;    // "null"

// The longest catalogue id a project names; the catalogue's ids are well below it.
inline constexpr std::size_t MAX_FLUID_ID_BYTES = 64;

// A text of `bytes` bytes that need no escape, with its quotes.
constexpr std::size_t text(std::size_t bytes) { return bytes + 2; }

// One member on a line indented `level` blanks: the key's text of `key_text` bytes, ": ", the
// value's `value` bytes, a comma and the line end.
constexpr std::size_t member(std::size_t level, std::size_t key_text, std::size_t value) {
    return level + key_text + 2 + value + 2;
}
constexpr std::size_t member(std::size_t level, std::string_view key, std::size_t value) {
    return member(level, text(key.size()), value);
}

// One array element on a line indented `level` blanks.
constexpr std::size_t element(std::size_t level, std::size_t value) { return level + value + 2; }

// An object or array whose closing bracket is indented `level` blanks, around member or
// element lines of `inside` bytes; an empty one is "{}" or "[]".
constexpr std::size_t container(std::size_t level, std::size_t inside) {
    return inside == 0 ? 2 : 2 + inside + level + 1;
}

// --- the largest members the window writes ----------------------------------------------------

namespace shape {

template <class Table, class Name> constexpr std::size_t longest(const Table& table, Name name) {
    std::size_t most = 0;
    for (const auto& entry : table)
        most = std::max(most, std::string_view(name(entry)).size());
    return most;
}
inline constexpr auto itself = [](std::string_view s) { return s; };

inline constexpr std::size_t PAIR = longest(INPUT_PAIRS, [](const InputPair& p) { return p.code; });
inline constexpr std::size_t INPUT_KEY =
    std::max(longest(INPUT_PAIRS, [](const InputPair& p) { return p.first; }),
             longest(INPUT_PAIRS, [](const InputPair& p) { return p.second; }));
// A humid-air pair's name holds both of its keys ("T_TWB"), so neither is longer.
inline constexpr std::size_t HA_PAIR =
    longest(humid_air::INPUT_PAIRS, [](const humid_air::HaInputPair& p) { return p.name; });

// {"pair": .., "values": {two inputs}}, as an element of "fluid_points" (level 3) or the
// value of "state" (level 2).
constexpr std::size_t pair_values(std::size_t level) {
    return container(
        level, member(level + 1, "pair", text(PAIR)) +
                   member(level + 1, "values",
                          container(level + 1, 2 * member(level + 2, text(INPUT_KEY), NUMBER))));
}

// The largest humid-air item: a mixing process with every parameter, or a point.
constexpr std::size_t process_item() {
    std::size_t params = 0;
    for (const std::string_view key : humid_air::PARAM_KEYS)
        params += member(6, key, NUMBER);
    return container(
        4, member(5, "kind", text(std::string_view("process").size())) +
               member(5, "type",
                      text(longest(humid_air::PROCESSES,
                                   [](const humid_air::ProcessKind& k) { return k.type; }))) +
               member(5, "from", NUMBER) + member(5, "flow", NUMBER) +
               member(5, "params", container(5, params)) + member(5, "flow_auto", TRUTH) +
               member(5, "from2", NUMBER) + member(5, "flow2", NUMBER) +
               member(5, "flow2_auto", TRUTH));
}
constexpr std::size_t point_item() {
    return container(4,
                     member(5, "kind", text(std::string_view("point").size())) +
                         member(5, "pair", text(HA_PAIR)) +
                         member(5, "values", container(5, 2 * member(6, text(HA_PAIR), NUMBER))));
}

} // namespace shape

inline constexpr std::size_t FLUID_POINT = element(3, shape::pair_values(3));
inline constexpr std::size_t HUMID_AIR_ITEM =
    element(4, std::max(shape::process_item(), shape::point_item()));

// The members the window writes afresh from its own widgets, whatever the file held: the
// humid-air tab's settings (all but the items), the fluid and the state.
inline constexpr std::size_t HUMID_AIR_SETTINGS =
    member(3, "by_altitude", TRUTH) + member(3, "P", NUMBER) + member(3, "altitude", NUMBER) +
    member(3, "chart", text(shape::longest(humid_air::CHART_TYPES, shape::itself))) +
    member(3, "range",
           container(3, member(4, "Tmin", NUMBER) + member(4, "Tmax", NUMBER) +
                            member(4, "Wmax", NUMBER))) +
    member(3, "families",
           container(3, member(4, "RH", TRUTH) + member(4, "H", TRUTH) + member(4, "T", TRUTH) +
                            member(4, "V", TRUTH) + member(4, "TWB", TRUTH))) +
    member(3, "labels", TRUTH);
inline constexpr std::size_t FLUID =
    member(2, "fluid",
           container(2, member(3, "id", text(MAX_FLUID_ID_BYTES)) + member(3, "fraction", NUMBER)));
inline constexpr std::size_t STATE = member(2, "state", shape::pair_values(2));
inline constexpr std::size_t WINDOW_MEMBERS = HUMID_AIR_SETTINGS + FLUID + STATE;

// The envelope around a data section of `data` bytes (the "data" object's own bytes).
constexpr std::size_t envelope(std::size_t data) {
    return container(
        0, member(1, "app", text(std::string_view(APP_NAME).size())) + member(1, "schema", NUMBER) +
               member(1, "version", text(std::string_view(VERSION).size())) +
               member(1, "saved", text(std::string_view("2026-03-01T09:05:07").size())) +
               member(1, "data", data));
}

// The largest document the window writes with `points` diagram points and `items` humid-air
// items.
constexpr std::size_t largest_document(std::size_t points, std::size_t items) {
    return envelope(container(
        1, member(2, "humid_air",
                  container(2, HUMID_AIR_SETTINGS +
                                   member(3, "items", container(3, items * HUMID_AIR_ITEM)))) +
               member(2, "fluid_points", container(2, points * FLUID_POINT)) + FLUID + STATE));
}

} // namespace kelvaris::core::project_size
