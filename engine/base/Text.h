// The reference-counted text object: notification payloads and callback arguments.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Utf8.h"

namespace eng {

class Text : public Ref {
public:
    // Auto-released text formatted printf-style.
    static Text* create(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static Text* createWithString(std::string value);

    const std::string& str() const { return value_; }
    const char* c_str() const { return value_.c_str(); }
    int intValue() const;
    double doubleValue() const;

private:
    explicit Text(std::string value) : value_(std::move(value)) {}
    std::string value_;
};

// Decodes the code point at `pos` and moves `pos` past it; malformed bytes give U+FFFD.
uint32_t utf8Next(const std::string& s, size_t& pos);
// Number of code points.
size_t utf8Length(const std::string& s);

}  // namespace eng
