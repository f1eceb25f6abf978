// Login protection: after 5 failed checks for one user name, or 10 from one address,
// within 10 minutes, checks for that user name or from that address are refused for
// 10 minutes without checking. A success clears the user name's count. Counters live in
// the database, so every server on it shares them; subjects are stored hashed.
#pragma once

#include "Clock.h"
#include "Storage.h"

namespace quenvar {

class LoginGuard {
public:
    static constexpr int64_t kUserLimit = 5;
    static constexpr int64_t kAddressLimit = 10;
    static constexpr int64_t kWindowMs = 10 * 60 * 1000;
    static constexpr int64_t kLockMs = 10 * 60 * 1000;

    LoginGuard(Storage& storage, std::shared_ptr<const Clock> clock) : storage_(storage), clock_(std::move(clock)) {}

    bool locked(const std::string& userKey, const std::string& address);
    void failed(const std::string& userKey, const std::string& address);
    void succeeded(const std::string& userKey);

private:
    static std::string userSubject(const std::string& userKey);
    static std::string addressSubject(const std::string& address);
    Storage& storage_;
    std::shared_ptr<const Clock> clock_;
};

} // namespace quenvar
