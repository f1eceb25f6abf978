// The session recorder: frames, lines and masking (see the header).
#include "SessionRecorder.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "ValueFormat.h"

namespace quenvar::desktop {

namespace {

constexpr size_t kRandomsPerLine = 32;
constexpr int64_t kMaxFramesPerAdvance = 60LL * 3600;  // one hour a line
constexpr int64_t kIdleFramesBeforeWrite = 15;         // a killed session loses at most a quarter second
// Answer members that carry a player id or a device key.
constexpr std::string_view kSecretMembers[] = {"pid", "devid", "devID", "did"};
constexpr std::string_view kSecretSettings[] = {"pid", "devid"};

std::string quoted(std::string_view text) { return qvscript::jsonString(text); }

// The value of every `"name" : "value"` member with one of the secret names, at any depth.
// A plain scan, not a parser: answers are bounded, and a miss only leaves an id unmasked.
std::vector<std::string> secretMemberValues(const std::string& text) {
    std::vector<std::string> out;
    for (std::string_view name : kSecretMembers) {
        const std::string key = "\"" + std::string(name) + "\"";
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            size_t p = at + key.size();
            while (p < text.size() && (text[p] == ' ' || text[p] == '\t' || text[p] == '\n' || text[p] == '\r')) ++p;
            if (p >= text.size() || text[p] != ':') continue;
            ++p;
            while (p < text.size() && (text[p] == ' ' || text[p] == '\t' || text[p] == '\n' || text[p] == '\r')) ++p;
            if (p >= text.size() || text[p] != '"') continue;
            size_t close = text.find('"', p + 1);
            if (close == std::string::npos) continue;
            out.push_back(text.substr(p + 1, close - p - 1));
        }
    }
    return out;
}

std::string keyName(eng::KeyCode key) {
    switch (key) {
        case eng::KeyCode::Back: return "back";
        case eng::KeyCode::Space: return "space";
        default: return {};  // Enter and Backspace reach edit boxes, recorded as typed text
    }
}

}  // namespace

SessionRecorder::SessionRecorder(Sink sink, float designHeight) : sink_(std::move(sink)), designHeight_(designHeight) {}

void SessionRecorder::begin(const std::vector<std::pair<std::string, eng::SettingsStore::Value>>& settings,
                            const std::string& storedPassword, int64_t wallClockSeconds) {
    startTime_ = wallClockSeconds;
    std::string text =
        "# A Quenvar session recorded by the desktop edition: replay it with quenvar-script FILE.\n"
        "# Passwords are written as x, player ids and device keys as placeholders.\n";
    for (const auto& [key, value] : settings) {
        if (const auto* s = std::get_if<std::string>(&value)) {
            if (std::find(std::begin(kSecretSettings), std::end(kSecretSettings), key) != std::end(kSecretSettings))
                learnSecret(*s);
        }
    }
    for (const auto& [key, value] : settings) {
        static constexpr const char* kTypes[] = {"int", "float", "double", "bool", "string"};
        std::string shown = qvscript::formatValue(value);
        if (const auto* s = std::get_if<std::string>(&value)) shown = quoted(masked(*s));
        text += "settings " + quoted(key) + " " + kTypes[value.index()] + " " + shown + "\n";
    }
    // The stored password goes in as a setting: the game moves a stored one into its credential
    // store at launch, so the replay holds a password of the same length.
    if (!storedPassword.empty()) {
        passwords_.insert(storedPassword);
        text += std::string("settings ") + kPasswordKey + " string " + quoted(crossedOut(storedPassword)) + "\n";
    }
    text += "time " + std::to_string(wallClockSeconds) + "\n";
    write(text);
}

void SessionRecorder::launched() {
    block_.events.push_back("launch");
    writeBlock();
}

uint32_t SessionRecorder::drew(uint32_t value) {
    block_.randoms.push_back(value);
    return value;
}

std::string SessionRecorder::point(const eng::Vec2& location) const {
    // The script's points are top-left with y down, as the runner turns them back.
    const float y = designHeight_ - location.y;
    return qvscript::formatFloat(location.x) + " " + qvscript::formatFloat(y);
}

void SessionRecorder::input(const eng::InputEvent& e) {
    using Kind = eng::InputEvent::Kind;
    switch (e.kind) {
        case Kind::TouchBegan: block_.events.push_back("down " + point(e.location)); break;
        case Kind::TouchMoved: block_.events.push_back("move " + point(e.location)); break;
        case Kind::TouchEnded: block_.events.push_back("up " + point(e.location)); break;
        case Kind::TouchCancelled: block_.events.push_back("cancel " + point(e.location)); break;
        case Kind::KeyReleased: {
            std::string name = keyName(e.key);
            if (!name.empty()) block_.events.push_back("key " + name);
            break;
        }
        case Kind::TextInserted:
            block_.events.push_back("type " + quoted(e.secret ? crossedOut(e.text) : e.text));
            break;
        case Kind::TextErased: block_.events.push_back("type " + quoted("\b")); break;
    }
}

void SessionRecorder::hostAnswered(const char* method, const HostValue& answer, const std::string& input) {
    const std::string name = method;
    if (name == "getFileDir" || name == "getAlbumStorageDir") return;  // the replay's own folders
    std::string value;
    if (answer.kind == HostValue::Kind::Int || answer.kind == HostValue::Kind::Bool) {
        value = std::to_string(answer.number);
    } else if (name == "Encrypt") {
        value = quoted("E:" + (isPassword(input) ? crossedOut(input) : masked(input)));
    } else if (name == "Decrypt") {
        value = quoted(isPassword(answer.text) ? crossedOut(answer.text) : masked(answer.text));
    } else {
        value = quoted(masked(answer.text));
    }
    auto it = std::find_if(block_.answers.begin(), block_.answers.end(), [&](const auto& a) { return a.first == name; });
    if (it == block_.answers.end()) {
        block_.answers.push_back({name, {}});
        it = block_.answers.end() - 1;
    }
    it->second.push_back(std::move(value));
}

std::string SessionRecorder::argument(const HostValue& value) const {
    switch (value.kind) {
        case HostValue::Kind::Null: return "null";
        case HostValue::Kind::Bool: return value.number ? "true" : "false";
        case HostValue::Kind::Int: return std::to_string(value.number);
        case HostValue::Kind::Text: break;
    }
    return quoted(masked(value.text));
}

void SessionRecorder::hostCalled(const char* entry, const std::vector<HostValue>& args) {
    const std::string name = entry;
    if (name == "ApiHTTPResponse" && args.size() == 2) {
        learnSecrets(args[1].text);
        block_.events.push_back("answer " + argument(args[0]) + " " + argument(args[1]));
        return;
    }
    std::vector<HostValue> shown = args;
    if (name == "ApiLoginResult" && shown.size() == 4) {
        if (shown[2].kind == HostValue::Kind::Text) learnSecret(shown[2].text);
        if (shown[1].kind == HostValue::Kind::Text) {
            passwords_.insert(shown[1].text);
            shown[1].text = crossedOut(shown[1].text);
        }
    }
    std::string line = "call " + name;
    for (const HostValue& a : shown) line += " " + argument(a);
    block_.events.push_back(std::move(line));
}

void SessionRecorder::passwordBoxText(const std::string& text) {
    if (!text.empty()) passwords_.insert(text);
}

void SessionRecorder::background() { block_.events.push_back("background"); }

void SessionRecorder::paused() {
    // No frame is stepped until the foreground: what is pending is written now.
    writeBlock();
    writeAdvance(idleFrames_);
    idleFrames_ = 0;
}

void SessionRecorder::foreground(double secondsAway) {
    // The world's clock went on while the app was away: the runner advances it with frames
    // that the stopped director does not step.
    int64_t away = secondsAway > 0 ? static_cast<int64_t>(secondsAway * 60.0 + 0.5) : 0;
    frames_ += away;
    writeAdvance(away);
    block_.events.push_back("foreground");
}

void SessionRecorder::frameStarting() { ++frames_; }

void SessionRecorder::frameEnded() {
    if (block_.empty()) {
        ++idleFrames_;
        if (idleFrames_ >= kIdleFramesBeforeWrite) {
            writeAdvance(idleFrames_);
            idleFrames_ = 0;
        }
        return;
    }
    writeBlock();
    idleFrames_ = 1;  // this frame's own step follows its inputs
}

void SessionRecorder::end() {
    if (ended_) return;
    ended_ = true;
    writeBlock();
    writeAdvance(idleFrames_);
    idleFrames_ = 0;
    write("print state\n");
}

void SessionRecorder::writeBlock() {
    if (block_.empty()) return;
    std::string text;
    if (idleFrames_ > 0) {
        writeAdvance(idleFrames_);
        idleFrames_ = 0;
    }
    for (const auto& [method, values] : block_.answers) {
        text += "host " + method;
        for (const std::string& v : values) text += " " + v;
        text += "\n";
    }
    for (size_t i = 0; i < block_.randoms.size(); i += kRandomsPerLine) {
        text += "random";
        for (size_t j = i; j < std::min(block_.randoms.size(), i + kRandomsPerLine); ++j)
            text += " " + std::to_string(block_.randoms[j]);
        text += "\n";
    }
    for (const std::string& e : block_.events) text += e + "\n";
    block_ = Block();
    write(text);
}

void SessionRecorder::writeAdvance(int64_t frames) {
    std::string text;
    while (frames > 0) {
        int64_t n = std::min(frames, kMaxFramesPerAdvance);
        frames -= n;
        // Whole seconds are written as such; other counts as a fraction the runner rounds back.
        char buf[48];
        if (n % 60 == 0) std::snprintf(buf, sizeof buf, "advance %lld\n", static_cast<long long>(n / 60));
        else std::snprintf(buf, sizeof buf, "advance %.17g\n", static_cast<double>(n) / 60.0);
        text += buf;
    }
    if (!text.empty()) write(text);
}

void SessionRecorder::write(const std::string& text) {
    if (sink_) sink_(text);
}

void SessionRecorder::learnSecrets(const std::string& text) {
    for (const std::string& v : secretMemberValues(text)) learnSecret(v);
}

void SessionRecorder::learnSecret(const std::string& value) {
    if (value.size() < 8 || secrets_.count(value)) return;  // too short to be an id: nothing to hide
    char placeholder[33];
    std::snprintf(placeholder, sizeof placeholder, "5ec2e7%026zx", secrets_.size() + 1);
    secrets_.emplace(value, placeholder);
}

std::string SessionRecorder::masked(std::string text) const {
    for (const auto& [real, placeholder] : secrets_) {
        for (size_t at = text.find(real); at != std::string::npos; at = text.find(real, at + placeholder.size()))
            text.replace(at, real.size(), placeholder);
    }
    return text;
}

bool SessionRecorder::isPassword(const std::string& text) const { return !text.empty() && passwords_.count(text); }

// One "x" per character (UTF-8 code point); line breaks stay, they are the Return key.
std::string SessionRecorder::crossedOut(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\n' || c == '\r') out += static_cast<char>(c);
        else if ((c & 0xC0) != 0x80) out += 'x';
    }
    return out;
}

}  // namespace quenvar::desktop
