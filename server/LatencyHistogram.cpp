// Latency histogram.
#include "LatencyHistogram.h"

#include <bit>
#include <cstdio>

namespace quenvar {

// A duration's leading bit and the three bits after it choose its bucket, and upperEdge turns a
// bucket back into nanoseconds. For 1000 ns, top is 9 and the next three bits are 7, giving bucket
// 7 * 8 + 7 = 63, whose upper edge is 1024. Values below 8 have a bucket each, and those from 2^42
// ns up share the last. record() adds to one counter and raises the maximum; summary() copies the
// counters and walks them upwards.
size_t LatencyHistogram::bucketOf(int64_t nanoseconds) {
    const uint64_t v = nanoseconds < 1 ? 1 : uint64_t(nanoseconds);
    if (v < 8) return size_t(v);
    const int top = std::bit_width(v) - 1;  // v has top+1 bits, top >= 3
    const size_t bucket = size_t(top - 2) * 8 + size_t((v >> (top - 3)) & 7);
    return bucket < kBuckets ? bucket : kBuckets - 1;
}

int64_t LatencyHistogram::upperEdge(size_t bucket) {
    // Buckets below 7 are one nanosecond wide; the formula below would shift by a negative amount
    // for them.
    if (bucket < 7) return int64_t(bucket) + 1;
    // The lower edge of the next bucket: (8 + step) << (top - 3).
    const size_t next = bucket + 1;
    const int top = int(next / 8) + 2;
    return int64_t((8 + next % 8) << (top - 3));
}

void LatencyHistogram::record(int64_t nanoseconds) {
    counts_[bucketOf(nanoseconds)].fetch_add(1, std::memory_order_relaxed);
    int64_t seen = max_.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this value is stored or another thread
    // has stored one at least as large.
    while (nanoseconds > seen && !max_.compare_exchange_weak(seen, nanoseconds, std::memory_order_relaxed)) {}
}

void LatencyHistogram::reset() {
    for (auto& c : counts_) c.store(0, std::memory_order_relaxed);
    max_.store(0, std::memory_order_relaxed);
}

LatencyHistogram::Summary LatencyHistogram::summary() const {
    std::array<uint64_t, kBuckets> counts;
    Summary s;
    // The total is summed from the same copies the percentiles walk, so they agree even while
    // other threads record.
    for (size_t i = 0; i < kBuckets; ++i) s.count += counts[i] = counts_[i].load(std::memory_order_relaxed);
    s.maxMs = double(max_.load(std::memory_order_relaxed)) / 1e6;
    if (s.count == 0) return s;
    auto at = [&](double fraction) {
        // The smallest bucket holding the fraction of all counts at or below it.
        const auto wanted = uint64_t(double(s.count) * fraction + 0.999999);
        uint64_t below = 0;
        for (size_t i = 0; i < kBuckets; ++i)
            if ((below += counts[i]) >= wanted) return std::min(double(upperEdge(i)) / 1e6, s.maxMs);
        return s.maxMs;
    };
    s.p50Ms = at(0.50);
    s.p90Ms = at(0.90);
    s.p99Ms = at(0.99);
    s.p999Ms = at(0.999);
    return s;
}

std::string LatencyHistogram::text(const Summary& s, const char* unit) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%llu %s, p50 %.3f ms, p90 %.3f ms, p99 %.3f ms, p99.9 %.3f ms, max %.3f ms",
                  static_cast<unsigned long long>(s.count), unit, s.p50Ms, s.p90Ms, s.p99Ms, s.p999Ms, s.maxMs);
    return buf;
}

} // namespace quenvar
