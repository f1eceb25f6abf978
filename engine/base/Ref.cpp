// Reference counting and the per-frame autorelease pool.
#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/base/ProcessReset.h"

namespace eng {

Ref::~Ref() = default;

void Ref::retain() {
    assert(refCount_ > 0 && "retain of a dead object");
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0 && "release of a dead object");
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    // Never destroyed: objects still pooled at exit stay reachable instead of being released
    // after the services they use have gone.
    static AutoreleasePool* pool = [] {
        auto* p = new AutoreleasePool();
        registerReset(ResetStage::Pool, "autorelease pool", [p] { p->drain(); });
        return p;
    }();
    return *pool;
}

void AutoreleasePool::add(Ref* object) {
    objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // Swap the list out so objects auto-released by destructors wait for the next drain, and
    // hand the buffer back afterwards to keep its capacity (no allocation per frame).
    std::vector<Ref*> draining;
    draining.swap(objects_);
    for (Ref* object : draining) object->release();
    draining.clear();
    if (objects_.empty()) objects_.swap(draining);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace eng
