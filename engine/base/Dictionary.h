// The reference-counted dictionary: text keys, retained values, keys kept in insertion order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Dictionary : public Ref {
public:
    static Dictionary* create();  // auto-released
    ~Dictionary() override;

    void set(const std::string& key, Ref* value);  // retains value, releases a replaced one
    Ref* get(const std::string& key) const;        // null when absent
    template <class T> T* get(const std::string& key) const { return static_cast<T*>(get(key)); }
    void remove(const std::string& key);
    size_t count() const { return entries_.size(); }
    std::vector<std::string> keys() const;

private:
    Dictionary() = default;
    std::vector<std::pair<std::string, Ref*>> entries_;
};

}  // namespace eng
