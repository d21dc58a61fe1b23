/*
 * Turns the ordered item list into computed points and processes. recompute() copies the results
 * of unchanged leading items from the kept pass, has EnteredPoints compute the remaining entered
 * points in batches, then walks the list in order, taking an entered point's outcome or running
 * the process. A process reads its inlets from the points gathered so far, so points must be
 * appended one per item and in list order. Linked flows are written into the items on the way, so
 * the caller's list can change.
 */
#include "core/humid_air/items.h"

#include <algorithm>
#include <iterator>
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

StateParams state_params(const PointItem& item, double P) {
    return {P,
            item.pair,
            {{item.values[0].first, item.values[0].second},
             {item.values[1].first, item.values[1].second}}};
}

// Entered points are computed this many at a time between two progress reports.
constexpr std::size_t kPointChunk = 256;

// The entered points from item `first` on, computed together; index: the item's.
class EnteredPoints {
public:
    // A FluidError among the outcomes does not end the batch: it waits until take() throws it, so
    // the failure is reported at the item's own place in the list.
    EnteredPoints(const std::vector<HumidAirItem>& items, std::size_t first, double P,
                  Engine& engine, const std::function<bool(std::size_t)>& report) {
        std::vector<StateParams> params;
        for (std::size_t n = first; n < items.size(); ++n)
            if (const auto* point = std::get_if<PointItem>(&items[n])) {
                at_.push_back(n);
                params.push_back(state_params(*point, P));
            }
        // 600 points run as 256, 256 and 88, with 256, 512 and 600 reported. After a stop there
        // can be fewer outcomes than entries in at_, so take() must not be called.
        for (std::size_t begin = 0; begin < params.size(); begin += kPointChunk) {
            const std::size_t count = std::min(kPointChunk, params.size() - begin);
            std::vector<StateOutcome> chunk =
                states(std::span<const StateParams>(params).subspan(begin, count), engine);
            std::move(chunk.begin(), chunk.end(), std::back_inserter(outcomes_));
            if (!report(outcomes_.size())) {
                stopped_ = true;
                return;
            }
        }
    }

    bool stopped() const { return stopped_; }
    std::size_t size() const { return at_.size(); }

    // The point of item n: its state, or the FluidError it raised.
    HumidAirPoint take(std::size_t n) {
        // The search relies on at_ being ascending. `n` must be the index of an entered point from
        // `first` on; another index could pick a neighbour's outcome.
        const auto it = std::lower_bound(at_.begin(), at_.end(), n);
        StateOutcome& outcome = outcomes_.at(static_cast<std::size_t>(it - at_.begin()));
        if (const auto* e = std::get_if<FluidError>(&outcome))
            throw *e;
        HumidAirState& s = std::get<HumidAirState>(outcome);
        // The warnings are moved out, so take each point once only. recompute() fills in the name;
        // the final none marks the point as entered.
        return {{}, s.props, s.fog, {}, std::move(s.warnings), std::nullopt};
    }

private:
    // Runs parallel to outcomes_: for the list point, process, point read from 0 it holds 0 and 2,
    // and outcomes_[1] belongs to item 2.
    std::vector<std::size_t> at_;
    std::vector<StateOutcome> outcomes_;
    bool stopped_ = false;
};

// How many leading items `kept` computed at P exactly as they stand now.
std::size_t reusable(const KeptPass* kept, const std::vector<HumidAirItem>& items, double P) {
    if (!kept || kept->P != P)
        return 0;
    // A failed pass has fewer points than items: after a failure at index 6 there are six points,
    // so item 6 is computed again.
    const std::size_t most =
        std::min({items.size(), kept->items.size(), kept->result.points.size()});
    std::size_t k = 0;
    // Stops at the first difference, since later items may depend on the changed one even if they
    // look the same.
    while (k < most && items[k] == kept->items[k])
        ++k;
    return k;
}

// The first k items' results of a kept pass.
void take_over(const Recomputation& from, std::size_t k, const std::vector<HumidAirItem>& items,
               Recomputation& to) {
    to.points.assign(from.points.begin(), from.points.begin() + static_cast<std::ptrdiff_t>(k));
    // Points match items one to one, but processes do not: of point, point, process with k = 3,
    // three points and one process are copied.
    const auto processes = static_cast<std::ptrdiff_t>(std::count_if(
        items.begin(), items.begin() + static_cast<std::ptrdiff_t>(k),
        [](const HumidAirItem& i) { return std::holds_alternative<ProcessItem>(i); }));
    to.procs.assign(from.procs.begin(), from.procs.begin() + processes);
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
    r.params = item.params;
    if (item.type == "mix") {
        if (!item.mix)
            throw std::logic_error("humid air item: a mix without its second stream");
        r.in2 = inlet(points, item.mix->from2).props;
        r.flow2 = item.mix->flow2;
    }
    return r;
}

} // namespace

std::optional<double> source_flow(const std::vector<HumidAirPoint>& points, std::optional<int> i) {
    if (!i || *i < 0 || static_cast<std::size_t>(*i) >= points.size())
        return std::nullopt;
    const HumidAirPoint& p = points[static_cast<std::size_t>(*i)];
    if (!p.m_da || !p.props.V)
        return std::nullopt;
    // Reverses the division in dry_air_flow(): 1.2 kg/s at 0.85 m³/kg gives 1.02 m³/s, and a
    // linked process divides that by the same volume to get 1.2 kg/s back.
    return *p.m_da * *p.props.V;
}

Recomputation recompute(std::vector<HumidAirItem>& items, double P,
                        const ProcessNamer& process_name, Engine& engine, KeptPass* kept,
                        const Progress& progress) {
    Recomputation r;
    const std::size_t first = reusable(kept, items, P);
    if (first > 0)
        take_over(kept->result, first, items, r);
    std::size_t done = first;
    // `done` is captured by reference, so the lambda follows its later changes. With 10 items, 4
    // taken over, 2 entered and 4 processes, progress is told 6, then 7 to 10.
    auto report = [&](std::size_t more) {
        return !progress || progress(done + more, items.size());
    };
    EnteredPoints entered(items, first, P, engine, report);
    if (entered.stopped()) {
        r.stopped = true;
        return r;
    }
    done += entered.size();
    for (std::size_t n = first; n < items.size(); ++n) {
        const std::string name = std::to_string(n + 1);
        try {
            if (std::holds_alternative<PointItem>(items[n])) {
                HumidAirPoint computed = entered.take(n);
                computed.name = name;
                r.points.push_back(std::move(computed));
                continue;
            }
            ProcessItem& item = std::get<ProcessItem>(items[n]);
            // Has to run before request_of(), which copies the flows from the item.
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
            // Leaves the loop rather than the function, so a failed pass is still kept and the
            // points before the failure can be reused.
            break;
        }
        if (!report(1)) {
            r.stopped = true;
            return r;
        }
        ++done;
    }
    // The list is copied after linked flows were written into it; an earlier copy could differ
    // from the stored items and cut the next reuse short.
    if (kept)
        *kept = {P, items, r};
    return r;
}

} // namespace kelvaris::core::humid_air
