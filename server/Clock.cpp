// The real wall clock.
#include "Clock.h"

#include <chrono>

namespace quenvar {

// Reads the system's wall clock as Unix milliseconds and shares one instance, built on the first
// call to instance().
int64_t SystemClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::shared_ptr<const Clock> SystemClock::instance() {
    static const auto clock = std::make_shared<const SystemClock>();
    return clock;
}

} // namespace quenvar
