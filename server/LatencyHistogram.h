// Durations counted in buckets an eighth of a power of two wide (12.5 %), from a
// nanosecond to some minutes: recorded from any thread without a lock, summarised while
// recording goes on. A percentile is the upper edge of its bucket, so it never reads
// lower than the durations it stands for.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace quenvar {

class LatencyHistogram {
public:
    void record(int64_t nanoseconds);
    // Counts from zero again.
    void reset();

    struct Summary {
        uint64_t count = 0;
        double p50Ms = 0, p90Ms = 0, p99Ms = 0, p999Ms = 0, maxMs = 0;
    };
    Summary summary() const;
    // "N requests, p50 A ms, p90 B ms, p99 C ms, p99.9 D ms, max E ms".
    static std::string text(const Summary& s, const char* unit = "requests");

    static size_t bucketOf(int64_t nanoseconds);
    static int64_t upperEdge(size_t bucket);  // nanoseconds

private:
    static constexpr size_t kBuckets = 8 * 40;
    std::array<std::atomic<uint64_t>, kBuckets> counts_{};
    std::atomic<int64_t> max_{0};
};

} // namespace quenvar
