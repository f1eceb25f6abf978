// Request rate limits, counted in the database so that every server on it shares them:
// new accounts per address and in all, password resets per address and per e-mail
// address, device keys per address. Each limit is a number of requests in a fixed
// window; subjects are stored hashed, never as the address or e-mail itself. Addresses
// count by PeerAddress::keyOf (IPv6 by its /64).
#pragma once

#include "Clock.h"
#include "Storage.h"

#include <atomic>

namespace quenvar {

struct RateLimits {
    static constexpr int64_t kHourMs = 60 * 60 * 1000;
    static constexpr int64_t kMinuteMs = 60 * 1000;
    int64_t accountsPerAddressHour = 10;
    int64_t accountsPerMinute = 300;       // from all addresses together
    int64_t resetsPerAddressHour = 10;
    int64_t resetsPerEmailHour = 3;        // the mail itself: at most one per account an hour
    int64_t deviceKeysPerAddressHour = 100;
};

class RateLimiter {
public:
    enum class Kind { AccountFromAddress, AccountOverall, ResetFromAddress, ResetForEmail, DeviceKeyFromAddress };

    RateLimiter(Storage& storage, std::shared_ptr<const Clock> clock, RateLimits limits)
        : storage_(storage), clock_(std::move(clock)), limits_(limits) {}

    // Counts the request; false when it is over its limit. key: an address (as text)
    // or a folded e-mail address; ignored for AccountOverall.
    bool allow(Kind kind, const std::string& key);
    const RateLimits& limits() const { return limits_; }

private:
    Storage& storage_;
    std::shared_ptr<const Clock> clock_;
    RateLimits limits_;
    std::atomic<uint64_t> calls_{0};
};

} // namespace quenvar
