// Standard Base64 with padding (RFC 4648), strict on input: the field cipher and the
// backup payloads both travel in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quenvar {

class Base64 {
public:
    static std::string encode(std::string_view bytes);
    // nullopt unless text is canonical padded Base64 (no spaces, no line breaks).
    static std::optional<std::string> decode(std::string_view text);
    // Length of the decoded bytes of a text that decode() accepts.
    static size_t decodedSize(std::string_view text);
};

} // namespace quenvar
