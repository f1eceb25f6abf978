// The director: scene stack, frame loop, design resolution and the per-frame services.
//
// A frame (`stepFrame(dt)`): apply a pending scene change, run the scheduler (actions first,
// then timers), draw the running scene through the backend, flush the settings store's writes
// of the frame, drain the autorelease pool. Scene changes requested during a frame take effect
// at the start of the next one. Time advances only through `stepFrame`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

enum class ResolutionPolicy { ExactFit };

class Director {
public:
    static Director& shared();

    // --- Scenes ---------------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();  // popping the last scene ends the director
    // One change per frame: the first request waits, later ones of the same frame are ignored
    // (a Back and a tap in one frame must not make two screens); end() wins over everything.
    // Ends the application at the start of the next frame: the scene stack is emptied.
    void end();
    Scene* runningScene() const { return running_; }
    // A change (or the end) has been asked for and waits for the next frame.
    bool hasPendingSceneChange() const { return pending_ != Pending::None; }
    size_t sceneCount() const { return stack_.size(); }
    bool hasEnded() const { return ended_; }
    // Told after every change of the running scene (null when the director has ended).
    void setSceneListener(std::function<void(Scene* running)> listener);

    // --- View -----------------------------------------------------------------
    // The engine's view: a frame size and a title (created by the app at launch).
    bool hasView() const { return hasView_; }
    void createView(const std::string& title, Size frameSize);
    const std::string& viewTitle() const { return viewTitle_; }
    Size frameSize() const { return frameSize_; }
    // The size the game lays its screens out on: the engine has none of its own, whoever starts
    // it (the game's launch, a test fixture) sets it before the first screen is made. Asking for
    // it before then is a programming error: it stops the process with a message instead of
    // laying out on an empty view.
    void setDesignResolution(Size design, ResolutionPolicy policy);
    bool hasDesignSize() const { return design_.width > 0 && design_.height > 0; }
    Size designSize() const { return requireDesign(); }
    // With the exact-fit policy the whole design area is visible: size = design, origin 0.
    Size visibleSize() const { return requireDesign(); }
    Vec2 visibleOrigin() const { return {0, 0}; }
    Size winSize() const { return requireDesign(); }

    // --- Frame loop ---------------------------------------------------------------
    void setFrameInterval(double seconds) { frameInterval_ = seconds; }
    double frameInterval() const { return frameInterval_; }
    // While the loop is stopped (or has ended) no frame end will flush the settings store, so
    // its writes go to disk at once (write-through).
    void stopFrameLoop();
    void startFrameLoop();
    bool isFrameLoopRunning() const { return animating_; }
    // Runs one frame of dt seconds (does nothing while the loop is stopped or has ended).
    void stepFrame(float dt);
    uint64_t frameCount() const { return frames_; }
    // Total time stepped so far (seconds).
    double elapsed() const { return elapsed_; }

    Scheduler& scheduler();
    ActionManager& actionManager();
    EventDispatcher& eventDispatcher();

    // Drops every scene and resets the services (tests and the runner between runs); the design
    // size stays (it is the game's, not a screen's; a process reset forgets it too).
    void reset();

private:
    Size requireDesign() const;
    void applyPendingScene();
    void setRunning(Scene* scene);

    std::vector<Scene*> stack_;  // retained
    Scene* running_ = nullptr;
    enum class Pending { None, Run, Replace, Push, Pop, End };
    Pending pending_ = Pending::None;
    Scene* pendingScene_ = nullptr;  // retained while pending
    std::function<void(Scene*)> sceneListener_;
    bool ended_ = false;
    bool hasView_ = false;
    std::string viewTitle_;
    Size frameSize_;
    Size design_;  // none until set
    double frameInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    uint64_t frames_ = 0;
    double elapsed_ = 0.0;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    void createServices();
    void request(Pending what, Scene* scene);
public:
    Director();
    ~Director();
};

}  // namespace eng
