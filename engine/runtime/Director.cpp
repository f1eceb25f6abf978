// The director: scene stack, the frame step and the per-frame services it owns.
//
// Invariants: every scene in `stack_` holds one reference taken by the director; `running_`
// is the top of the stack (or null); a requested scene change is held in `pending_` (with a
// reference on `pendingScene_`) and applied at the start of the next frame.
#include "engine/runtime/Director.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "engine/base/Ref.h"
#include "engine/platform/Backend.h"
#include "engine/runtime/ActionManager.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/ScreenCapture.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"

namespace eng {

Director& Director::shared() {
    static Director* director = [] {
        auto* d = new Director();  // lives for the whole process
        // A new process has no design size either: the next launch hands one over again.
        registerReset(ResetStage::Screens, "director", [d] {
            d->reset();
            d->design_ = Size();
        });
        return d;
    }();
    return *director;
}

Director::Director() { createServices(); }

Director::~Director() {
    if (pendingScene_) pendingScene_->release();
    for (Scene* s : stack_) s->release();
}

// A fresh scheduler whose first per-frame update is the action manager.
void Director::createServices() {
    scheduler_ = std::make_unique<Scheduler>();
    actionManager_ = std::make_unique<ActionManager>();
    ActionManager* actions = actionManager_.get();
    scheduler_->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions, INT_MIN);
}

Scheduler& Director::scheduler() { return *scheduler_; }
ActionManager& Director::actionManager() { return *actionManager_; }

EventDispatcher& Director::eventDispatcher() {
    // Kept for the whole process: listeners belong to nodes, which remove them on exit.
    static auto* dispatcher = new EventDispatcher();
    return *dispatcher;
}

void Director::setSceneListener(std::function<void(Scene*)> listener) { sceneListener_ = std::move(listener); }

void Director::request(Pending what, Scene* scene) {
    if (pending_ == Pending::End) return;  // ending wins over everything
    if (pending_ != Pending::None && what != Pending::End) return;  // the frame's first change wins
    if (scene) scene->retain();
    if (pendingScene_) pendingScene_->release();
    pendingScene_ = scene;
    pending_ = what;
}

void Director::runWithScene(Scene* scene) {
    if (scene) request(Pending::Run, scene);
}
void Director::replaceScene(Scene* scene) {
    if (scene) request(Pending::Replace, scene);
}
void Director::pushScene(Scene* scene) {
    if (scene) request(Pending::Push, scene);
}
void Director::popScene() { request(Pending::Pop, nullptr); }
void Director::end() { request(Pending::End, nullptr); }

void Director::stopFrameLoop() {
    animating_ = false;
    SettingsStore::shared().setWriteThrough(true);
}

void Director::startFrameLoop() {
    animating_ = true;
    SettingsStore::shared().setWriteThrough(ended_);
}

void Director::createView(const std::string& title, Size frameSize) {
    hasView_ = true;
    viewTitle_ = title;
    frameSize_ = frameSize;
}

namespace {
// Straight to stderr as well as to the log: a test's log sink may keep lines to itself.
[[noreturn]] void fatal(const std::string& what) {
    log("director: %s", what.c_str());
    std::fprintf(stderr, "director: %s\n", what.c_str());
    std::abort();
}
}  // namespace

void Director::setDesignResolution(Size design, ResolutionPolicy) {
    if (!(design.width > 0 && design.height > 0)) {
        fatal("a design size of " + std::to_string(design.width) + " x " + std::to_string(design.height) +
              " cannot be laid out on");
    }
    design_ = design;
    backend().setDesignSize(design);
}

Size Director::requireDesign() const {
    if (!hasDesignSize()) {
        fatal("a screen asked for the design size before one was set (setDesignResolution)");
    }
    return design_;
}

// Makes `scene` (already on the stack, or null) the running scene and tells the listener.
void Director::setRunning(Scene* scene) {
    running_ = scene;
    if (running_) running_->onEnter();
    if (sceneListener_) sceneListener_(running_);
}

void Director::applyPendingScene() {
    Pending what = pending_;
    Scene* scene = pendingScene_;  // the reference moves to the stack (or is dropped below)
    pending_ = Pending::None;
    pendingScene_ = nullptr;
    if (what == Pending::None) return;

    auto dropTop = [this] {
        Scene* top = stack_.back();
        stack_.pop_back();
        if (top == running_) {
            top->onExit();
            running_ = nullptr;
        }
        top->cleanup();
        top->release();
    };

    switch (what) {
        case Pending::None:
            break;
        case Pending::Run:
        case Pending::Replace:
            if (!stack_.empty()) dropTop();
            stack_.push_back(scene);
            setRunning(scene);
            break;
        case Pending::Push:
            if (running_) running_->onExit();
            running_ = nullptr;
            stack_.push_back(scene);
            setRunning(scene);
            break;
        case Pending::Pop:
            if (!stack_.empty()) dropTop();
            if (stack_.empty()) {
                ended_ = true;
                SettingsStore::shared().setWriteThrough(true);
                setRunning(nullptr);
            } else {
                setRunning(stack_.back());
            }
            break;
        case Pending::End:
            while (!stack_.empty()) dropTop();
            ended_ = true;
            SettingsStore::shared().setWriteThrough(true);
            setRunning(nullptr);
            break;
    }
}

void Director::stepFrame(float dt) {
    if (!animating_ || ended_) return;
    applyPendingScene();
    if (!ended_) {
        ++frames_;
        elapsed_ += dt;
        scheduler_->update(dt);
        Backend& b = backend();
        b.beginFrame();
        if (running_) running_->visit(b.renderer(), Transform{}, 255);
        b.endFrame();
        completePendingCaptures();
    }
    SettingsStore::shared().flushFrame();
    AutoreleasePool::current().drain();
}

void Director::reset() {
    if (pendingScene_) pendingScene_->release();
    pendingScene_ = nullptr;
    pending_ = Pending::None;
    while (!stack_.empty()) {
        Scene* top = stack_.back();
        stack_.pop_back();
        if (top == running_) top->onExit();
        top->cleanup();
        top->release();
    }
    running_ = nullptr;
    sceneListener_ = nullptr;
    ended_ = false;
    hasView_ = false;
    viewTitle_.clear();
    frameSize_ = Size();
    frameInterval_ = 1.0 / 60.0;
    animating_ = true;
    SettingsStore::shared().setWriteThrough(false);
    frames_ = 0;
    elapsed_ = 0.0;
    createServices();
}

}  // namespace eng
