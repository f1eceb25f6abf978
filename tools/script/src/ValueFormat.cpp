// Value formatting for trace lines.
#include "ValueFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qvscript {

namespace {

// Turns values into trace text. Both number formatters go through shortest, a template so that a
// float is converted at its own precision, and formatValue picks the formatter by the type the
// setting holds. jsonString and oneLine work byte by byte and let bytes from 0x80 up through, so
// UTF-8 text stays intact.
template <class T>
std::string shortest(T value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Fixed notation keeps a balance of 1000000 coins readable as 1000000, not 1e+06; the
    // shortest round-trip digits keep 0.1f as 0.1 rather than its widened double.
    char buf[400];
    // Without an exponent the largest double takes 309 digits and the tiniest ones over 320
    // characters, which 400 still holds.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) return "?";
    // to_chars writes no terminating zero, so the end comes from r.ptr.
    return std::string(buf, r.ptr);
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += esc;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

std::string formatDouble(double value) { return shortest(value); }
std::string formatFloat(float value) { return shortest(value); }

std::string formatValue(const eng::SettingsStore::Value& value) {
    // The case numbers follow the order of the variant's alternatives; if that order changes,
    // std::get throws on the mismatched type.
    switch (value.index()) {
        case 0: return std::to_string(std::get<int>(value));
        case 1: return formatFloat(std::get<float>(value));
        case 2: return formatDouble(std::get<double>(value));
        case 3: return std::get<bool>(value) ? "true" : "false";
        default: return jsonString(std::get<std::string>(value));
    }
}

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

}  // namespace qvscript
