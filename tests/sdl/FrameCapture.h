// A frame captured through the engine's own capture request, as the game captures one, and read
// back for the screenshot tests to look at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ScreenImage.h"
#include "engine/runtime/ScreenCapture.h"

namespace quenvar::test {

// Asks for a capture to QUENVAR_SCREENSHOT_DIR/name.png, lets drawFrame draw the frame it is
// taken from, and reads the file back. Fails the test when the capture is not reported written
// to that path or the picture is not the whole 1422 x 800 canvas.
inline ScreenImage captureFrame(const std::string& name, const std::function<void()>& drawFrame) {
    std::filesystem::create_directories(QUENVAR_SCREENSHOT_DIR);
    const std::string path = std::string(QUENVAR_SCREENSHOT_DIR) + "/" + name + ".png";
    bool reported = false, written = false;
    eng::captureScreen([&](bool ok, const std::string& p) {
        reported = true;
        written = ok && p == path;
    }, path);
    drawFrame();
    EXPECT_TRUE(reported && written) << path;
    ScreenImage image;
    EXPECT_TRUE(image.load(path)) << path;
    EXPECT_EQ(image.width(), 1422);
    EXPECT_EQ(image.height(), 800);
    return image;
}

}  // namespace quenvar::test
