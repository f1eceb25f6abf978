// Manifest parsing and the expansion of pattern lines into concrete files.
#include "manifest.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace artpack {

namespace {

// Turns manifest text into a flat list of entries, one line at a time. A line loses its comment,
// is split into tokens and has its size checked; its options are then sorted into plain settings
// and number ranges. Every combination of the ranges is filled into the name and options by
// substitute and stored as its own entry. A bad line adds a message to the manifest's errors and
// parsing goes on with the next, so one run can report several; callers must check errors before
// using the entries.
struct Range {
    std::string var;
    int from = 0;
    int to = 0;
};

// Splits a line into tokens; double quotes group text with spaces (key="two words" too).
bool tokenize(const std::string& line, std::vector<std::string>& out, std::string& error) {
    std::string cur;
    // `any` records that a token has begun, even an empty one: "" yields an empty token, while a
    // run of spaces yields none.
    bool inQuote = false, any = false;
    for (char c : line) {
        if (c == '"') {
            // Quotes are dropped and may open in mid-token, so text="two words" becomes the single
            // token text=two words. There is no escape for a quote.
            inQuote = !inQuote;
            any = true;
        } else if (!inQuote && (c == ' ' || c == '\t')) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (inQuote) {
        error = "unterminated quote";
        return false;
    }
    if (any) out.push_back(cur);
    return true;
}

// Removes a trailing comment; '#' inside quotes is a colour, not a comment, and so is a '#'
// directly after '=' (fill=#ff0000).
std::string stripComment(const std::string& line) {
    bool inQuote = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Quotes toggle here just as in tokenize, so both agree on what is quoted.
        if (c == '"') inQuote = !inQuote;
        if (c == '#' && !inQuote && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
}

bool parseRange(const std::string& value, int& from, int& to) {
    size_t dots = value.find("..");
    if (dots == std::string::npos) return false;
    char* end = nullptr;
    std::string a = value.substr(0, dots), b = value.substr(dots + 2);
    from = static_cast<int>(std::strtol(a.c_str(), &end, 10));
    // strtol leaves end at the first character it could not use, so 1..2px is refused. The empty
    // test is needed because an empty string also leaves end at the terminator.
    if (a.empty() || *end) return false;
    to = static_cast<int>(std::strtol(b.c_str(), &end, 10));
    if (b.empty() || *end) return false;
    // A descending range such as 5..1 is refused, so the expansion can count upwards from `from`
    // until it meets `to`.
    return from <= to;
}

// Fills {v} and {v:0N} placeholders from `values`; false names a placeholder without a value.
bool substitute(const std::string& in, const std::map<std::string, int>& values, std::string& out,
                std::string& error) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '{') {
            out += in[i];
            continue;
        }
        size_t close = in.find('}', i);
        if (close == std::string::npos) {
            error = "unclosed placeholder";
            return false;
        }
        std::string body = in.substr(i + 1, close - i - 1);
        int width = 0;
        size_t colon = body.find(':');
        if (colon != std::string::npos) {
            // For {n:03} the width is 3 and the value 7 prints as 007. Without a colon the width
            // stays 0 and the number prints unpadded.
            width = std::atoi(body.c_str() + colon + 1);
            body = body.substr(0, colon);
        }
        auto it = values.find(body);
        // Every brace opens a placeholder, in option values too, so an unknown name is an error
        // and not kept as text.
        if (it == values.end()) {
            error = "placeholder {" + body + "} has no range";
            return false;
        }
        char buf[32];
        std::snprintf(buf, sizeof buf, "%0*d", width, it->second);
        out += buf;
        // Moves to the closing brace; the loop's own step then passes it.
        i = close;
    }
    return true;
}

bool parseSize(const std::string& token, Entry& e) {
    if (!token.empty() && token.back() == 's') {
        char* end = nullptr;
        e.seconds = std::strtod(token.c_str(), &end);
        // The number must end exactly at the final s: 0.25s passes, 0.2.5s stops early and fails.
        return end == token.c_str() + token.size() - 1 && e.seconds > 0;
    }
    // 64x32 sets width 64 and height 32 and leaves seconds at 0, which parseManifest uses to tell
    // pictures from sounds.
    return std::sscanf(token.c_str(), "%dx%d", &e.width, &e.height) == 2 && e.width > 0 &&
           e.height > 0;
}

bool isRangeValue(const std::string& v) {
    int a, b;
    return parseRange(v, a, b);
}

}  // namespace

std::string Entry::option(const std::string& key, const std::string& fallback) const {
    auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

// The fallback serves only a missing key; text that is not a number, such as big, gives 0.
int Entry::intOption(const std::string& key, int fallback) const {
    auto it = options.find(key);
    return it == options.end() ? fallback : std::atoi(it->second.c_str());
}

double Entry::numberOption(const std::string& key, double fallback) const {
    auto it = options.find(key);
    return it == options.end() ? fallback : std::atof(it->second.c_str());
}

bool Entry::isPicture() const { return kind != "sound" && kind != "font" && kind != "copy"; }

// Must stay in step with what generate in main.cpp writes for each kind.
std::vector<std::string> Entry::outputs() const {
    if (kind == "font") return {name, fontPageName(name)};
    return {name};
}

std::vector<std::string> Manifest::outputNames() const {
    std::vector<std::string> names;
    for (const Entry& e : entries) {
        for (std::string& n : e.outputs()) names.push_back(std::move(n));
    }
    return names;
}

std::string fontPageName(const std::string& fntName) {
    std::string base = fntName;
    // Other endings are kept, so a.txt gives a.txt_0.png. The size test stops a bare .fnt from
    // shrinking to an empty base.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".fnt") == 0) base.resize(base.size() - 4);
    return base + "_0.png";
}

Manifest parseManifest(const std::string& text) {
    Manifest m;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = stripComment(raw);
        std::vector<std::string> tok;
        std::string error;
        auto fail = [&](const std::string& why) {
            m.errors.push_back("line " + std::to_string(lineNo) + ": " + why);
        };
        if (!tokenize(line, tok, error)) {
            fail(error);
            continue;
        }
        if (tok.empty()) continue;
        // Tested before the three-token rule, because an ignore line has just two tokens.
        if (tok[0] == "ignore") {
            if (tok.size() != 2) fail("ignore takes one name");
            else m.ignored.push_back(tok[1]);
            continue;
        }
        if (tok.size() < 3) {
            fail("expected <kind> <name> <size>");
            continue;
        }
        Entry proto;
        proto.kind = tok[0];
        proto.line = lineNo;
        bool copyKind = proto.kind == "copy";
        // True when exactly one side holds, which catches both a copy with a real size and any
        // other kind with '-'.
        if (copyKind != (tok[2] == "-")) {
            fail(copyKind ? "a copied file takes '-' as its size" : "bad size '-'");
            continue;
        }
        if (!copyKind && !parseSize(tok[2], proto)) {
            fail("bad size '" + tok[2] + "'");
            continue;
        }
        bool soundKind = proto.kind == "sound";
        // The same comparison pairs sounds with durations; copies are left out since they have
        // neither.
        if (!copyKind && soundKind != (proto.seconds > 0)) {
            fail(soundKind ? "a sound needs a duration" : "a picture needs WxH");
            continue;
        }
        std::vector<Range> ranges;
        bool ok = true;
        for (size_t i = 3; i < tok.size(); ++i) {
            size_t eq = tok[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                fail("expected key=value, got '" + tok[i] + "'");
                ok = false;
                break;
            }
            std::string key = tok[i].substr(0, eq), value = tok[i].substr(eq + 1);
            Range r;
            // A value such as 1..5 becomes a range only if the name refers to the key; otherwise
            // it stays an ordinary option with that text.
            if (isRangeValue(value) &&
                tok[1].find("{" + key) != std::string::npos) {
                r.var = key;
                parseRange(value, r.from, r.to);
                ranges.push_back(r);
            } else {
                // A key given twice keeps its last value.
                proto.options[key] = value;
            }
        }
        if (!ok) continue;

        // Walk every combination of the ranges (an odometer over the range list).
        std::map<std::string, int> values;
        // Every range starts at its low end. Without ranges the map is empty and the loop below
        // runs once, giving one entry.
        for (const Range& r : ranges) values[r.var] = r.from;
        while (true) {
            Entry e = proto;
            if (!substitute(tok[1], values, e.name, error)) {
                fail(error);
                break;
            }
            for (auto& [key, value] : e.options) {
                std::string filled;
                if (!substitute(value, values, filled, error)) {
                    fail(error);
                    // The break leaves only the option loop; the flag ends the expansion of this
                    // line.
                    ok = false;
                    break;
                }
                value = filled;
            }
            if (!ok) break;
            // Gives painters the plain number under a key that begins with $, so an ordinary
            // option of the same name is not overwritten. With {n:03} at 7 the name holds 007 and
            // $n holds 7.
            for (const auto& [var, v] : values) e.options["$" + var] = std::to_string(v);
            m.entries.push_back(std::move(e));
            // The last range turns fastest. For a=0..1 and b=0..2 the order is (0,0), (0,1),
            // (0,2), (1,0), (1,1), (1,2).
            size_t k = ranges.size();
            while (k > 0) {
                Range& r = ranges[k - 1];
                if (values[r.var] < r.to) {
                    ++values[r.var];
                    break;
                }
                // A range at its end goes back to its start and carries to the one before it. When
                // the first range wraps too, k reaches 0 and the line is finished.
                values[r.var] = r.from;
                --k;
            }
            if (k == 0) break;
        }
    }
    return m;
}

Manifest loadManifest(const std::string& path) {
    std::ifstream f(path);
    // An unreadable file comes back as an ordinary manifest error, so callers have one place to
    // check.
    if (!f) {
        Manifest m;
        m.errors.push_back("cannot read " + path);
        return m;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return parseManifest(ss.str());
}

}  // namespace artpack
