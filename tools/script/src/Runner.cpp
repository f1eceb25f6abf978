// Command execution for quenvar-script.
#include "Runner.h"

#include <cstdio>

#include "JavaHost.h"
#include "ScreenDump.h"
#include "ScriptedSeams.h"
#include "TextInput.h"
#include "TraceSink.h"
#include "ValueFormat.h"
#include "app/DesignSize.h"
#include "app/GameApp.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/FileResolver.h"
#include "engine/storage/SettingsStore.h"
#include "host/javaInvoke.h"
#include "state/gameData.h"

namespace qvscript {

namespace {

// Runs parsed commands one by one against a single app object and the engine's shared singletons.
// prepare comes first, since it makes the app that launch and the life-cycle commands use; run
// passes each command to execute and stops at the first failure; finish closes the run. Commands
// outside the short list in needsHost go through ensureHost, which starts the Java host on first
// use. Three flags decide what is still allowed: hostReady_ closes the choice of host, noJvm_
// rules out commands that need Java, and launched_ separates the set-up from the running game.
constexpr float kFrame = 1.0f / 60.0f;
// One id for every touch, so a script moves a single finger: down, move and up on separate lines
// belong to the same touch.
constexpr int kTouchId = 0;

// The case numbers are the positions of the types inside SettingsStore::Value. If its alternatives
// are reordered, std::get no longer matches the index and throws, so both must change together.
void putSetting(const std::string& key, const eng::SettingsStore::Value& v) {
    eng::SettingsStore& store = eng::SettingsStore::shared();
    switch (v.index()) {
        case 0: store.setInt(key, std::get<int>(v)); break;
        case 1: store.setFloat(key, std::get<float>(v)); break;
        case 2: store.setDouble(key, std::get<double>(v)); break;
        case 3: store.setBool(key, std::get<bool>(v)); break;
        default: store.setString(key, std::get<std::string>(v)); break;
    }
}

// Drops isNull, which is harmless for host answers: parseHost never sets it, so a bare null there
// is the four-letter text.
std::vector<std::string> texts(const std::vector<Arg>& args) {
    std::vector<std::string> out;
    for (const Arg& a : args) out.push_back(a.text);
    return out;
}

}  // namespace

bool Runner::prepare(std::string& error) {
    // The one step here that can fail, taken before anything is installed or created.
    if (!data_.open(options_.dataDir, error)) return false;
    eng::FileResolver::shared().setAssetRoot(options_.assetsDir);
    ScriptedSeams::shared().install();
    TraceSink::shared().attach();
    // Lines before the launch (taps, host calls) already meet the game's design, as they would
    // on a device where the host starts the engine with it.
    eng::Director::shared().setDesignResolution(eng::Size(kDesignWidth, kDesignHeight), eng::ResolutionPolicy::ExactFit);
    app_ = new GameApp();
    eng::setApplication(app_);
    return true;
}

// The commands listed here only store values or choose the host. A new Op falls into the default
// and starts the host, so one that must run before that choice is closed has to be added to the
// list.
bool Runner::needsHost(Op op) const {
    switch (op) {
        case Op::Settings:
        case Op::Time:
        case Op::Random:
        case Op::NoHost:
        case Op::NoJvm:
            return false;
        default:
            return true;
    }
}

// The VM starts as late as possible, so that `nohost` and `nojvm` lines before it can decide
// which host (if any) the core meets.
bool Runner::ensureHost(std::string& error) {
    if (hostReady_) return true;
    // Set ahead of the start, and on the nojvm path too, so from here on nohost and nojvm are
    // refused. A failed start is not tried again, because run stops at the first error.
    hostReady_ = true;
    if (noJvm_) {
        javaInvoke::setJavaVM(nullptr);
        return true;
    }
    // omit_ is read only here, which is why a nohost line after this point could have no effect
    // and is rejected.
    HostOptions host{options_.hostJar, options_.hostSource, options_.coreLibrary, omit_, options_.checkJni};
    if (!JavaHost::shared().start(host, error)) return false;
    // The host's album folder is the data folder unless the script says otherwise.
    return JavaHost::shared().setAnswers("getAlbumStorageDir", {data_.path()}, error);
}

// Time moves in fixed steps, independent of the real clock: advance 1.5 arrives as 90 and makes 90
// steps. The seams move on before each step, so the frame runs with them already advanced.
void Runner::advanceFrames(int64_t frames) {
    eng::Director& director = eng::Director::shared();
    for (int64_t i = 0; i < frames; ++i) {
        ScriptedSeams::shared().frameAdvanced();
        director.stepFrame(kFrame);
    }
}

// A tap is began and ended at the same point with no frame between them; the order of the tests
// below keeps began first. With a design height of 800, for example, a script y of 100 becomes
// 700.
void Runner::touch(Op op, double x, double y) {
    eng::Director& director = eng::Director::shared();
    // The script's point is top-left with y down; the engine's is bottom-left with y up.
    eng::Vec2 p(static_cast<float>(x), director.designSize().height - static_cast<float>(y));
    eng::EventDispatcher& input = director.eventDispatcher();
    if (op == Op::Tap || op == Op::Down) input.touchBegan(kTouchId, p);
    if (op == Op::Move) input.touchMoved(kTouchId, p);
    if (op == Op::Cancel) input.touchCancelled(kTouchId, p);
    if (op == Op::Tap || op == Op::Up) input.touchEnded(kTouchId, p);
}

bool Runner::execute(const Command& cmd, std::string& error) {
    // Runs before the switch, so the default album folder is set before a host line gives its own
    // answer. Under nojvm it succeeds without a host, hence the noJvm_ checks in the cases that
    // use JavaHost.
    if (needsHost(cmd.op) && !ensureHost(error)) return false;
    TraceSink& trace = TraceSink::shared();
    switch (cmd.op) {
        case Op::Settings:
            if (launched_) {
                error = "settings must come before launch";
                return false;
            }
            // These values are given by the script, not saved by the game, so their store lines
            // stay out of the trace. Muting ends right after the write, or the game's own saves
            // would go missing.
            trace.setStoreMuted(true);
            putSetting(cmd.name, cmd.value);
            trace.setStoreMuted(false);
            return true;
        case Op::Time:
            ScriptedSeams::shared().setTime(cmd.number);
            return true;
        case Op::Random:
            ScriptedSeams::shared().addRandom(cmd.randoms);
            return true;
        case Op::Host:
            if (noJvm_) {
                error = "no host to answer: nojvm was given";
                return false;
            }
            return JavaHost::shared().setAnswers(cmd.name, texts(cmd.args), error);
        case Op::NoHost:
            // noJvm_ is tested as well because hostReady_ stays false until a command needs the
            // host.
            if (hostReady_ || noJvm_) {
                error = noJvm_ ? "nohost makes no sense with nojvm" : "nohost must come before the host is first used";
                return false;
            }
            // Several nohost lines add up until the host starts.
            for (const Arg& a : cmd.args) omit_.push_back(a.text);
            return true;
        case Op::Throw:
            if (noJvm_) {
                error = "no host to throw: nojvm was given";
                return false;
            }
            for (const Arg& a : cmd.args)
                if (!JavaHost::shared().setThrowing(a.text, error)) return false;
            return true;
        case Op::NoJvm:
            if (hostReady_) {
                error = "nojvm must come before the host is first used";
                return false;
            }
            if (!omit_.empty()) {
                error = "nojvm makes no sense after nohost";
                return false;
            }
            noJvm_ = true;
            return true;
        case Op::Launch:
            if (launched_) {
                error = "launch was already done";
                return false;
            }
            launched_ = true;
            app_->initGraphicsContext();
            // Launching steps no frame by itself; an advance has to follow for that.
            app_->applicationDidFinishLaunching();
            return true;
        case Op::Advance:
            advanceFrames(cmd.number);
            return true;
        case Op::Tap:
        case Op::Down:
        case Op::Up:
        case Op::Move:
        case Op::Cancel:
            touch(cmd.op, cmd.x, cmd.y);
            return true;
        case Op::KeyBack:
            // Only a release is sent, with no press before it. parseKey lets through just back and
            // space, so anything but space means Back.
            eng::Director::shared().eventDispatcher().keyReleased(cmd.name == "space" ? eng::KeyCode::Space
                                                                                      : eng::KeyCode::Back);
            return true;
        case Op::Type:
            typeText(cmd.args.front().text);  // with no focused edit box the text goes nowhere
            return true;
        case Op::Background:
        case Op::Foreground:
            if (!launched_) {
                error = "the app cannot change its life-cycle state before launch";
                return false;
            }
            if (cmd.op == Op::Background) app_->applicationDidEnterBackground();
            else app_->applicationWillEnterForeground();
            return true;
        case Op::Answer:
        case Op::Call:
            if (noJvm_) {
                error = "no host to call the core: nojvm was given";
                return false;
            }
            // answer is a shorthand for calling ApiHTTPResponse with two arguments, the command
            // word and the data, as parseAnswer stored them.
            return JavaHost::shared().call(cmd.op == Op::Answer ? "ApiHTTPResponse" : cmd.name, cmd.args, error);
        case Op::PrintState:
            gameData::getData()->visitFields([&](const char* name, const eng::SettingsStore::Value& v) {
                trace.line(std::string("state ") + name + " " + formatValue(v));
            });
            return true;
        case Op::PrintLabels:
            for (const std::string& l : labelLines(eng::Director::shared().runningScene())) trace.line(l);
            return true;
        case Op::PrintNodes:
            for (const std::string& l : nodeLines(eng::Director::shared().runningScene())) trace.line(l);
            return true;
    }
    // The switch has no default, so an Op without a case ends here as an error instead of passing
    // silently.
    error = "command not handled";
    return false;
}

// Commands before the failing one keep their effects; nothing is rolled back.
bool Runner::run(const std::vector<Command>& commands, ParseError& error) {
    for (const Command& cmd : commands) {
        std::string reason;
        if (!execute(cmd, reason)) {
            error = {cmd.line, reason};
            return false;
        }
    }
    return true;
}

void Runner::finish() {
    TraceSink::shared().detach();
    eng::SettingsStore::shared().flush();
    std::fflush(stdout);
    data_.cleanUp();
    // Called even when no host was started, as after nojvm.
    JavaHost::shared().cleanUp();
}

}  // namespace qvscript
