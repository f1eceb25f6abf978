// An answer that may go out only once the write it acknowledges is durable, without a
// worker waiting for that. On a worker, a request runs inside an AnswerHold::Scope; the
// handler that queues a write takes the scope's hold (take) and settles it from the
// committer once the write is durable or has failed. Whatever must wait for that (the
// log line, the connection with its answer) is chained on with then(): it runs at once
// when the hold is already settled, otherwise on the thread that settles it. So a worker
// hands on a backup in microseconds, and the many writes of one commit hold no threads.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace quenvar {

class AnswerHold {
public:
    // Null error: durable.
    using Then = std::function<void(const std::exception_ptr& error)>;

    // Around one request on a worker; scopes do not nest.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        // The hold a handler took in this scope, or null.
        const std::shared_ptr<AnswerHold>& taken() const { return taken_; }

    private:
        friend class AnswerHold;
        std::shared_ptr<AnswerHold> taken_;
    };

    // A new hold for the request this thread is answering; null outside a Scope, or
    // when one was taken already (the handler then waits for its write itself).
    static std::shared_ptr<AnswerHold> take();
    // The hold taken for the request this thread is answering, or null.
    static std::shared_ptr<AnswerHold> current();

    void then(Then next);
    // Once; runs what is chained on, in order.
    void settle(const std::exception_ptr& error);

private:
    std::mutex mutex_;
    bool settled_ = false;
    std::exception_ptr error_;
    std::vector<Then> chained_;
};

} // namespace quenvar
