// The work of a password reset, done on a thread of its own after the request has been
// answered: find the accounts with the e-mail address, give each a reset code unless it
// has a live one (one code and one mail per account in the code's hour: a repeated
// request does not cancel a code already sent), and write the mail to the outbox. So a
// request for a known address and one for an unknown address take the same path and
// the same time. Requests wait in a bounded queue; when it is full they are dropped (and
// counted in the log), the answer being the same either way. The queue lives in memory:
// requests still waiting when the server stops are dropped.
#pragma once

#include "Clock.h"
#include "Outbox.h"
#include "RateLimiter.h"
#include "Storage.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace quenvar {

class ResetMailer {
public:
    static constexpr int64_t kResetValidMs = 60 * 60 * 1000;
    static constexpr size_t kQueueLimit = 10'000;

    ResetMailer(Storage& storage, Outbox& outbox, RateLimiter& limiter, std::shared_ptr<const Clock> clock,
                std::string publicUrl);
    ~ResetMailer();

    // Queues a reset for the folded e-mail address (already checked); returns at once.
    void request(const std::string& emailKey);
    // Until every queued request has been handled (tests).
    void waitIdle();

private:
    void loop();
    void handle(const std::string& emailKey);
    Storage& storage_;
    Outbox& outbox_;
    RateLimiter& limiter_;
    std::shared_ptr<const Clock> clock_;
    std::string publicUrl_;

    std::mutex mutex_;
    std::condition_variable ready_, idle_;
    std::deque<std::string> queue_;
    bool busy_ = false, stop_ = false;
    uint64_t dropped_ = 0;
    std::thread thread_;
};

} // namespace quenvar
