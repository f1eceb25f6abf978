// A bitmap font file as it is found on disk (a damaged art pack, a file left in the host's file
// folder, which the search paths try first): loaded, measured, laid out in both label kinds
// (wrapped, aligned, shrunk to fit) and drawn for one frame.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileResolver.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "support/SilentLog.h"
#include "tests/common/TempFolder.h"

namespace {

void writeFile(const std::string& path, const void* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// A folder holding the page picture the fonts name ("page.png": a PNG header of 256 x 256,
// all the headless backend reads).
const std::string& folder() {
    static std::string path;
    if (!path.empty()) return path;
    static quenvar::fuzz::SilentLog log;
    eng::setLogSink(&log);
    path = quenvar::test::makeTempFolder("quenvar_fuzz_font_");
    if (path.empty()) path = "/tmp";
    const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                   0, 0, 1, 0, 0, 0, 1, 0};
    writeFile(path + "/page.png", png, sizeof png);
    eng::Director::shared().setDesignResolution(eng::Size(1422, 800), eng::ResolutionPolicy::ExactFit);
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = folder();
    writeFile(dir + "/font.fnt", data, size);
    eng::BitmapFont::clearCache();
    eng::FileResolver::shared().setSearchPaths({dir});

    // Digits, signs and letters as the game shows them, wide characters and a long word.
    const std::string text = "Win 1,234,567 $ 0.5x\nLevel 12 - Bonus!! \xc3\x85\xce\xa9\xf0\x9f\x98\x80 "
                             "Supercalifragilisticexpialidocious";
    if (const eng::BitmapFont* font = eng::BitmapFont::load("font.fnt")) (void)font->lineWidth(text);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::BitmapLabel::create(text, "font.fnt", 300.0f, eng::HAlign::Center));
    scene->addChild(eng::BitmapLabel::create(text, "font.fnt"));
    eng::TextLabel* fitted = eng::TextLabel::create(text, "font.fnt", 40.0f, eng::Size(240, 90), eng::HAlign::Right,
                                                    eng::VAlign::Bottom);
    fitted->setShrinkToFit(eng::Size(120, 40), 6.0f);
    fitted->setBacking("page.png", eng::Size(4, 4));
    scene->addChild(fitted);
    eng::Director::shared().runWithScene(scene);
    eng::Director::shared().stepFrame(1.0f / 60.0f);
    eng::Director::shared().reset();
    eng::AutoreleasePool::current().drain();
    return 0;
}
