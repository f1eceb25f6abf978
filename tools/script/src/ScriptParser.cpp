// The command table of the scenario scripts and the per-command argument rules.
#include "ScriptParser.h"

#include <array>
#include <string>
#include <charconv>
#include <cmath>

#include "Tokenizer.h"

namespace qvscript {

namespace {

// Turns script text into Command values line by line and gives up at the first bad line.
// parseScript cuts the lines; parseLine skips blank and # lines, finds the first word in kCommands
// and calls that row's parse function with a LineReader. The parse function takes words from left
// to right, fills in the Command and leaves its first error in the reader, to which parseLine adds
// the line number and command name. Only the form of a line is judged here; rules about order,
// such as settings before launch, belong to the runner.
constexpr std::array<std::string_view, 17> kHostMethods = {
    "isAppOpenAdEnabled", "isAppOpenAd", "showFSAds", "showAds", "QueryConsent", "ShowConsent",
    "showPrivacy", "SpeakOut", "getFileDir", "getAlbumStorageDir", "showFileSharing", "showAppRating",
    "scheduledNotification1", "Encrypt", "Decrypt", "ExecuteRequest", "showCrossAd",
};
// The host methods whose return value a script can set. Each is also in kHostMethods, and
// parseHost relies on the difference to tell a method that returns nothing from an unknown one.
constexpr std::array<std::string_view, 7> kScriptable = {
    "isAppOpenAdEnabled", "isAppOpenAd", "QueryConsent", "getFileDir", "getAlbumStorageDir", "Encrypt", "Decrypt",
};

// Matches the exact spelling, case included: showads is not showAds.
template <size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view name) {
    for (std::string_view s : list)
        if (s == name) return true;
    return false;
}

// The whole text must be a decimal number: from_chars takes no leading blank or plus sign, reports
// overflow through ec, and stops early at other characters. For 12x it has already written 12 to
// out, so callers must look at the result before using out.
template <class T>
bool parseInteger(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// from_chars also reads inf and nan, which the isfinite test turns away. Exponents such as 1e3 are
// accepted.
bool parseReal(std::string_view text, double& out) {
    if (text.empty()) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out);
}

// The reading state of one line: the words, the command being built and the first error.
struct LineReader {
    Tokenizer words;
    // Refers to the caller's Command, which must outlive the reader.
    Command& cmd;
    std::string error;

    // Keeps the first message, the one nearest the cause, and returns false so that a parse
    // function can end with return in.fail(...).
    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
    // The next word, which must be there.
    bool word(Word& w, const char* what) {
        // next returns false both at the end of the line and on a malformed word; the tokenizer's
        // own error tells the two apart.
        if (words.next(w)) return true;
        if (!words.error().empty()) return fail(words.error());
        return fail(std::string("missing ") + what);
    }
    // Stops surplus words from being ignored: tap 10 20 30 fails on the 30.
    bool end() {
        if (words.atEnd()) return true;
        return fail("unexpected text after the command: " + std::string(words.rest()));
    }
    bool number(double& out, const char* what) {
        Word w;
        if (!word(w, what)) return false;
        // A quoted number is a text, so it is refused even when its digits are valid.
        if (w.quoted || !parseReal(w.text, out)) return fail(std::string(what) + " is not a number: " + w.text);
        return true;
    }
    // A text argument; the bare word null is a null Java string.
    bool arg(Arg& out, const char* what) {
        Word w;
        if (!word(w, what)) return false;
        // A quoted "null" stays the four-letter text.
        out.isNull = !w.quoted && w.text == "null";
        out.text = out.isNull ? std::string() : std::move(w.text);
        return true;
    }
    // The rest of the line as one text: a lone JSON string literal, the bare word null, or raw.
    bool restArg(Arg& out, bool allowEmpty, const char* what) {
        // Raw text is taken unsplit, so the spaces between its words survive.
        std::string_view r = words.rest();
        out = Arg();
        if (r == "null") {
            out.isNull = true;
            return true;
        }
        // A leading quote commits the rest to being one JSON literal; raw text that itself starts
        // with a quote must be written as such a literal, with the quote escaped.
        if (!r.empty() && r.front() == '"') {
            size_t pos = 0;
            std::string err;
            if (!readJsonString(r, pos, out.text, err)) return fail(err);
            if (pos != r.size()) return fail("text after the closing quote of " + std::string(what));
            return true;
        }
        // An empty text can still be given as "", which the branch above accepts; leaving it out
        // altogether is an error unless the caller allows it.
        if (r.empty() && !allowEmpty) return fail(std::string("missing ") + what);
        out.text.assign(r);
        return true;
    }
};

// Reads key, type and value. The type word decides which alternative of Value is stored, and
// putSetting later picks the store call from that, so each branch must assign exactly its own C++
// type. Quotes are accepted around a value only for string.
bool parseSettings(LineReader& in) {
    Word key, type, value;
    if (!in.word(key, "settings key") || !in.word(type, "settings type") || !in.word(value, "settings value"))
        return false;
    in.cmd.name = key.text;
    const std::string& v = value.text;
    if (type.text == "int") {
        int x = 0;
        if (value.quoted || !parseInteger(v, x)) return in.fail("not an int: " + v);
        in.cmd.value = x;
    } else if (type.text == "float") {
        double d = 0;
        if (value.quoted || !parseReal(v, d)) return in.fail("not a float: " + v);
        float f = 0;  // read from the text, not from the double: one rounding, not two
        auto r = std::from_chars(v.data(), v.data() + v.size(), f);
        // parseReal has already refused trailing text, so what remains is a number that fits a
        // double but not a float, such as 1e39.
        if (r.ec != std::errc() || !std::isfinite(f)) return in.fail("not a float: " + v);
        in.cmd.value = f;
    } else if (type.text == "double") {
        double d = 0;
        if (value.quoted || !parseReal(v, d)) return in.fail("not a double: " + v);
        in.cmd.value = d;
    } else if (type.text == "bool") {
        if (value.quoted || (v != "true" && v != "false")) return in.fail("not true or false: " + v);
        in.cmd.value = v == "true";
    } else if (type.text == "string") {
        // A bare value is a single word; a string with spaces needs quotes, or end() rejects the
        // remainder.
        in.cmd.value = v;
    } else {
        return in.fail("unknown settings type " + type.text + " (int, float, double, bool, string)");
    }
    return in.end();
}

// Fractions are refused; a minus sign passes.
bool parseTime(LineReader& in) {
    Word w;
    if (!in.word(w, "seconds")) return false;
    if (w.quoted || !parseInteger(w.text, in.cmd.number)) return in.fail("time is not whole seconds: " + w.text);
    return in.end();
}

// Each word is a value V or V*N for N copies: random 7 3*4 stores 7, 3, 3, 3, 3.
bool parseRandom(LineReader& in) {
    Word w;
    bool any = false;
    while (in.words.next(w)) {
        any = true;
        std::string_view t = w.text;
        int64_t repeat = 1;
        size_t star = t.find('*');
        if (star != std::string_view::npos) {
            if (!parseInteger(t.substr(star + 1), repeat) || repeat < 1 || repeat > kMaxRandomRepeat)
                return in.fail("bad repeat count in " + w.text);
            t = t.substr(0, star);
        }
        uint32_t v = 0;
        // Values run from 0 to 4294967295. A minus sign fails, because from_chars does not take
        // one for an unsigned type.
        if (w.quoted || !parseInteger(t, v)) return in.fail("not a 32-bit unsigned value: " + w.text);
        // Compares with the room left, before inserting. The stored count never passes the limit,
        // so the subtraction cannot wrap, and an oversized repeat is refused without allocating
        // for it.
        if (static_cast<size_t>(repeat) > kMaxRandomsPerLine - in.cmd.randoms.size())
            return in.fail("more than " + std::to_string(kMaxRandomsPerLine) + " values on one line");
        in.cmd.randoms.insert(in.cmd.randoms.end(), static_cast<size_t>(repeat), v);
    }
    // The loop above also ends on a malformed word, so this must be asked before the line counts
    // as complete.
    if (!in.words.error().empty()) return in.fail(in.words.error());
    if (!any) return in.fail("missing random values");
    return true;
}

// Stores one or more answers in the order written: host isAppOpenAd 1 0 gives the texts 1 and 0.
// Methods that return an int have each answer checked here, yet the answers stay text because
// JavaHost::setAnswers takes strings.
bool parseHost(LineReader& in) {
    Word method;
    if (!in.word(method, "host method")) return false;
    if (!isScriptableHostMethod(method.text)) {
        return in.fail(isHostMethod(method.text) ? "host method " + method.text + " returns nothing to script"
                                                 : "unknown host method " + method.text);
    }
    in.cmd.name = method.text;
    Word w;
    while (in.words.next(w)) {
        if (isIntHostMethod(method.text)) {
            int x = 0;
            if (w.quoted || !parseInteger(w.text, x)) return in.fail("answer of " + method.text + " is not an int: " + w.text);
        }
        in.cmd.args.push_back(Arg{false, w.text});
    }
    if (!in.words.error().empty()) return in.fail(in.words.error());
    if (in.cmd.args.empty()) return in.fail("missing answers of " + method.text);
    return true;
}

// Serves both nohost and throw, which differ only in the op set by parseLine. Any host method will
// do, including those without a result, since none is being scripted.
bool parseNoHost(LineReader& in) {
    Word w;
    while (in.words.next(w)) {
        if (!isHostMethod(w.text)) return in.fail("unknown host method " + w.text);
        in.cmd.args.push_back(Arg{false, w.text});
    }
    if (!in.words.error().empty()) return in.fail(in.words.error());
    if (in.cmd.args.empty()) return in.fail("missing host method");
    return true;
}

bool parseAdvance(LineReader& in) {
    double seconds = 0;
    if (!in.number(seconds, "seconds")) return false;
    if (seconds < 0) return in.fail("cannot advance by a negative time");
    // Rounds to the nearest frame: 0.01 s is 0.6 of a frame and becomes 1, while 0.008 s is 0.48
    // and becomes 0.
    double frames = std::round(seconds * 60.0);
    // Must precede the cast, since converting a double too large for int64_t is undefined. An
    // overflow to infinity in the multiplication is caught here too.
    if (frames > static_cast<double>(kMaxAdvanceFrames)) return in.fail("advance is longer than 48 hours");
    in.cmd.number = static_cast<int64_t>(frames);
    return in.end();
}

// Fractions and negative coordinates pass; the point is not held to the design area.
bool parsePoint(LineReader& in) {
    return in.number(in.cmd.x, "x") && in.number(in.cmd.y, "y") && in.end();
}

bool parseKey(LineReader& in) {
    Word w;
    if (!in.word(w, "key name")) return false;
    // The keys the game listens to: Back, and Space (the desktop's spin key).
    if (w.quoted || (w.text != "back" && w.text != "space")) return in.fail("unknown key " + w.text + " (back or space)");
    in.cmd.op = Op::KeyBack;
    // Both keys share Op::KeyBack, and the runner tells them apart by this name.
    in.cmd.name = w.text;
    return in.end();
}

// Takes the rest of the line, so type hello world is one text. To type the word null, it has to be
// quoted.
bool parseType(LineReader& in) {
    Arg a;
    if (!in.restArg(a, false, "text")) return false;
    if (a.isNull) return in.fail("cannot type null");
    in.cmd.args.push_back(std::move(a));
    return true;
}

bool parseAnswer(LineReader& in) {
    Arg command, data;
    if (!in.arg(command, "command word") || !in.restArg(data, false, "answer data")) return false;
    in.cmd.name = command.text;
    // The word goes into args as well as name, because the runner passes args on whole: first the
    // word, which may be null, then the data.
    in.cmd.args.push_back(command);
    in.cmd.args.push_back(std::move(data));
    return true;
}

// The name is not checked against a list, so an unknown entry point shows up only when the command
// runs. No arguments at all is valid.
bool parseCall(LineReader& in) {
    Word name;
    if (!in.word(name, "entry point name")) return false;
    if (name.quoted) return in.fail("entry point name must be a bare word");
    in.cmd.name = name.text;
    while (!in.words.atEnd()) {
        Arg a;
        if (!in.arg(a, "argument")) return false;
        in.cmd.args.push_back(std::move(a));
    }
    return true;
}

bool parsePrint(LineReader& in) {
    Word w;
    if (!in.word(w, "what to print (state, labels, nodes)")) return false;
    // Replaces the op from the table row, which works because parseLine sets it before calling the
    // parse function.
    if (w.text == "state") in.cmd.op = Op::PrintState;
    else if (w.text == "labels") in.cmd.op = Op::PrintLabels;
    else if (w.text == "nodes") in.cmd.op = Op::PrintNodes;
    else return in.fail("cannot print " + w.text + " (state, labels, nodes)");
    return in.end();
}

bool noArgs(LineReader& in) { return in.end(); }

struct CommandSpec {
    std::string_view name;
    Op op;
    bool (*parse)(LineReader&);
};

// Names are unique, so the order of rows does not matter. A new command needs a row here and, if
// it brings a new Op, a case in Runner::execute.
constexpr CommandSpec kCommands[] = {
    {"settings", Op::Settings, parseSettings},
    {"time", Op::Time, parseTime},
    {"random", Op::Random, parseRandom},
    {"host", Op::Host, parseHost},
    {"nohost", Op::NoHost, parseNoHost},
    {"throw", Op::Throw, parseNoHost},
    {"nojvm", Op::NoJvm, noArgs},
    {"launch", Op::Launch, noArgs},
    {"advance", Op::Advance, parseAdvance},
    {"tap", Op::Tap, parsePoint},
    {"down", Op::Down, parsePoint},
    {"up", Op::Up, parsePoint},
    {"move", Op::Move, parsePoint},
    {"cancel", Op::Cancel, parsePoint},
    {"key", Op::KeyBack, parseKey},
    {"type", Op::Type, parseType},
    {"background", Op::Background, noArgs},
    {"foreground", Op::Foreground, noArgs},
    {"answer", Op::Answer, parseAnswer},
    {"call", Op::Call, parseCall},
    {"print", Op::PrintState, parsePrint},
};

}  // namespace

bool isHostMethod(std::string_view name) { return contains(kHostMethods, name); }
bool isScriptableHostMethod(std::string_view name) { return contains(kScriptable, name); }
bool isIntHostMethod(std::string_view name) { return name == "isAppOpenAdEnabled" || name == "isAppOpenAd"; }

// Has three outcomes: true with a command, true with out empty for a blank or # line, and false
// with error filled in.
bool parseLine(std::string_view text, int lineNo, std::optional<Command>& out, ParseError& error) {
    out.reset();
    // A separate tokenizer looks ahead, so the reader below still starts at the beginning of the
    // line.
    Tokenizer probe(text);
    if (probe.atEnd()) return true;
    std::string_view trimmed = probe.rest();
    if (trimmed.front() == '#') return true;

    Command cmd;
    cmd.line = lineNo;
    LineReader in{Tokenizer(text), cmd, {}};
    Word name;
    if (!in.word(name, "command")) {
        error = {lineNo, in.error};
        return false;
    }
    for (const CommandSpec& spec : kCommands) {
        // A quoted word is never a command, so "launch" in quotes ends as unknown.
        if (name.quoted || spec.name != name.text) continue;
        cmd.op = spec.op;
        if (!spec.parse(in)) {
            error = {lineNo, name.text + ": " + in.error};
            return false;
        }
        out = std::move(cmd);
        return true;
    }
    error = {lineNo, "unknown command " + name.text};
    return false;
}

// Lines count from 1, blank and comment lines included, so errors match the script as an editor
// shows it. On failure, out still holds the commands read before the bad line.
bool parseScript(std::string_view text, std::vector<Command>& out, ParseError& error) {
    out.clear();
    int lineNo = 0;
    size_t start = 0;
    size_t randoms = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        // The last line may lack a newline; stop is then the end of the text, and start moves past
        // it to end the loop.
        size_t stop = nl == std::string_view::npos ? text.size() : nl;
        ++lineNo;
        std::optional<Command> cmd;
        if (!parseLine(text.substr(start, stop - start), lineNo, cmd, error)) return false;
        // Counts values after V*N is expanded, across all lines, and must read them before the
        // command is moved into out.
        if (cmd) randoms += cmd->randoms.size();
        if (randoms > kMaxRandomsPerScript) {
            error = {lineNo, "random: more than " + std::to_string(kMaxRandomsPerScript) + " values in the script"};
            return false;
        }
        if (cmd) out.push_back(std::move(*cmd));
        start = stop + 1;
    }
    return true;
}

}  // namespace qvscript
