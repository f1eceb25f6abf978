// A screen's picture set: loaded before its first frame, held while it lives (the cache's
// clean-up leaves them), each name once, missing files skipped quietly; let go on clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/FileResolver.h"
#include "engine/runtime/PictureSet.h"
#include "engine/runtime/TextureCache.h"
#include "tests/common/FrameStepper.h"
#include "tests/common/TempAssets.h"

namespace {

using namespace eng;

TEST(PictureSet, HoldsEachPictureOnceThroughCleanUpsUntilCleared) {
    quenvar::test::FrameStepper step;
    quenvar::test::TempAssets assets;
    quenvar::test::CapturingLogSink sink;
    assets.png("gfx/a_00001.png", 20, 10);
    assets.png("gfx/a_00002.png", 20, 10);
    assets.png("gfx/panel.png", 300, 200);
    FileResolver::shared().setSearchPaths({"gfx"});
    TextureCache& cache = TextureCache::shared();
    Texture* before = cache.addImage("panel.png");  // in the cache already
    ASSERT_NE(before, nullptr);

    {
        PictureSet set;
        set.load({"a_00001.png", "a_00002.png", "panel.png", "a_00001.png", "missing.png"});
        EXPECT_EQ(set.size(), 3u);
        EXPECT_TRUE(sink.lines.empty()) << "a missing file is skipped without a log line";
        set.load({"a_00002.png"});  // held already
        EXPECT_EQ(set.size(), 3u);
        cache.removeUnusedTextures();
        EXPECT_EQ(cache.count(), 3u);
        EXPECT_EQ(cache.find("panel.png"), before);
        EXPECT_EQ(cache.find("a_00002.png")->size(), Size(20, 10));
        set.clear();
        EXPECT_EQ(set.size(), 0u);
        cache.removeUnusedTextures();
        EXPECT_EQ(cache.count(), 0u);

        set.load({"a_00001.png"});
    }
    // The set's end lets go too.
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 0u);
}

}  // namespace
