// The store as one line (see StoreSnapshot.h).
#include "StoreSnapshot.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace quenvar::test {
namespace {

// Percent-encodes whatever could be taken for structure, such as a space, '=' or '%' itself, so a
// line can be cut at spaces and each entry at its first '='. "Ann Lee" becomes "Ann%20Lee".
std::string escaped(const std::string& raw) {
    std::string out;
    // The byte must be unsigned: a negative char would widen to a negative int and print as eight
    // hex digits instead of two.
    for (unsigned char c : raw) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '+';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' without two characters after it is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Without a precision, to_chars gives the shortest digits that read back to the same value,
// whatever the locale.
template <class T>
std::string number(T value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace

std::string snapshotOf(const eng::SettingsStore& store) {
    std::string line;
    store.visit([&](const std::string& key, const eng::SettingsStore::Value& v) {
        if (!line.empty()) line += ' ';
        line += escaped(key) + '=';
        // The case numbers follow the order of the alternatives in Value; reordering those would
        // make std::get throw here.
        switch (v.index()) {
            case 0: line += "i" + number(std::get<int>(v)); break;
            case 1: line += "f" + number(std::get<float>(v)); break;
            case 2: line += "d" + number(std::get<double>(v)); break;
            case 3: line += std::get<bool>(v) ? "btrue" : "bfalse"; break;
            default: line += "s" + escaped(std::get<std::string>(v)); break;
        }
    });
    return line;
}

std::map<std::string, std::string> snapshotFields(const std::string& line) {
    std::map<std::string, std::string> fields;
    std::istringstream words(line);
    std::string entry;
    while (words >> entry) {
        const size_t eq = entry.find('=');
        // An empty string, "name=s", passes this check and yields "", because substr may start
        // exactly at the end.
        if (eq == std::string::npos || eq + 1 >= entry.size()) continue;
        fields[unescaped(entry.substr(0, eq))] = unescaped(entry.substr(eq + 2));
    }
    return fields;
}

}  // namespace quenvar::test
