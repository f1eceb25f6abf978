// The desktop run: set-up, the game's launch, the frame loop and the end.
#include "DesktopRun.h"
#include "app/DesignSize.h"

#include "FrameGate.h"
#include "RecordedSession.h"

#include <cstdio>
#include <filesystem>

#include "app/GameApp.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/platform/sdl/SdlFrameLoop.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/Seams.h"
#include "engine/runtime/TextureCache.h"
#include "engine/scene/BitmapFont.h"
#include "engine/storage/SettingsStore.h"

namespace quenvar::desktop {

int runDesktop(const DesktopOptions& options, const std::function<void()>& beforeFrame) {
    std::error_code ec;
    if (!std::filesystem::is_directory(options.assetsDir, ec)) {
        std::fprintf(stderr, "quenvar: no art pack at %s (build it, or pass --assets DIR)\n",
                     options.assetsDir.c_str());
        return 2;
    }
    std::string error;
    if (!openStores(options.dataDir, error)) {
        std::fprintf(stderr, "quenvar: %s\n", error.c_str());
        return 2;
    }
    eng::FileResolver::shared().setAssetRoot(options.assetsDir);
    FrameGate gate;
    if (!options.lockstepSocket.empty() && !gate.open(options.lockstepSocket, error)) {
        std::fprintf(stderr, "quenvar: %s\n", error.c_str());
        return 2;
    }

    eng::sdl::WindowOptions window;
    window.design = eng::Size(kDesignWidth, kDesignHeight);
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    window.iconFile = options.assetsDir + "/app/icon.png";
    // An unpaced run (a recording driven by a scripted player) keeps drawing every frame whole,
    // so that game time runs at the speed a frame takes to draw, as the player's clicks expect;
    // in lockstep the player waits for every frame, so the pace no longer matters.
    window.drawOnlyChanges = !options.unpaced || gate.isOpen();
    auto backend = std::make_unique<eng::sdl::SdlBackend>(window);
    if (!backend->ok()) {
        std::fprintf(stderr, "quenvar: %s\n", backend->error().c_str());
        return 2;
    }
    eng::setBackend(backend.get());
    eng::sdl::MixerAudioBackend audio;
    eng::AudioEngine::shared().setBackend(&audio);

    eng::Director& director = eng::Director::shared();
    director.createView("Quenvar", eng::Size(kDesignWidth, kDesignHeight));
    // The session recorder below maps clicks through it before the game launches.
    director.setDesignResolution(eng::Size(kDesignWidth, kDesignHeight), eng::ResolutionPolicy::ExactFit);
    // No frame waits for the disk: the end of a spin writes the settings behind the frames.
    eng::SettingsStore::shared().setWriteBehind(true);

    // A recorded session starts before the game does: the settings as they are, the clock,
    // and every random value from the first.
    std::unique_ptr<RecordedSession> recording;
    if (!options.recordFile.empty()) {
        recording = std::make_unique<RecordedSession>();
        if (!recording->open(options.recordFile, options.randomSeed, error)) {
            std::fprintf(stderr, "quenvar: %s\n", error.c_str());
            return 2;
        }
        std::fprintf(stderr, "quenvar: recording this session to %s\n", options.recordFile.c_str());
    } else if (options.randomSeed) {
        eng::setRandomSource(desktopRandomSource(options.randomSeed));
    }

    auto* app = new GameApp();
    eng::setApplication(app);
    eng::ApplicationDelegate* delegate = recording ? recording->wrap(app) : app;
    delegate->initGraphicsContext();
    delegate->applicationDidFinishLaunching();
    if (recording) recording->launched();

    eng::sdl::SdlInput input(*backend);
    eng::sdl::LoopOptions loop;
    loop.quitAfterSeconds = options.quitAfterSeconds;
    loop.captureFile = options.captureFile;
    loop.captureAtSeconds = options.captureAtSeconds;
    loop.unpaced = options.unpaced || gate.isOpen();
    if (recording) {
        loop.fixedStep = true;
        loop.beforeFrame = [&] {
            if (beforeFrame) beforeFrame();
            recording->frameStarting();
        };
        // The frame's lines are written before the player hears of its end.
        loop.afterFrame = [&] {
            recording->frameEnded();
            gate.frameEnded();
        };
    } else {
        loop.beforeFrame = beforeFrame;
        if (gate.isOpen()) loop.afterFrame = [&] { gate.frameEnded(); };
    }
    if (gate.isOpen()) loop.fixedStep = true;
    eng::sdl::LoopStats stats = eng::sdl::runFrameLoop(*backend, input, delegate, loop);
    // The recording ends with the state the game holds now, which is what it saves next.
    if (recording) recording->end();
    if (!options.captureFile.empty() && !stats.captured)
        std::fprintf(stderr, "quenvar: the last frame was not captured to %s\n", options.captureFile.c_str());

    // The game saves and shuts its audio down when it is destroyed; then the screens (if the
    // window was closed without leaving) and every picture go while the renderer still exists.
    delete app;
    eng::setApplication(nullptr);
    director.reset();
    eng::AutoreleasePool::current().drain();
    eng::BitmapFont::clearCache();
    eng::TextureCache::shared().removeAll();
    eng::SettingsStore::shared().flush();
    eng::AudioEngine::shared().setBackend(nullptr);
    eng::setBackend(nullptr);
    backend.reset();
    return 0;
}

}  // namespace quenvar::desktop
