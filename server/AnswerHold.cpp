// Answers held until their write is durable.
#include "AnswerHold.h"

namespace quenvar {
namespace {
// Ties the request a thread is answering to its hold through a thread-local scope pointer, and
// hands the outcome given to settle() to whatever is chained on.
thread_local AnswerHold::Scope* scope = nullptr;
} // namespace

AnswerHold::Scope::Scope() { scope = this; }

AnswerHold::Scope::~Scope() { scope = nullptr; }

std::shared_ptr<AnswerHold> AnswerHold::take() {
    if (!scope || scope->taken_) return nullptr;
    scope->taken_ = std::make_shared<AnswerHold>();
    return scope->taken_;
}

std::shared_ptr<AnswerHold> AnswerHold::current() { return scope ? scope->taken_ : nullptr; }

void AnswerHold::then(Then next) {
    std::unique_lock lock(mutex_);
    if (!settled_) {
        chained_.push_back(std::move(next));
        return;
    }
    // Unlocked first, so next may use this hold again without deadlock; error_ no longer changes
    // once settled_ is true.
    lock.unlock();
    next(error_);
}

void AnswerHold::settle(const std::exception_ptr& error) {
    std::vector<Then> chained;
    {
        std::lock_guard lock(mutex_);
        if (settled_) return;
        settled_ = true;
        error_ = error;
        chained.swap(chained_);
    }
    for (auto& next : chained) next(error);
}

} // namespace quenvar
