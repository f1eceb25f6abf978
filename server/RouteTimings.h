// How long the server takes to answer each kind of request, measured inside it: from
// the moment a worker has the whole request in hand until its answer is written out (so
// without the network and without the wait for a worker, which ConnectionFront counts
// apart). Kept when QUENVAR_TIMINGS=1; logged on SIGUSR1 and when the server stops.
#pragma once

#include "LatencyHistogram.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quenvar {

class RouteTimings {
public:
    // The service's request names (the last part of the path); everything else is "other".
    static constexpr std::array<const char*, 12> kRoutes{"devid",    "myrank",   "topscores", "backup",
                                                        "activate", "restore",  "valid1",    "account1",
                                                        "password1", "profile1", "updateprofile1", "other"};

    static size_t routeOf(std::string_view path);
    void record(std::string_view path, int64_t nanoseconds);
    // "ROUTE: summary" for each route that was asked for.
    std::vector<std::string> lines() const;
    void reset();

private:
    std::array<LatencyHistogram, kRoutes.size()> histograms_;
};

} // namespace quenvar
