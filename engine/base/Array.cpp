// The reference-counted list.
#include "engine/base/Array.h"

#include <algorithm>
#include <utility>

namespace eng {

// Holds one retain for each slot: an object added twice is retained twice, and each removal gives
// one back. Entries leave the list before they are released, so a destructor that looks at the
// list no longer finds them. Objects passed to add and insert must not be null, as they are
// retained at once.
Array* Array::create() {
    Array* array = new Array();
    array->autorelease();
    return array;
}

Array::~Array() { clear(); }

void Array::add(Ref* object) {
    object->retain();
    items_.push_back(object);
}

void Array::insert(size_t index, Ref* object) {
    object->retain();
    // An index past the end appends: 9 in a list of 3 becomes 3.
    items_.insert(items_.begin() + static_cast<long>(std::min(index, items_.size())), object);
}

void Array::removeAt(size_t index) {
    if (index >= items_.size()) return;
    Ref* object = items_[index];
    items_.erase(items_.begin() + static_cast<long>(index));
    object->release();  // after the erase: a destructor may look at this list
}

void Array::remove(Ref* object) {
    long i = indexOf(object);
    if (i >= 0) removeAt(static_cast<size_t>(i));
}

void Array::clear() {
    // The swap empties the list before the first release, so a destructor that adds to it cannot
    // disturb the loop.
    std::vector<Ref*> old;
    old.swap(items_);
    for (Ref* object : old) object->release();
}

void Array::exchange(size_t i, size_t j) {
    if (i < items_.size() && j < items_.size()) std::swap(items_[i], items_[j]);
}

bool Array::contains(const Ref* object) const { return indexOf(object) >= 0; }

long Array::indexOf(const Ref* object) const {
    // Compares addresses, not contents.
    auto it = std::find(items_.begin(), items_.end(), object);
    return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
}

}  // namespace eng
