// The reference-counted list: retains its entries, keeps them in order.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

// Stores plain pointers and owns one reference per entry; reads hand the pointer back without a
// retain, so a caller who needs it after its removal must retain it.
class Array : public Ref {
public:
    static Array* create();  // auto-released
    ~Array() override;

    void add(Ref* object);                 // retains
    void insert(size_t index, Ref* object);
    void removeAt(size_t index);           // releases
    void remove(Ref* object);              // first occurrence
    void clear();
    void exchange(size_t i, size_t j);
    size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // A bad index throws std::out_of_range, whereas removeAt and exchange ignore it.
    Ref* at(size_t index) const { return items_.at(index); }
    // The cast is unchecked: T must fit the entry's real type.
    template <class T> T* at(size_t index) const { return static_cast<T*>(items_.at(index)); }
    bool contains(const Ref* object) const;
    long indexOf(const Ref* object) const;  // -1 when absent

    // Adding or removing entries inside a loop can invalidate these iterators.
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    Array() = default;
    std::vector<Ref*> items_;
};

}  // namespace eng
