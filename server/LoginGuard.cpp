// Login protection.
#include "LoginGuard.h"

#include "JsonRequest.h"

namespace quenvar {

std::string LoginGuard::userSubject(const std::string& userKey) { return sha256Hex("user\n" + userKey); }
std::string LoginGuard::addressSubject(const std::string& address) { return sha256Hex("addr\n" + address); }

bool LoginGuard::reserve(const std::string& userKey, const std::string& address) {
    // Always the user name first, then the address: two reservations never wait for
    // each other's rows in opposite orders.
    return storage_.reserveAttempts({{userSubject(userKey), kUserLimit}, {addressSubject(address), kAddressLimit}},
                                    clock_->nowMs(), kWindowMs);
}

void LoginGuard::failed(const std::string& userKey, const std::string& address) {
    const int64_t now = clock_->nowMs();
    storage_.settleFailure(userSubject(userKey), kUserLimit, now, kLockMs);
    storage_.settleFailure(addressSubject(address), kAddressLimit, now, kLockMs);
}

void LoginGuard::succeeded(const std::string& userKey, const std::string& address) {
    storage_.clearAttempts(userSubject(userKey));
    storage_.releaseAttempt(addressSubject(address));
}

void LoginGuard::cleared(const std::string& userKey) { storage_.clearAttempts(userSubject(userKey)); }

} // namespace quenvar
