/*
 * Reads the humid-air section from JSON into a HumidAirDocument and writes it back.
 * parse_humid_air_document() reads the section's own members and hands range, families and items
 * to parsers of their own, all built on the same small typed readers. A Member path travels
 * alongside the JSON, so a failing reader can name the spot in its ProjectFormatError. What a
 * parser does not know goes into an `extra` object, which the writing side appends after the known
 * members; a parser's list of known names therefore has to match the keys its writer sets.
 */
#include "core/humid_air/document.h"

#include "core/units.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kelvaris::core::humid_air {
namespace {

using json = nlohmann::ordered_json;

// The path of a member below the section, as the error names it.
class Member {
public:
    explicit Member(std::string path) : path_(std::move(path)) {}
    // Paths chain down the tree: Member("humid_air") / "items", then [3], then / "flow" gives
    // "humid_air.items[3].flow".
    Member operator/(std::string_view key) const { return Member(path_ + "." + std::string(key)); }
    Member operator[](std::size_t i) const { return Member(path_ + "[" + std::to_string(i) + "]"); }
    [[noreturn]] void bad() const { throw ProjectFormatError(path_); }

private:
    std::string path_;
};

// The value of `key` in `object`; nullptr when it is missing or null (both mean "default").
const json* find(const json& object, std::string_view key) {
    const auto it = object.find(key);
    // The pointer leads into the caller's JSON and is valid only while that stays alive and
    // unchanged.
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A JSON number or a numeric text; none for a text that is no number.
std::optional<double> as_number(const json& v) {
    // Finiteness is left to the callers, because number() refuses an infinite value while
    // parse_range() takes it as the default.
    if (v.is_number())
        return v.get<double>();
    if (v.is_string())
        return parse_number(v.get_ref<const std::string&>());
    return std::nullopt;
}

// A finite number, or `fallback` when the member is missing.
std::optional<double> number(const json& object, std::string_view key, const Member& at,
                             std::optional<double> fallback = std::nullopt) {
    const json* v = find(object, key);
    // The fallback comes back unchecked. Without one, a missing member gives none, which
    // required_number() turns into an error and parse_params() stores as an unset parameter.
    if (!v)
        return fallback;
    const auto n = as_number(*v);
    if (!n || !std::isfinite(*n))
        (at / key).bad();
    return n;
}

double required_number(const json& object, std::string_view key, const Member& at) {
    const auto n = number(object, key, at);
    if (!n)
        (at / key).bad();
    return *n;
}

// A volume flow: a project never holds a negative one, which would extrapolate a mix.
double flow(const json& object, std::string_view key, const Member& at) {
    const double f = required_number(object, key, at);
    if (f < 0.0)
        (at / key).bad();
    return f;
}

// Numeric texts are not taken here, unlike in number(): the string "1" is an error, while the
// number 0.5 counts as true.
bool truth(const json& object, std::string_view key, bool fallback, const Member& at) {
    const json* v = find(object, key);
    if (!v)
        return fallback;
    if (v->is_boolean())
        return v->get<bool>();
    if (v->is_number())
        return v->get<double>() != 0.0;
    (at / key).bad();
}

const json& object_member(const json& object, std::string_view key, const Member& at) {
    const json* v = find(object, key);
    if (!v || !v->is_object())
        (at / key).bad();
    return *v;
}

const std::string& text(const json& object, std::string_view key, const Member& at) {
    const json* v = find(object, key);
    if (!v || !v->is_string())
        (at / key).bad();
    return v->get_ref<const std::string&>();
}

// An index of an earlier item: a whole number 0 ≤ i < `below`.
int earlier_index(const json& object, std::string_view key, std::size_t below, const Member& at) {
    const json* v = find(object, key);
    if (!v || !v->is_number())
        (at / key).bad();
    const double i = v->get<double>();
    // Written as !(i >= 0.0) so that NaN fails too. The item at index 3 may name 0, 1, 2 or 2.0,
    // but not 3 or 1.5; the first item has no valid index, so it cannot be a process. The bound is
    // checked before the cast, so the result fits an int.
    if (!(i >= 0.0) || i != std::floor(i) || i >= static_cast<double>(below))
        (at / key).bad();
    return static_cast<int>(i);
}

// The members of `object` outside `known`, in file order.
json unknown_members(const json& object, const std::vector<std::string_view>& known) {
    // Starts as an empty object, not null, so that a result without unknown members compares equal
    // to the default `extra`.
    json out = json::object();
    for (const auto& [key, value] : object.items())
        if (std::find(known.begin(), known.end(), key) == known.end())
            out[key] = value;
    return out;
}

// A key that `target` already holds is overwritten in its place, so `extra` must not contain a
// name the writer sets itself.
void append(json& target, const json& extra) {
    for (const auto& [key, value] : extra.items())
        target[key] = value;
}

PointItem parse_point(const json& item, const Member& at) {
    PointItem point;
    point.pair = text(item, "pair", at);
    const HaInputPair* pair = find_input_pair(point.pair);
    if (!pair)
        (at / "pair").bad();
    const json& values = object_member(item, "values", at);
    const std::string_view k1 = key_name(pair->k1), k2 = key_name(pair->k2);
    // Stored in the pair's order, whatever order the file has; a value under any other key goes to
    // values_extra.
    point.values = {{{pair->k1, required_number(values, k1, at / "values")},
                     {pair->k2, required_number(values, k2, at / "values")}}};
    point.values_extra = unknown_members(values, {k1, k2});
    point.extra = unknown_members(item, {"kind", "pair", "values"});
    return point;
}

ProcessParams parse_params(const json& params, std::string_view type, const Member& at) {
    // Only presence is tested here. The loop below reads every key of PARAM_KEYS whatever the
    // type, so a parameter that belongs to another process must be numeric as well and is kept in
    // its field.
    for (const ProcessParameter& p : process_parameters(type))
        if (p.required && !find(params, p.key))
            (at / p.key).bad();
    ProcessParams out;
    for (std::string_view key : PARAM_KEYS)
        param(out, key) = number(params, key, at);
    out.extra = unknown_members(params, {PARAM_KEYS.begin(), PARAM_KEYS.end()});
    return out;
}

ProcessItem parse_process(const json& item, std::size_t index, const Member& at) {
    ProcessItem process;
    process.kind = text(item, "kind", at);
    process.type = text(item, "type", at);
    process.from = earlier_index(item, "from", index, at);
    process.flow = flow(item, "flow", at);
    process.params = parse_params(object_member(item, "params", at), process.type, at / "params");
    process.flow_auto = truth(item, "flow_auto", false, at);
    // request_of() throws std::logic_error for a "mix" without a second stream, so from2 and flow2
    // are required at this point.
    if (process.type == "mix") {
        process.mix = MixInlet{earlier_index(item, "from2", index, at), flow(item, "flow2", at),
                               truth(item, "flow2_auto", false, at)};
        process.extra = unknown_members(item, {"kind", "type", "from", "flow", "params",
                                               "flow_auto", "from2", "flow2", "flow2_auto"});
    } else {
        // For another type, from2, flow2 and flow2_auto count as unknown: they are not checked,
        // but they survive a save through `extra`.
        process.extra =
            unknown_members(item, {"kind", "type", "from", "flow", "params", "flow_auto"});
    }
    return process;
}

HumidAirItem parse_item(const json& item, std::size_t index, const Member& at) {
    // Checked first, since text() on a non-object would blame its "kind" member instead of the
    // item itself.
    if (!item.is_object())
        at.bad();
    if (text(item, "kind", at) == "point")
        return parse_point(item, at);
    return parse_process(item, index, at);
}

std::optional<HumidAirRange> parse_range(const json& section, const Member& at) {
    const json* v = find(section, "range");
    if (!v)
        return std::nullopt;
    if (!v->is_object())
        (at / "range").bad();
    // An empty object means the same as no range, so it is not written back.
    if (v->empty())
        return std::nullopt;
    // An entry that is missing, null or not finite keeps the chart type's default.
    auto entry = [&](std::string_view key) -> std::optional<double> {
        const json* e = find(*v, key);
        if (!e)
            return std::nullopt;
        const auto n = as_number(*e);
        if (!n)
            (at / "range" / key).bad();
        return std::isfinite(*n) ? n : std::nullopt;
    };
    return HumidAirRange{entry("Tmin"), entry("Tmax"), entry("Wmax"),
                         unknown_members(*v, {"Tmin", "Tmax", "Wmax"})};
}

HumidAirFamilies parse_families(const json& section, const Member& at) {
    HumidAirFamilies f;
    const json* v = find(section, "families");
    if (!v)
        return f;
    if (!v->is_object())
        (at / "families").bad();
    const Member in = at / "families";
    f.RH = truth(*v, "RH", f.RH, in);
    f.H = truth(*v, "H", f.H, in);
    f.T = truth(*v, "T", f.T, in);
    f.V = truth(*v, "V", f.V, in);
    f.TWB = truth(*v, "TWB", f.TWB, in);
    f.extra = unknown_members(*v, {"RH", "H", "T", "V", "TWB"});
    return f;
}

json item_to_json(const HumidAirItem& item) {
    json out = json::object();
    if (const auto* point = std::get_if<PointItem>(&item)) {
        out["kind"] = "point";
        out["pair"] = point->pair;
        json values = json::object();
        for (const auto& [key, value] : point->values)
            values[std::string(key_name(key))] = value;
        append(values, point->values_extra);
        out["values"] = std::move(values);
        append(out, point->extra);
        return out;
    }
    const auto& process = std::get<ProcessItem>(item);
    out["kind"] = process.kind;
    out["type"] = process.type;
    out["from"] = process.from;
    out["flow"] = process.flow;
    json params = json::object();
    // Unset parameters are left out instead of written as null; find() reads both the same way.
    for (std::string_view key : PARAM_KEYS)
        if (const auto& value = param(process.params, key))
            params[std::string(key)] = *value;
    append(params, process.params.extra);
    out["params"] = std::move(params);
    out["flow_auto"] = process.flow_auto;
    if (process.mix) {
        out["from2"] = process.mix->from2;
        out["flow2"] = process.mix->flow2;
        out["flow2_auto"] = process.mix->flow2_auto;
    }
    append(out, process.extra);
    return out;
}

} // namespace

HumidAirDocument parse_humid_air_document(const json& section) {
    const Member at("humid_air");
    HumidAirDocument document;
    if (section.is_null())
        return document;
    if (!section.is_object())
        at.bad();
    // Exactly 10000 items still pass. A member that is not an array is let through here and
    // refused by the check further down.
    if (const json* items = find(section, "items");
        items && items->is_array() && items->size() > MAX_HUMID_AIR_ITEMS)
        throw ProjectFormatError("humid_air.items: more than " +
                                 std::to_string(MAX_HUMID_AIR_ITEMS) + " items");
    document.by_altitude = truth(section, "by_altitude", document.by_altitude, at);
    // number() either throws or returns a value when its fallback has one, so the dereference
    // cannot meet none.
    document.P = *number(section, "P", at, document.P);
    document.altitude = *number(section, "altitude", at, document.altitude);
    // text() refuses a missing member, so presence is tested first to keep the default chart.
    if (find(section, "chart"))
        document.chart = text(section, "chart", at);
    document.range = parse_range(section, at);
    document.families = parse_families(section, at);
    document.labels = truth(section, "labels", document.labels, at);
    if (const json* items = find(section, "items")) {
        if (!items->is_array())
            (at / "items").bad();
        // `i` serves twice, as the position in the error path and as the bound for the item's
        // references. The parentheses around at / "items" are needed because [i] binds tighter
        // than /.
        for (std::size_t i = 0; i < items->size(); ++i)
            document.items.push_back(parse_item((*items)[i], i, (at / "items")[i]));
    }
    document.extra = unknown_members(
        section, {"by_altitude", "P", "altitude", "chart", "range", "families", "labels", "items"});
    return document;
}

json to_dict(const HumidAirDocument& document) {
    // ordered_json keeps insertion order, so the order of the assignments below is the order in
    // the file.
    json out = json::object();
    out["by_altitude"] = document.by_altitude;
    out["P"] = document.P;
    out["altitude"] = document.altitude;
    out["chart"] = document.chart;
    if (document.range) {
        json range = json::object();
        const std::pair<const char*, const std::optional<double>*> entries[] = {
            {"Tmin", &document.range->Tmin},
            {"Tmax", &document.range->Tmax},
            {"Wmax", &document.range->Wmax}};
        for (const auto& [key, value] : entries)
            if (*value)
                range[key] = **value;
        append(range, document.range->extra);
        out["range"] = std::move(range);
    }
    json families = json::object();
    families["RH"] = document.families.RH;
    families["H"] = document.families.H;
    families["T"] = document.families.T;
    families["V"] = document.families.V;
    families["TWB"] = document.families.TWB;
    append(families, document.families.extra);
    out["families"] = std::move(families);
    out["labels"] = document.labels;
    // Created as an array so that an empty list is written as [] and not as null.
    json items = json::array();
    for (const HumidAirItem& item : document.items)
        items.push_back(item_to_json(item));
    out["items"] = std::move(items);
    append(out, document.extra);
    return out;
}

} // namespace kelvaris::core::humid_air
