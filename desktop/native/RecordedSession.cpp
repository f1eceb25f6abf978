// The recorded desktop run: wiring the recorder to the engine's and the bridge's observers.
#include "RecordedSession.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <stdlib.h>  // arc4random
#include <utility>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/Seams.h"
#include "engine/scene/EditBox.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/SettingsStore.h"

namespace quenvar::desktop {

// Copies of the returned function share one seeded generator through the shared pointer, so
// copying it continues the sequence instead of starting it again.
std::function<uint32_t()> desktopRandomSource(std::optional<uint32_t> seed) {
    if (!seed) return [] { return arc4random(); };
    auto generator = std::make_shared<std::mt19937>(*seed);
    return [generator] { return static_cast<uint32_t>((*generator)()); };
}

// Forwards the life-cycle call-ins to the game and tells the recorder around them.
class RecordedSession::Lifecycle : public eng::ApplicationDelegate {
public:
    Lifecycle(eng::ApplicationDelegate* app, SessionRecorder& recorder) : app_(app), recorder_(recorder) {}
    void initGraphicsContext() override { app_->initGraphicsContext(); }
    bool applicationDidFinishLaunching() override { return app_->applicationDidFinishLaunching(); }
    // Whatever the game does in its own call-in lands after the "background" event and is written
    // by paused(), since no frame end follows until the return. The clock starts last, so the time
    // spent saving is not counted as time away.
    void applicationDidEnterBackground() override {
        recorder_.background();
        app_->applicationDidEnterBackground();
        recorder_.paused();
        away_ = std::chrono::steady_clock::now();
    }
    void applicationWillEnterForeground() override {
        // Recorded before the game resumes, so the game already reads the later time: 2.5 s away
        // becomes 150 frames, which moves now() on by two whole seconds or three, depending on the
        // frames before. The steady clock ignores changes to the system's time.
        recorder_.foreground(std::chrono::duration<double>(std::chrono::steady_clock::now() - away_).count());
        app_->applicationWillEnterForeground();
    }

private:
    eng::ApplicationDelegate* app_;
    SessionRecorder& recorder_;
    std::chrono::steady_clock::time_point away_;
};

// On failure recorder_ stays null and no observer is installed, so end() has nothing to undo.
bool RecordedSession::open(const std::string& path, std::optional<uint32_t> seed, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    std::FILE* file = file_;
    eng::Director& director = eng::Director::shared();
    recorder_ = std::make_unique<SessionRecorder>(
        [file](const std::string& text) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fflush(file);  // a crash or a kill keeps every frame written so far
        },
        director.designSize().height);
    SessionRecorder* recorder = recorder_.get();

    std::vector<std::pair<std::string, eng::SettingsStore::Value>> settings;
    eng::SettingsStore::shared().visit([&](const std::string& k, const eng::SettingsStore::Value& v) { settings.emplace_back(k, v); });
    // Read before the recorder's clock is installed below, because now() counts from this value:
    // 120 frames later it gives start + 2.
    const int64_t start = eng::wallClockSeconds();
    recorder->begin(settings, eng::CredentialStore::shared().get(SessionRecorder::kPasswordKey), start);

    eng::setWallClock([recorder] { return recorder->now(); });
    // drew() hands back the value it notes, so the game gets exactly the number that is recorded.
    eng::setRandomSource([recorder, source = desktopRandomSource(seed)] { return recorder->drew(source()); });
    eng::setInputObserver([recorder](const eng::InputEvent& e) { recorder->input(e); });
    HostTrafficObserver host;
    host.answered = [recorder](const char* m, const HostValue& a, const std::string& in) { recorder->hostAnswered(m, a, in); };
    host.called = [recorder](const char* e, const std::vector<HostValue>& args) { recorder->hostCalled(e, args); };
    setHostTrafficObserver(std::move(host));
    return true;
}

// Needs a successful open(), since the recorder is dereferenced here. The session owns the
// returned delegate, so it must outlive the frame loop, and a second call destroys the earlier
// wrapper.
eng::ApplicationDelegate* RecordedSession::wrap(eng::ApplicationDelegate* app) {
    lifecycle_ = std::make_unique<Lifecycle>(app, *recorder_);
    return lifecycle_.get();
}

void RecordedSession::frameEnded() {
    // A password typed this frame: the cipher answers and login calls that carry it are masked.
    if (eng::EditBox* box = eng::EditBox::focused(); box && box->isPasswordMode()) recorder_->passwordBoxText(box->text());
    recorder_->frameEnded();
}

// Runs again from the destructor after an explicit call; the recorder then writes nothing more.
// The observers hold a bare pointer to the recorder, so they are taken out while it still exists.
void RecordedSession::end() {
    if (!recorder_) return;
    recorder_->end();
    eng::setInputObserver({});
    setHostTrafficObserver({});
    eng::setWallClock({});
    eng::setRandomSource({});
}

// Defined here rather than in the header because destroying the Lifecycle pointer needs the
// complete class.
RecordedSession::RecordedSession() = default;

RecordedSession::~RecordedSession() {
    // Must come before fclose: the recorder's last lines go through the sink to this file.
    end();
    if (file_) std::fclose(file_);
}

}  // namespace quenvar::desktop
