// Rate limits.
#include "RateLimiter.h"

#include "JsonRequest.h"
#include "PeerAddress.h"

namespace quenvar {

// Turns a kind and key into a hashed subject, a window and a limit, then lets Storage count the
// request and decide.
bool RateLimiter::allow(Kind kind, const std::string& key) {
    const char* name = "";
    int64_t limit = 0, window = RateLimits::kHourMs;
    bool address = true;
    switch (kind) {
    case Kind::AccountFromAddress: name = "account-addr"; limit = limits_.accountsPerAddressHour; break;
    case Kind::AccountOverall:
        name = "account-all";
        limit = limits_.accountsPerMinute;
        window = RateLimits::kMinuteMs;
        address = false;
        break;
    case Kind::ResetFromAddress: name = "reset-addr"; limit = limits_.resetsPerAddressHour; break;
    case Kind::ResetForEmail: name = "reset-email"; limit = limits_.resetsPerEmailHour; address = false; break;
    case Kind::DeviceKeyFromAddress: name = "devid-addr"; limit = limits_.deviceKeysPerAddressHour; break;
    }
    // The name keeps kinds apart, so one address has separate counts for accounts and resets.
    const std::string subject =
        sha256Hex(std::string(name) + "\n" + (kind == Kind::AccountOverall ? "" : address ? PeerAddress::keyOf(key) : key));
    // fetch_add returns the old count, so calls 1, 1001 and 2001 sweep. Two hours is twice the
    // longest window, so no current window is dropped.
    const int64_t now = clock_->nowMs();
    // Now and then, windows long over are dropped, so the table holds recent subjects only.
    if (calls_.fetch_add(1) % 1000 == 0) storage_.forgetRateWindows(now - 2 * RateLimits::kHourMs);
    return storage_.takeRateToken(subject, now, window, limit);
}

} // namespace quenvar
