// The notification centre: synchronous posts to observers keyed by (target, name).
//
// Invariants: observers are deleted only when no post is under way (postDepth_ == 0); an
// observer removed during a post is marked and skipped; one added during a post has a serial
// at or above the post's limit and is skipped by that post. Posting allocates nothing.
#include "engine/runtime/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/base/ProcessWide.h"

namespace eng {

NotificationCenter& NotificationCenter::shared() {
    static ProcessWide<NotificationCenter> center(ResetStage::Services, "notification centre");
    return *center;
}

NotificationCenter::~NotificationCenter() {
    for (Observer* o : observers_) delete o;
}

void NotificationCenter::addObserver(const void* target, const std::string& name, Handler handler) {
    for (const Observer* o : observers_) {
        if (!o->removed && o->target == target && o->name == name) return;
    }
    observers_.push_back(new Observer{target, name, std::move(handler), nextSerial_++, false});
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (Observer* o : observers_) {
        if (!o->removed && o->target == target && o->name == name) o->removed = true;
    }
    if (postDepth_ == 0) sweep();
}

void NotificationCenter::removeAllObservers(const void* target) {
    for (Observer* o : observers_) {
        if (o->target == target) o->removed = true;
    }
    if (postDepth_ == 0) sweep();
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<size_t>(std::count_if(observers_.begin(), observers_.end(),
                                             [&](const Observer* o) { return !o->removed && o->name == name; }));
}

void NotificationCenter::post(const std::string& name, Ref* payload) {
    if (postListener_) postListener_(name, payload);
    // Held for the post so that a handler dropping the last other reference cannot free it
    // under the handlers after it.
    if (payload) payload->retain();
    ++postDepth_;
    const uint64_t limit = nextSerial_;
    for (size_t i = 0, n = observers_.size(); i < n; ++i) {
        Observer* o = observers_[i];
        if (o->removed || o->serial >= limit || o->name != name) continue;
        o->handler(payload);
    }
    --postDepth_;
    if (postDepth_ == 0) sweep();
    if (payload) payload->release();
}

void NotificationCenter::setPostListener(std::function<void(const std::string& name, Ref* payload)> listener) {
    postListener_ = std::move(listener);
}

void NotificationCenter::sweep() {
    std::erase_if(observers_, [](Observer* o) {
        if (!o->removed) return false;
        delete o;
        return true;
    });
}

}  // namespace eng
