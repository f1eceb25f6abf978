// Resource search order, picture sizes from file headers, the texture cache (missing pictures
// logged once per request, unused textures dropped) and the headless screen capture.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/headless/HeadlessBackend.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/common/FrameStepper.h"
#include "tests/common/TempAssets.h"

namespace {

using namespace eng;
using quenvar::test::CapturingLogSink;
using quenvar::test::FrameStepper;
using quenvar::test::TempAssets;

TEST(TextureFiles, SearchPathsInOrderFirstHitWinsAssetRootLast) {
    TempAssets assets;
    std::string host = assets.root() + "/hostfiles";  // absolute, like the host's file folder
    assets.text("hostfiles/a.txt", "host");
    assets.text("gfx/a.txt", "gfx");
    assets.text("a.txt", "root");
    assets.text("gfx/b.txt", "gfx b");
    assets.text("fonts/font.fnt", "font");
    FileResolver& r = FileResolver::shared();
    // The relative entries resolve against the asset root, while host is absolute and is used as
    // it stands. a.txt exists in host, gfx and the root, so each deletion below uncovers the next
    // place in the order.
    r.setSearchPaths({host, "gfx", "fonts"});

    std::string content;
    ASSERT_TRUE(r.readFile("a.txt", content));
    EXPECT_EQ(content, "host");
    ASSERT_TRUE(r.readFile("b.txt", content));
    EXPECT_EQ(content, "gfx b");
    EXPECT_EQ(r.fullPathFor("font.fnt"), assets.root() + "/fonts/font.fnt");
    // No search path holds a fonts/ subfolder of its own, so this name resolves only when joined
    // to the asset root itself.
    EXPECT_EQ(r.fullPathFor("fonts/font.fnt"), assets.root() + "/fonts/font.fnt");  // through the root

    // The same name was already resolved above, so the next read also shows that an earlier hit
    // does not hide a file's removal.
    std::filesystem::remove(host + "/a.txt");
    ASSERT_TRUE(r.readFile("a.txt", content));
    EXPECT_EQ(content, "gfx");
    std::filesystem::remove(assets.root() + "/gfx/a.txt");
    ASSERT_TRUE(r.readFile("a.txt", content));
    EXPECT_EQ(content, "root");

    EXPECT_EQ(r.fullPathFor("missing.txt"), "");
    EXPECT_EQ(r.fullPathFor("gfx"), "");  // folders are not files
    EXPECT_FALSE(r.readFile("missing.txt", content));
    EXPECT_EQ(r.fullPathFor(assets.root() + "/a.txt"), assets.root() + "/a.txt");
}

TEST(TextureFiles, HeadlessBackendReadsPngAndJpegSizes) {
    TempAssets assets;
    assets.png("wide.png", 1422, 800);
    // A JPEG with an APP0 segment before its baseline start-of-frame (height 37, width 91).
    std::string jpeg = {'\xff', '\xd8', '\xff', '\xe0', 0, 4, 0, 0, '\xff', '\xc0', 0, 11, 8, 0, 37, 0, 91, 1, 1, 0x11, 0};
    // The string is built from a character list, which keeps its zero bytes. The APP0 length of 4
    // counts its own two bytes, so two payload bytes follow before the next marker.
    assets.text("photo.jpg", jpeg);
    assets.text("note.png", "not a picture at all");
    HeadlessBackend headless;
    Size s;
    // Starts non-null, so the null check after the first load proves that loadPicture wrote to it.
    void* handle = &s;
    ASSERT_TRUE(headless.loadPicture(assets.root() + "/wide.png", s, handle));
    EXPECT_EQ(s, Size(1422, 800));
    EXPECT_EQ(handle, nullptr);
    ASSERT_TRUE(headless.loadPicture(assets.root() + "/photo.jpg", s, handle));
    // The frame header stores height before width, so unequal sides would expose a swap.
    EXPECT_EQ(s, Size(91, 37));
    EXPECT_FALSE(headless.loadPicture(assets.root() + "/note.png", s, handle));
    EXPECT_FALSE(headless.loadPicture(assets.root() + "/absent.png", s, handle));
}

TEST(TextureFiles, CacheLoadsOnceLogsEachMissingRequestAndDropsUnusedTextures) {
    FrameStepper step;
    TempAssets assets;
    CapturingLogSink sink;
    assets.png("gfx/coin.png", 64, 32);
    assets.png("gfx/reel.png", 200, 191);
    FileResolver::shared().setSearchPaths({"gfx"});
    TextureCache& cache = TextureCache::shared();

    Texture* coin = cache.addImage("coin.png");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->size(), Size(64, 32));
    EXPECT_EQ(coin->name(), "coin.png");
    EXPECT_EQ(cache.addImage("coin.png"), coin);
    EXPECT_EQ(cache.count(), 1u);

    EXPECT_EQ(cache.addImage("nothing.png"), nullptr);
    EXPECT_EQ(cache.addImage("nothing.png"), nullptr);
    // Comparing the whole list also shows that the successful coin.png requests logged nothing.
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"texture not found: nothing.png", "texture not found: nothing.png"}));

    RefPtr<Sprite> shown(Sprite::create("reel.png"));  // holds the reel texture
    ASSERT_EQ(cache.count(), 2u);
    // The raw coin pointer does not count as a use, so its texture goes here and coin must not be
    // dereferenced afterwards.
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.find("coin.png"), nullptr);
    EXPECT_EQ(cache.find("reel.png"), shown->texture());
    shown.reset();
    // Resetting the RefPtr is not enough: the reference left by Sprite::create lasts until the
    // pool drains, and until then the sprite keeps its texture in use.
    AutoreleasePool::current().drain();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 0u);
}

TEST(TextureFiles, CaptureWritesAValidBlankPngOfTheDesignSize) {
    TempAssets assets;
    HeadlessBackend headless;
    headless.setDesignSize({30, 20});
    std::string path = assets.root() + "/shot.png";
    ASSERT_TRUE(headless.captureFrame(path));

    std::ifstream in(path, std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 33 bytes are the 8-byte signature plus the 25-byte IHDR chunk.
    ASSERT_GT(png.size(), 33u);
    Size s;
    ASSERT_TRUE(readPngSize(path, s));
    EXPECT_EQ(s, Size(30, 20));
    // The closing chunk is 12 bytes, length, type and CRC with no data, so its type starts 8 from
    // the end.
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");

    // Walk the chunks, check every CRC and inflate the pixel data.
    std::string pixels;
    size_t at = 8;
    // Reads a big-endian 32-bit number. The uint8_t casts stop bytes above 127 from sign-extending
    // into the higher bits.
    auto u32 = [&](size_t i) {
        return (uint32_t(uint8_t(png[i])) << 24) | (uint32_t(uint8_t(png[i + 1])) << 16) |
               (uint32_t(uint8_t(png[i + 2])) << 8) | uint32_t(uint8_t(png[i + 3]));
    };
    while (at + 12 <= png.size()) {
        uint32_t len = u32(at);
        std::string type = png.substr(at + 4, 4);
        // A chunk's CRC covers its type and data but not its length field, hence the start at + 4
        // and the size len + 4.
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(png.data() + at + 4), len + 4);
        EXPECT_EQ(crc, u32(at + 8 + len)) << type;
        // The compressed stream may be split over several IDAT chunks, so they are joined before
        // inflating.
        if (type == "IDAT") pixels += png.substr(at + 8, len);
        at += 12 + len;
    }
    // Ending exactly at the file size rules out a cut-off last chunk and stray bytes after it.
    EXPECT_EQ(at, png.size());
    // Each of the 20 rows is one filter byte and 30 four-byte pixels: 20 * 121 = 2420 bytes. The
    // 'x' fill keeps untouched memory from passing the zero check below.
    std::string raw(20 * (30 * 4 + 1), 'x');
    uLongf rawSize = raw.size();
    // rawSize goes in as the capacity and comes back as the bytes written. Too much pixel data
    // fails here, too little fails the size comparison after it.
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                         reinterpret_cast<const Bytef*>(pixels.data()), pixels.size()),
              Z_OK);
    EXPECT_EQ(rawSize, raw.size());
    EXPECT_EQ(raw[0], '\0');                    // filter byte of the first row
    EXPECT_EQ(uint8_t(raw[4]), 255);             // opaque alpha
    EXPECT_FALSE(headless.captureFrame(assets.root() + "/no/such/folder/shot.png"));
}

}  // namespace
