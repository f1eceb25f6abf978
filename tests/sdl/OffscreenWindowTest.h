// Test helper: a fixture of the game's tests run in a real SDL window kept off screen (software
// renderer, silent audio), made before the base fixture's set-up and closed after its tear-down,
// so font pages and pictures go while the window's renderer still exists.
#pragma once

#include <stdlib.h>

#include <memory>

#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlBackend.h"
#include "game/app/DesignSize.h"

namespace quenvar::test {

template <class Base>
class OffscreenWindowTest : public Base {
protected:
    std::unique_ptr<eng::sdl::SdlBackend> window;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        eng::sdl::WindowOptions options;
        options.design = eng::Size(kDesignWidth, kDesignHeight);
        options.hidden = true;
        window = std::make_unique<eng::sdl::SdlBackend>(options);
        ASSERT_TRUE(window->ok()) << window->error();
        eng::setBackend(window.get());
        Base::SetUp();
    }

    void TearDown() override {
        Base::TearDown();
        window.reset();
    }
};

}  // namespace quenvar::test
