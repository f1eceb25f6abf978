// The key strings of the field cipher's test vector: for tests only.
#pragma once

#include <string>

namespace quenvar::test {

inline std::string repeatBase64(const char* unit, const char* tail) {
    std::string s;
    for (int i = 0; i < 21; ++i) s += unit;
    return s + tail;
}
inline const std::string kModulus = repeatBase64("AQEB", "AQ==");   // 64 bytes of 0x01
inline const std::string kExponent = repeatBase64("AgIC", "Ag==");  // 64 bytes of 0x02

} // namespace quenvar::test
