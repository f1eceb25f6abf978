// The reference-counted text object and the UTF-8 helpers shared by the labels.
#include "engine/base/Text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace eng {

Text* Text::create(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string value;
    if (n > 0) {
        value.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(value.data(), value.size(), format, args);
        value.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return createWithString(std::move(value));
}

Text* Text::createWithString(std::string value) {
    Text* text = new Text(std::move(value));
    text->autorelease();
    return text;
}

// Leading number as the C library reads it; 0 when the text does not start with one.
int Text::intValue() const { return static_cast<int>(std::strtol(value_.c_str(), nullptr, 10)); }
double Text::doubleValue() const { return std::strtod(value_.c_str(), nullptr); }

uint32_t utf8Next(const std::string& s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(pos);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
    if (extra < 0 || pos + static_cast<size_t>(extra) >= s.size()) {
        ++pos;  // stray or truncated sequence: skip one byte
        return 0xfffd;
    }
    uint32_t cp = extra == 0 ? c : c & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(pos + static_cast<size_t>(k));
        if ((cc & 0xc0) != 0x80) {
            ++pos;
            return 0xfffd;
        }
        cp = (cp << 6) | (cc & 0x3f);
    }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

size_t utf8Length(const std::string& s) {
    size_t n = 0;
    for (size_t pos = 0; pos < s.size(); ++n) utf8Next(s, pos);
    return n;
}

}  // namespace eng
