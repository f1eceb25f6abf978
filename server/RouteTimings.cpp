// Answer times per request kind.
#include "RouteTimings.h"

namespace quenvar {

// Keeps one latency histogram per request name. record() finds the histogram through routeOf(),
// and lines() pairs names and histograms by position, so an index must mean the same route in
// kRoutes and in histograms_.
size_t RouteTimings::routeOf(std::string_view path) {
    // The score service's names, then the account service's.
    const struct {
        std::string_view prefix;
        // A half-open range of kRoutes: 0 to 5 are the score names, 6 to 10 the account names.
        // "/Score.svc/Rest/account1" therefore matches nothing and counts as 11, "other".
        size_t first, end;
    } services[] = {{"/Score.svc/Rest/", 0, 6}, {"/users.svc/Rest/", 6, kRoutes.size() - 1}};
    for (const auto& s : services) {
        if (path.substr(0, s.prefix.size()) != s.prefix) continue;
        const std::string_view name = path.substr(s.prefix.size());
        for (size_t i = s.first; i < s.end; ++i)
            if (name == kRoutes[i]) return i;
    }
    return kRoutes.size() - 1;
}

void RouteTimings::record(std::string_view path, int64_t nanoseconds) {
    histograms_[routeOf(path)].record(nanoseconds);
}

std::vector<std::string> RouteTimings::lines() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < kRoutes.size(); ++i) {
        const auto s = histograms_[i].summary();
        if (s.count) out.push_back(std::string(kRoutes[i]) + ": " + LatencyHistogram::text(s));
    }
    return out;
}

void RouteTimings::reset() {
    for (auto& h : histograms_) h.reset();
}

} // namespace quenvar
