// The game's application: launch (view, design size, search paths, game state, first scene)
// and the background / foreground call-ins.
#pragma once

#include "engine/runtime/Application.h"

class GameApp : public eng::ApplicationDelegate {
public:
    GameApp() = default;
    // Saves the game state, flushes the settings and shuts the audio engine down.
    ~GameApp() override;

    void initGraphicsContext() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
