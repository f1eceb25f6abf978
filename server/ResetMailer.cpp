// Reset codes and mails, off the request path.
#include "ResetMailer.h"

#include "JsonRequest.h"
#include "ServerLog.h"

#include <ctime>

namespace quenvar {

// Works off password reset requests on one background thread. request() puts an address in queue_
// and wakes loop(), which takes one address at a time and runs handle() on it with mutex_
// released; handle() applies the rate limit, stores a hashed code and sends the mail. mutex_
// guards queue_, busy_, stop_ and dropped_. The destructor sets stop_ and joins the thread before
// the members are destroyed.
ResetMailer::ResetMailer(Storage& storage, Outbox& outbox, RateLimiter& limiter, std::shared_ptr<const Clock> clock,
                         std::string publicUrl)
    : storage_(storage), outbox_(outbox), limiter_(limiter), clock_(std::move(clock)),
      publicUrl_(std::move(publicUrl)) {
    thread_ = std::thread([this] { loop(); });
}

ResetMailer::~ResetMailer() {
    size_t left = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        left = queue_.size();
    }
    ready_.notify_all();
    // Waits for the address handle() is working on, if there is one, so a mail already begun is
    // not cut off. Addresses still queued are not taken up.
    if (thread_.joinable()) thread_.join();
    if (left) ServerLog::line("password reset: " + std::to_string(left) + " waiting requests dropped at stop");
}

void ResetMailer::request(const std::string& emailKey) {
    bool dropped = false;
    uint64_t droppedSoFar = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.size() >= kQueueLimit) {
            dropped = true;
            // Copied under the lock, so that the log line below can be written without holding it.
            droppedSoFar = ++dropped_;
        } else {
            queue_.push_back(emailKey);
        }
    }
    if (!dropped) ready_.notify_one();
    // One line for the first drop and then one per thousand, not one per request.
    else if (droppedSoFar % 1000 == 1)
        ServerLog::line("password reset: the queue is full; " + std::to_string(droppedSoFar) + " requests dropped");
}

void ResetMailer::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // busy_ is needed as well: an address being handled has already left queue_, so an empty queue
    // alone does not mean that the work is done.
    idle_.wait(lock, [&] { return stop_ || (queue_.empty() && !busy_); });
}

void ResetMailer::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ready_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) break;
        const std::string emailKey = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        try {
            handle(emailKey);
        } catch (const std::exception& e) {
            // A std::exception leaving the thread function would end the process. Logged here, it
            // lets the loop go on with the next address.
            ServerLog::line(std::string("password reset: ") + e.what());
        }
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

void ResetMailer::handle(const std::string& emailKey) {
    // Per e-mail address, known or not: a flood for one address stops here.
    if (!limiter_.allow(RateLimiter::Kind::ResetForEmail, emailKey)) return;
    const int64_t now = clock_->nowMs();
    for (const auto& a : storage_.accountsByEmailKey(emailKey)) {
        const std::string code = randomHexKey();
        const int64_t expires = now + kResetValidMs;
        // Storage is given only the hash of the code; the code itself goes into the mail text.
        if (!storage_.storeResetCodeUnlessLive(a.pid, sha256Hex(code), now, expires)) continue;
        // With now = 1,000,000 ms, expires is 4,600,000 ms and seconds is 4600, which the mail
        // shows as 1970-01-01 01:16.
        time_t seconds = time_t(expires / 1000);
        struct tm utc;
        gmtime_r(&seconds, &utc);
        char until[32];
        std::strftime(until, sizeof until, "%Y-%m-%d %H:%M", &utc);
        const std::string text =
            "Hello " + (a.name.empty() ? a.uid : a.name) + ",\n\n"
            "someone asked to reset the password of the Quenvar account \"" + a.uid + "\".\n"
            "To choose a new password, open this page:\n\n  " + publicUrl_ + "/reset?code=" + code + "\n\n"
            "or open " + publicUrl_ + "/reset and enter the code " + code + "\n\n"
            "The code works once and expires at " + until + " UTC, one hour after it was sent.\n"
            "If you did not ask for this, ignore this message: your password stays as it is.\n";
        try {
            outbox_.send(a.email, "Your Quenvar password reset", text, now);
        } catch (const std::exception&) {
            // No mail, no code: a later request may try again at once.
            storage_.consumeResetCode(sha256Hex(code), now);
            throw;
        }
    }
}

} // namespace quenvar
