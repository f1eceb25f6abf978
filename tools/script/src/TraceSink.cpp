// Turns engine events into trace lines (the formats are fixed: scenario tests compare them).
#include "TraceSink.h"

#include <cstdio>

#include "ScreenDump.h"
#include "ValueFormat.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/ScreenCapture.h"
#include "engine/storage/SettingsStore.h"

namespace qvscript {

namespace {

constexpr int kDebugPriority = 3;

// Debug lines become `log`, Android-log lines at debug priority `alog`. Other priorities are
// not part of the trace; they go to stderr so that nothing is lost.
class TraceLogSink : public eng::LogSink {
public:
    void debugLine(const std::string& text) override { TraceSink::shared().line("log " + oneLine(text)); }
    void priorityLine(int priority, const std::string& tag, const std::string& text) override {
        if (priority == kDebugPriority) {
            TraceSink::shared().line("alog " + tag + " " + oneLine(text));
        } else {
            std::fprintf(stderr, "log priority %d %s: %s\n", priority, tag.c_str(), text.c_str());
        }
    }
};

// The notification payloads of the game are text objects; anything else is a fault worth seeing.
std::string payloadText(eng::Ref* payload) {
    if (payload == nullptr) return "-";
    if (auto* text = dynamic_cast<eng::Text*>(payload)) return jsonString(text->str());
    return "?";
}

// effects-resume and effects-stop have no trace line (the game never asks for them), nor has
// effect-stop: a looped effect's end is not part of the trace.
void traceAudio(const eng::AudioEvent& e) {
    TraceSink& t = TraceSink::shared();
    if (e.kind == "effect" || e.kind == "music") {
        t.line(e.kind + " " + e.file);
    } else if (e.kind == "music-stop" || e.kind == "music-pause" || e.kind == "music-resume" ||
               e.kind == "effects-pause" || e.kind == "audio-end") {
        t.line(e.kind);
    } else if (e.kind == "volume-music") {
        t.line("volume music " + formatFloat(e.value));
    } else if (e.kind == "volume-effects") {
        t.line("volume effects " + formatFloat(e.value));
    }
}

}  // namespace

TraceSink& TraceSink::shared() {
    static auto* sink = new TraceSink();  // used until the process ends
    return *sink;
}

void TraceSink::line(const std::string& text) {
    if (silenced_) return;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void TraceSink::attach() {
    static TraceLogSink* logSink = new TraceLogSink();
    eng::setLogSink(logSink);
    eng::NotificationCenter::shared().setPostListener(
        [this](const std::string& name, eng::Ref* payload) { line("post " + name + " " + payloadText(payload)); });
    eng::SettingsStore::shared().setWriteListener([this](const std::string& key, const eng::SettingsStore::Value& v) {
        if (!storeMuted_) line("store " + key + " " + formatValue(v));
    });
    eng::Director::shared().setSceneListener(
        [this](eng::Scene* running) { line("scene " + screenClassOf(running)); });
    eng::AudioEngine::shared().setListener(traceAudio);
    eng::setCaptureListener([this](const std::string& path) { line("capture " + path); });
    attached_ = true;
}

// A silent sink for after the script: whatever the process does on its way out is no event.
namespace {
class QuietLogSink : public eng::LogSink {
public:
    void debugLine(const std::string&) override {}
    void priorityLine(int, const std::string&, const std::string&) override {}
};
}  // namespace

void TraceSink::detach() {
    if (!attached_) return;
    static QuietLogSink* quiet = new QuietLogSink();
    eng::setLogSink(quiet);
    eng::NotificationCenter::shared().setPostListener({});
    eng::SettingsStore::shared().setWriteListener({});
    eng::Director::shared().setSceneListener({});
    eng::AudioEngine::shared().setListener({});
    eng::setCaptureListener({});
    attached_ = false;
}

}  // namespace qvscript
