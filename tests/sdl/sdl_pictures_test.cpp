// The SDL backend keeps pictures the engine released, within a byte bound, and hands the same
// texture back when the same file is asked for again.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <string>

#include "engine/platform/sdl/SdlBackend.h"
#include "game/app/DesignSize.h"

namespace {

constexpr size_t kFrameBytes = size_t(1422) * 800 * 4;

std::string frame(int i) { return std::string(QUENVAR_ASSETS_DIR) + "/main/back_0000" + std::to_string(i) + ".jpg"; }

eng::sdl::WindowOptions keepingTwoFrames() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    eng::sdl::WindowOptions options;
    options.design = eng::Size(kDesignWidth, kDesignHeight);
    options.hidden = true;
    options.keptPictureBytes = 2 * kFrameBytes;
    options.decodeAhead = false;
    return options;
}

TEST(SdlPictures, AReleasedPictureComesBackWithoutDecodingAndTheOldestGoesOverTheBound) {
    eng::sdl::SdlBackend sdl(keepingTwoFrames());
    ASSERT_TRUE(sdl.ok()) << sdl.error();
    void* handles[3] = {};
    for (int i = 0; i < 3; ++i) {
        eng::Size size;
        ASSERT_TRUE(sdl.loadPicture(frame(i), size, handles[i]));
        EXPECT_EQ(size, eng::Size(1422, 800));
    }
    ASSERT_EQ(sdl.picturesDecoded(), 3u);
    for (void* h : handles) sdl.releasePicture(h);
    EXPECT_EQ(sdl.keptBytes(), 2 * kFrameBytes);

    eng::Size size;
    void* again = nullptr;
    ASSERT_TRUE(sdl.loadPicture(frame(2), size, again));
    EXPECT_EQ(again, handles[2]);
    EXPECT_EQ(size, eng::Size(1422, 800));
    EXPECT_EQ(sdl.picturesDecoded(), 3u);
    EXPECT_EQ(sdl.picturesReused(), 1u);
    EXPECT_EQ(sdl.keptBytes(), kFrameBytes);

    void* first = nullptr;  // released first: it made way for the third
    ASSERT_TRUE(sdl.loadPicture(frame(0), size, first));
    EXPECT_EQ(sdl.picturesDecoded(), 4u);
    sdl.releasePicture(again);
    sdl.releasePicture(first);
}

TEST(SdlPictures, TwoTexturesOfOneFileAreKeptOnceAndAMissingFileIsNone) {
    eng::sdl::SdlBackend sdl(keepingTwoFrames());
    ASSERT_TRUE(sdl.ok()) << sdl.error();
    eng::Size size;
    void* a = nullptr;
    void* b = nullptr;
    ASSERT_TRUE(sdl.loadPicture(frame(1), size, a));
    ASSERT_TRUE(sdl.loadPicture(frame(1), size, b));
    EXPECT_NE(a, b);
    sdl.releasePicture(a);
    sdl.releasePicture(b);
    EXPECT_EQ(sdl.keptBytes(), kFrameBytes);

    void* none = &size;
    EXPECT_FALSE(sdl.loadPicture(std::string(QUENVAR_ASSETS_DIR) + "/main/back_99999.jpg", size, none));
    EXPECT_EQ(none, nullptr);
}

// Pictures prepared side by side are handed out by the loads that follow without decoding
// there; those nobody loaded are let go by the next preparation.
TEST(SdlPictures, PreparedPicturesLoadWithoutDecodingAndUnusedOnesAreDropped) {
    eng::sdl::SdlBackend sdl(keepingTwoFrames());
    ASSERT_TRUE(sdl.ok()) << sdl.error();
    const std::string missing = std::string(QUENVAR_ASSETS_DIR) + "/main/no_such_picture.jpg";
    sdl.preparePictures({frame(0), frame(1), frame(2), frame(1), missing});
    EXPECT_EQ(sdl.picturesPrepared(), 3u);
    void* handles[2] = {};
    for (int i = 0; i < 2; ++i) {
        eng::Size size;
        ASSERT_TRUE(sdl.loadPicture(frame(i), size, handles[i]));
        EXPECT_EQ(size, eng::Size(1422, 800));
    }
    EXPECT_EQ(sdl.picturesDecoded(), 0u);
    sdl.preparePictures({});
    eng::Size size;
    void* third = nullptr;
    ASSERT_TRUE(sdl.loadPicture(frame(2), size, third));
    EXPECT_EQ(sdl.picturesDecoded(), 1u) << "the unused prepared picture was let go";
    // A picture shown already is not prepared again.
    sdl.preparePictures({frame(0)});
    EXPECT_EQ(sdl.picturesPrepared(), 3u);
    for (void* h : handles) sdl.releasePicture(h);
    sdl.releasePicture(third);
}

// Pictures asked for ahead are decoded in the background while the caller goes on; loading
// them later decodes nothing on the caller's thread, a picture asked for twice comes once, a
// missing one fails to load as ever, and a new request lets go of the pictures nobody took.
TEST(SdlPictures, PicturesPreparedAheadLoadDecodedAndANewRequestReplacesThem) {
    eng::sdl::SdlBackend sdl(keepingTwoFrames());
    ASSERT_TRUE(sdl.ok()) << sdl.error();
    const std::string missing = std::string(QUENVAR_ASSETS_DIR) + "/main/no_such_picture.jpg";
    sdl.preparePicturesAhead({frame(0), frame(1), frame(1), missing, frame(2)});
    for (int wait = 0; wait < 1000 && sdl.picturesDecodingAhead() > 0; ++wait) SDL_Delay(10);
    ASSERT_EQ(sdl.picturesDecodingAhead(), 0u);
    void* handles[2] = {};
    for (int i = 0; i < 2; ++i) {
        eng::Size size;
        ASSERT_TRUE(sdl.loadPicture(frame(i), size, handles[i]));
        EXPECT_EQ(size, eng::Size(1422, 800));
    }
    eng::Size size;
    void* none = nullptr;
    EXPECT_FALSE(sdl.loadPicture(missing, size, none));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(sdl.picturesDecoded(), 0u) << "decoded in the background";
    // Frame 2 was never taken: a new request drops it, so loading it now decodes it here.
    sdl.preparePicturesAhead({frame(3)});
    void* third = nullptr;
    ASSERT_TRUE(sdl.loadPicture(frame(2), size, third));
    EXPECT_EQ(sdl.picturesDecoded(), 1u);
    for (void* h : handles) sdl.releasePicture(h);
    sdl.releasePicture(third);
}

}  // namespace
