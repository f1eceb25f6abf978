// Base64 (RFC 4648 alphabet, "=" padding) for the score backup payload.
#pragma once

#include <string>

namespace base64 {

extern const std::string base64_chars;

// Four characters per three bytes, padded with "="; no line breaks; "" for no bytes.
std::string base64_encode(const char* bytes, unsigned int length);

// Reads up to the first "=" or the first character outside the alphabet and ignores the rest.
// Each group of four characters gives three bytes, a final two or three give one or two, a
// final single character gives nothing. Never fails; the result may be empty.
std::string base64_decode(const std::string& text);

}  // namespace base64
