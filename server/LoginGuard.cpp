// Login protection.
#include "LoginGuard.h"

#include "JsonRequest.h"

namespace quenvar {

std::string LoginGuard::userSubject(const std::string& userKey) { return sha256Hex("user\n" + userKey); }
std::string LoginGuard::addressSubject(const std::string& address) { return sha256Hex("addr\n" + address); }

bool LoginGuard::locked(const std::string& userKey, const std::string& address) {
    const int64_t now = clock_->nowMs();
    for (const auto& subject : {userSubject(userKey), addressSubject(address)}) {
        auto f = storage_.failures(subject);
        if (f && f->lockedUntilMs > now) return true;
    }
    return false;
}

void LoginGuard::failed(const std::string& userKey, const std::string& address) {
    const int64_t now = clock_->nowMs();
    storage_.recordFailure(userSubject(userKey), now, kWindowMs, kUserLimit, kLockMs);
    storage_.recordFailure(addressSubject(address), now, kWindowMs, kAddressLimit, kLockMs);
}

void LoginGuard::succeeded(const std::string& userKey) { storage_.clearFailures(userSubject(userKey)); }

} // namespace quenvar
