// The reference-counted dictionary: a small list of entries in insertion order.
#include "engine/base/Dictionary.h"

namespace eng {

// Finds a key by walking the entries from the front, so the cost grows with the count, and keeps
// at most one entry per key. Each stored value holds one retain, given back on replacement,
// removal or destruction, once the entry no longer refers to it.
Dictionary* Dictionary::create() {
    Dictionary* d = new Dictionary();
    d->autorelease();
    return d;
}

Dictionary::~Dictionary() {
    auto old = std::move(entries_);
    entries_.clear();
    for (auto& e : old) e.second->release();
}

void Dictionary::set(const std::string& key, Ref* value) {
    value->retain();  // before releasing a replaced value: it may be the same object
    for (auto& e : entries_) {
        if (e.first == key) {
            Ref* old = e.second;
            // The entry keeps its place, so replacing b in a, b, c leaves the key order as it was.
            e.second = value;
            old->release();
            return;
        }
    }
    entries_.emplace_back(key, value);
}

Ref* Dictionary::get(const std::string& key) const {
    for (const auto& e : entries_)
        if (e.first == key) return e.second;
    // Null can only mean absent, as set needs a real object to retain.
    return nullptr;
}

void Dictionary::remove(const std::string& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            // Copied out first, because the erase makes the iterator invalid.
            Ref* old = it->second;
            entries_.erase(it);
            old->release();
            return;
        }
    }
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

}  // namespace eng
