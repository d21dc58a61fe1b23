#include "core/humid_air/items.h"

#include <stdexcept>

namespace kelvaris::core::humid_air {
namespace {

// The point an item refers to. A loaded list is checked when it is read and the panel's own
// edits keep the order, so an index outside the computed points is a program fault: never a
// read past the end, nor a negative index wrapping around.
const HumidAirPoint& inlet(const std::vector<HumidAirPoint>& points, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= points.size())
        throw std::logic_error("humid air item: inlet " + std::to_string(i) +
                               " is not a point computed before it");
    return points[static_cast<std::size_t>(i)];
}

HumidAirPoint entered_point(const PointItem& item, double P, Engine& engine) {
    const StateParams params{P,
                             item.pair,
                             {{item.values[0].first, item.values[0].second},
                              {item.values[1].first, item.values[1].second}}};
    HumidAirState s = state(params, engine);
    return {{}, s.props, s.fog, {}, std::move(s.warnings), std::nullopt};
}

// Takes the flows of linked streams over from their source points, in the stored item.
void follow_linked_flows(ProcessItem& item, const std::vector<HumidAirPoint>& points) {
    if (item.flow_auto)
        if (const auto flow = source_flow(points, item.from))
            item.flow = *flow;
    if (item.mix && item.mix->flow2_auto)
        if (const auto flow = source_flow(points, item.mix->from2))
            item.mix->flow2 = *flow;
}

ProcessRequest request_of(const ProcessItem& item, double P,
                          const std::vector<HumidAirPoint>& points) {
    ProcessRequest r;
    r.type = item.type;
    r.P = P;
    r.in = inlet(points, item.from).props;
    r.flow = item.flow;
    r.T2 = item.params.T2;
    r.TS = item.params.TS;
    r.RH2 = item.params.RH2;
    r.TW = item.params.TW;
    r.TSTEAM = item.params.TSTEAM;
    if (item.type == "mix") {
        if (!item.mix)
            throw std::logic_error("humid air item: a mix without its second stream");
        r.in2 = inlet(points, item.mix->from2).props;
        r.flow2 = item.mix->flow2;
    }
    return r;
}

} // namespace

const std::optional<double>& param(const ProcessParams& params, std::string_view key) {
    if (key == "T2")
        return params.T2;
    if (key == "TS")
        return params.TS;
    if (key == "RH2")
        return params.RH2;
    if (key == "TW")
        return params.TW;
    if (key == "TSTEAM")
        return params.TSTEAM;
    throw std::invalid_argument("humid air process: no parameter " + std::string(key));
}

std::optional<double>& param(ProcessParams& params, std::string_view key) {
    return const_cast<std::optional<double>&>(param(std::as_const(params), key));
}

std::optional<double> source_flow(const std::vector<HumidAirPoint>& points, std::optional<int> i) {
    if (!i || *i < 0 || static_cast<std::size_t>(*i) >= points.size())
        return std::nullopt;
    const HumidAirPoint& p = points[static_cast<std::size_t>(*i)];
    if (!p.m_da || !p.props.V)
        return std::nullopt;
    return *p.m_da * *p.props.V;
}

Recomputation recompute(std::vector<HumidAirItem>& items, double P,
                        const ProcessNamer& process_name, Engine& engine) {
    Recomputation r;
    for (std::size_t n = 0; n < items.size(); ++n) {
        const std::string name = std::to_string(n + 1);
        try {
            if (const auto* point = std::get_if<PointItem>(&items[n])) {
                HumidAirPoint computed = entered_point(*point, P, engine);
                computed.name = name;
                r.points.push_back(std::move(computed));
                continue;
            }
            ProcessItem& item = std::get<ProcessItem>(items[n]);
            follow_linked_flows(item, r.points);
            ProcessResult result = process(request_of(item, P, r.points), engine);

            std::string origin = process_name(item.type) + " (" + inlet(r.points, item.from).name;
            if (item.type == "mix")
                origin += " + " + inlet(r.points, item.mix->from2).name;
            origin += ")";
            r.points.push_back({name, result.out, result.fog, std::move(origin),
                                std::move(result.warnings), result.results.m_da});
            r.procs.push_back({item.type, item.from,
                               item.mix ? std::optional<int>(item.mix->from2) : std::nullopt,
                               static_cast<int>(r.points.size()) - 1, item.flow,
                               item.mix ? std::optional<double>(item.mix->flow2) : std::nullopt,
                               result.results});
        } catch (const FluidError& e) {
            r.error = e;
            r.failed_at = n;
            return r;
        }
    }
    return r;
}

} // namespace kelvaris::core::humid_air
