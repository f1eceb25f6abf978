// The wall clock the server reads: real in production, set by hand in tests so that
// board periods (UTC days and weeks) and the lockout windows can be crossed at will.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace quenvar {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the Unix epoch (UTC).
    virtual int64_t nowMs() const = 0;
};

class SystemClock final : public Clock {
public:
    int64_t nowMs() const override;
    static std::shared_ptr<const Clock> instance();
};

// A clock that only moves when told to; safe to read and set from several threads.
class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t startMs) : now_(startMs) {}
    int64_t nowMs() const override { return now_.load(); }
    void set(int64_t ms) { now_.store(ms); }
    void advance(int64_t ms) { now_.fetch_add(ms); }

private:
    std::atomic<int64_t> now_;
};

} // namespace quenvar
