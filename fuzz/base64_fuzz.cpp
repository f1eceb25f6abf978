// The backup payload's base64: decoding any text, and the round trip of any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string decoded = base64::base64_decode(bytes);
    if (decoded.size() > bytes.size()) __builtin_trap();
    const std::string encoded = base64::base64_encode(bytes.data(), static_cast<unsigned>(bytes.size()));
    if (base64::base64_decode(encoded) != bytes) __builtin_trap();
    return 0;
}
