// Checks the art pack against the game and against itself: every resource name in the game's
// sources is in the manifest, and every manifest file was generated with its stated size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <cstdlib>
#include <set>
#include <sstream>

#include "manifest.h"
#include "score.h"
#include "pack_files.h"
#include "resource_scanner.h"
#include "symbol_palette.h"

namespace {

using artpack_test::matchesPack;

const artpack::Manifest& manifest() {
    static const artpack::Manifest m = artpack::loadManifest(QUENVAR_ARTPACK_MANIFEST);
    return m;
}

std::string packPath(const std::string& name) { return std::string(QUENVAR_ASSETS_DIR) + "/" + name; }

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string describe(const std::vector<artpack_test::Missing>& missing) {
    std::string out;
    for (const auto& m : missing) out += "  " + m.file + ": \"" + m.literal + "\"\n";
    return out;
}

TEST(ResourceScanner, ReadsLiteralsSkippingCommentsAndCharacters) {
    std::string src =
        "// \"in_a_comment.png\"\n"
        "const char q = '\"'; auto a = \"sfx/\" \"click.wav\";\n"
        "/* \"block.png\" */ f(\"x\\\"y.png\", R\"(raw.png)\");\n";
    std::vector<std::string> lits = artpack_test::stringLiterals(src);
    EXPECT_EQ(lits, (std::vector<std::string>{"sfx/click.wav", "x\"y.png", "raw.png"}));
    EXPECT_TRUE(artpack_test::isResourceName("a/b.plist"));
    EXPECT_FALSE(artpack_test::isResourceName("fonts/"));
}

TEST(ResourceScanner, MatchesPrintfPatternsAndFolderPrefixes) {
    std::vector<std::string> pack = {"symbols/theme1/12/symbl_1233.png", "main/back_00009.jpg",
                                     "leaderboard/bg.png", "Info/info_back.png", "sfx/spin.mp3"};
    EXPECT_TRUE(matchesPack("symbols/theme%d/%d/symbl_%d%d.png", pack));
    EXPECT_TRUE(matchesPack("main/back_0000%d.jpg", pack));
    EXPECT_FALSE(matchesPack("main/back_0000%d.jpg", {"main/back_00010.jpg"}));
    EXPECT_TRUE(matchesPack("%sbg.png", pack));
    EXPECT_TRUE(matchesPack("info_back.png", pack));
    EXPECT_TRUE(matchesPack("spin.mp3", pack));
    EXPECT_FALSE(matchesPack("back.png", pack));  // a tail must start at a folder boundary
    EXPECT_FALSE(matchesPack("symbols/theme%d/item%d%d.png", pack));
}

TEST(ResourceScanner, FixtureWithAMissingPictureFailsTheCheck) {
    ASSERT_TRUE(manifest().errors.empty());
    auto missing = artpack_test::missingResources(QUENVAR_SCANNER_FIXTURE, manifest().outputNames(), manifest().ignored);
    ASSERT_EQ(missing.size(), 1u) << describe(missing);
    EXPECT_EQ(missing[0].literal, "missing_picture.png");
    EXPECT_EQ(missing[0].file, "slot/FixtureScreen.cpp");
}

TEST(GameSources, EveryResourceTheGameNamesIsInTheManifest) {
    ASSERT_TRUE(manifest().errors.empty());
    auto missing = artpack_test::missingResources(QUENVAR_GAME_SOURCES, manifest().outputNames(), manifest().ignored);
    EXPECT_TRUE(missing.empty()) << "names the game loads but the art pack lacks:\n" << describe(missing);
}

TEST(Manifest, ParsesCleanlyWithUniqueNames) {
    const artpack::Manifest& m = manifest();
    ASSERT_TRUE(m.errors.empty()) << m.errors.front();
    std::vector<std::string> names = m.outputNames();
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    EXPECT_GT(names.size(), 800u);
}

TEST(Manifest, ExpandsRangesPaddingAndPlaceholdersInOptions) {
    artpack::Manifest m = artpack::parseManifest(
        "# comment\n"
        "frame a/b_{f:05}.png 10x20 f=8..10 label=\"F {f}\" fill=#ff0000\n"
        "card c{s}{r}.png 4x4 s=1..2 r=13..14\n"
        "sound s.wav 0.25s voice=click\n"
        "ignore shot.png\n");
    ASSERT_TRUE(m.errors.empty()) << m.errors.front();
    ASSERT_EQ(m.entries.size(), 8u);
    EXPECT_EQ(m.entries[0].name, "a/b_00008.png");
    EXPECT_EQ(m.entries[2].name, "a/b_00010.png");
    EXPECT_EQ(m.entries[2].option("label"), "F 10");
    EXPECT_EQ(m.entries[0].option("fill"), "#ff0000");
    EXPECT_EQ(m.entries[0].width, 10);
    EXPECT_EQ(m.entries[0].height, 20);
    EXPECT_EQ(m.entries[3].name, "c113.png");
    EXPECT_EQ(m.entries[6].name, "c214.png");
    EXPECT_DOUBLE_EQ(m.entries[7].seconds, 0.25);
    EXPECT_EQ(m.ignored, std::vector<std::string>{"shot.png"});

    artpack::Manifest bad = artpack::parseManifest("button x.png 10 label=a\nsound y.wav 3x3\nframe z{n}.png 2x2\n");
    EXPECT_EQ(bad.errors.size(), 3u);
}

TEST(Pack, EveryPictureHasItsStatedSize) {
    int checked = 0;
    for (const artpack::Entry& e : manifest().entries) {
        std::string name = e.kind == "font" ? artpack::fontPageName(e.name) : e.name;
        if (!(e.isPicture() || e.kind == "font")) continue;
        int w = 0, h = 0;
        ASSERT_TRUE(artpack_test::pictureSize(packPath(name), w, h)) << name << " is missing or unreadable";
        EXPECT_EQ(w, e.width) << name;
        EXPECT_EQ(h, e.height) << name;
        ++checked;
    }
    EXPECT_GT(checked, 800);
}

TEST(Pack, SoundsAreShortClipsInTheFormatTheirNamesSay) {
    int checked = 0;
    for (const artpack::Entry& e : manifest().entries) {
        if (e.kind != "sound") continue;
        EXPECT_LE(e.seconds, 3.0) << e.name;
        if (endsWith(e.name, ".wav")) {
            artpack_test::WavInfo info;
            ASSERT_TRUE(artpack_test::readWav(packPath(e.name), info)) << e.name;
            EXPECT_EQ(info.format, 1) << e.name;  // PCM
            EXPECT_EQ(info.bitsPerSample, 16) << e.name;
            EXPECT_NEAR(info.seconds, e.seconds, 1.0 / info.sampleRate) << e.name;
        } else {
            ASSERT_TRUE(endsWith(e.name, ".mp3")) << e.name;
            int frames = 0;
            double seconds = 0;
            ASSERT_TRUE(artpack_test::readMp3(packPath(e.name), frames, seconds)) << e.name;
            // The encoder adds its delay and pads the last frame.
            EXPECT_GE(seconds, e.seconds) << e.name;
            EXPECT_LE(seconds, e.seconds + 0.15) << e.name;
        }
        ++checked;
    }
    EXPECT_GE(checked, 11);
}

TEST(Score, ReadsNotesProgramsAndPitchNames) {
    EXPECT_EQ(artpack::pitchOf("C4"), 60);
    EXPECT_EQ(artpack::pitchOf("F#5"), 78);
    EXPECT_EQ(artpack::pitchOf("Bb3"), 58);
    EXPECT_EQ(artpack::pitchOf("42"), 42);
    for (const char* bad : {"", "H4", "C", "C10", "128", "-1", "C#"}) EXPECT_EQ(artpack::pitchOf(bad), -1) << bad;

    artpack::Score s = artpack::parseScore("# a sound\nprogram 9 0\nnote 0 0.1 F#5 100 # a sharp, then a comment\n"
                                           "note 0.05 0.2 36 90 9\ngain 0.8\n");
    EXPECT_TRUE(s.errors.empty());
    ASSERT_EQ(s.notes.size(), 2u);
    EXPECT_EQ(s.notes[0].pitch, 78);
    EXPECT_EQ(s.notes[0].channel, 0);
    EXPECT_EQ(s.notes[1].channel, 9);
    EXPECT_DOUBLE_EQ(s.gain, 0.8);
    ASSERT_EQ(s.programs.size(), 1u);

    artpack::Score bad = artpack::parseScore("note 0 0.1 C4\nnote -1 1 C4 100\nprogram 16 0\nnote 0 1 C4 128\nwobble\ngain 9\n");
    ASSERT_EQ(bad.errors.size(), 6u);
    EXPECT_EQ(bad.errors[0].rfind("line 1:", 0), 0u);
    EXPECT_TRUE(bad.notes.empty());
}

// Every sound is rendered from its own score in the repository: the score parses, and the
// rendered clip is heard (not silence) and differs from the clips of other scores.
TEST(Pack, SoundsAreRenderedFromTheirScores) {
    const std::string scores = std::filesystem::path(QUENVAR_ARTPACK_MANIFEST).parent_path().string() + "/sounds/";
    std::map<std::string, std::string> clipOfScore;
    for (const artpack::Entry& e : manifest().entries) {
        if (e.kind != "sound") continue;
        const std::string notes = e.option("notes");
        ASSERT_FALSE(notes.empty()) << e.name;
        artpack::Score score = artpack::parseScore(artpack_test::readText(scores + notes));
        EXPECT_TRUE(score.errors.empty()) << notes << ": " << (score.errors.empty() ? "" : score.errors[0]);
        EXPECT_FALSE(score.notes.empty()) << notes;
        const std::string clip = artpack_test::readText(packPath(e.name));
        ASSERT_GT(clip.size(), 1000u) << e.name;
        if (endsWith(e.name, ".wav")) {
            // 16-bit samples after the 44-byte header: some of them loud.
            int loud = 0;
            for (size_t i = 44; i + 1 < clip.size(); i += 2) {
                int16_t v = int16_t(uint8_t(clip[i]) | uint8_t(clip[i + 1]) << 8);
                loud += std::abs(int(v)) > 3000;
            }
            EXPECT_GT(loud, 100) << e.name << " is nearly silent";
        }
        auto [it, fresh] = clipOfScore.emplace(notes + (endsWith(e.name, ".wav") ? ".wav" : ".mp3"), clip);
        if (!fresh) {
            EXPECT_EQ(it->second, clip);
        }
    }
    std::set<std::string> distinct;
    for (const auto& [score, clip] : clipOfScore) distinct.insert(clip);
    EXPECT_EQ(distinct.size(), clipOfScore.size()) << "two scores gave the same clip";
}

TEST(Pack, BitmapFontCoversPrintableAscii) {
    std::string fnt = artpack_test::readText(packPath("fonts/font.fnt"));
    ASSERT_FALSE(fnt.empty());
    std::istringstream in(fnt);
    std::string line;
    std::map<std::string, int> common;
    std::string pageFile;
    std::set<int> ids;
    int pw = 0, ph = 0;
    ASSERT_TRUE(artpack_test::pictureSize(packPath(artpack::fontPageName("fonts/font.fnt")), pw, ph));
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag, kv;
        words >> tag;
        std::map<std::string, std::string> f;
        while (words >> kv) {
            size_t eq = kv.find('=');
            if (eq != std::string::npos) f[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        if (tag == "common") {
            common["lineHeight"] = std::stoi(f["lineHeight"]);
            common["scaleW"] = std::stoi(f["scaleW"]);
            common["scaleH"] = std::stoi(f["scaleH"]);
        } else if (tag == "page") {
            pageFile = f["file"];
        } else if (tag == "char") {
            int id = std::stoi(f["id"]), x = std::stoi(f["x"]), y = std::stoi(f["y"]);
            int w = std::stoi(f["width"]), h = std::stoi(f["height"]);
            ids.insert(id);
            EXPECT_LE(x + w, pw) << "glyph " << id;
            EXPECT_LE(y + h, ph) << "glyph " << id;
            EXPECT_GT(std::stoi(f["xadvance"]), 0) << "glyph " << id;
        }
    }
    EXPECT_GE(common["lineHeight"], 56);
    EXPECT_LE(common["lineHeight"], 72);
    EXPECT_EQ(common["scaleW"], pw);
    EXPECT_EQ(common["scaleH"], ph);
    EXPECT_EQ(pageFile, "\"font_0.png\"");
    for (int c = 32; c <= 126; ++c) EXPECT_TRUE(ids.count(c)) << "no glyph for " << c;

    // White letters in a dark outline on transparent: the solid pixels are white (the part the
    // game tints) or dark (the outline, dark under any tint), and there are many of both.
    int w = 0, h = 0, white = 0, dark = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(artpack_test::decodePng(packPath("fonts/font_0.png"), w, h, px));
    for (size_t i = 0; i < px.size(); i += 4) {
        if (px[i + 3] < 200) continue;
        const int lum = (px[i] + px[i + 1] + px[i + 2]) / 3;
        white += lum == 255;
        dark += lum < 60;
    }
    EXPECT_GT(white, 10000);
    EXPECT_GT(dark, 5000);
}

// Every symbol picture is an object on a transparent ground: clear corners and a good share of
// clear pixels around a solid silhouette, whose body is the symbol's own palette colour (more of
// its pixels are near that colour than near any other symbol's). The lit variant keeps the body
// and adds a halo, so it covers more of its picture than the plain one.
TEST(Pack, EachSymbolIsAShapedIllustrationInItsOwnPaletteColour) {
    using quenvar::artpack::kSymbolPalette;
    std::set<uint32_t> colours;
    for (const auto& c : kSymbolPalette) colours.insert(uint32_t(c.r) << 16 | c.g << 8 | c.b);
    EXPECT_EQ(colours.size(), 12u);
    auto nearColour = [](const uint8_t* p, const quenvar::artpack::SymbolColour& c) {
        return std::abs(p[0] - c.r) <= 24 && std::abs(p[1] - c.g) <= 24 && std::abs(p[2] - c.b) <= 24;
    };
    for (int id = 0; id < 12; ++id) {
        int covered[2] = {0, 0};
        for (int variant = 0; variant < 2; ++variant) {
            std::string name = "symbols/theme1/item1" + std::to_string(id + 1) + (variant ? "_1.png" : ".png");
            int w = 0, h = 0;
            std::vector<uint8_t> px;
            ASSERT_TRUE(artpack_test::decodePng(packPath(name), w, h, px)) << name;
            for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
                EXPECT_EQ(px[(size_t(y) * w + x) * 4 + 3], 0) << name << " corner " << x << "," << y;
            }
            int clear = 0, solid = 0;
            std::vector<int> nearCount(12, 0);
            for (size_t i = 0; i < px.size(); i += 4) {
                if (px[i + 3] < 8) ++clear;
                if (px[i + 3] > 0) ++covered[variant];
                if (px[i + 3] != 255) continue;
                ++solid;
                for (int k = 0; k < 12; ++k) nearCount[size_t(k)] += nearColour(&px[i], kSymbolPalette[k]);
            }
            EXPECT_GT(clear, w * h / 6) << name << ": the ground around the object is see-through";
            EXPECT_GT(solid, w * h / 4) << name << ": the object fills a good part of its cell";
            int best = int(std::max_element(nearCount.begin(), nearCount.end()) - nearCount.begin());
            EXPECT_EQ(best, id) << name << " reads as " << kSymbolPalette[best].name;
            EXPECT_GT(nearCount[size_t(id)], solid / 4) << name;
        }
        EXPECT_GT(covered[1], covered[0]) << "the lit variant of symbol " << id << " glows";
    }
}

TEST(Pack, AnimationFramesChangeFromFrameToFrame) {
    // Symbol win frames, grouped by symbol, in manifest order.
    std::map<std::string, std::vector<std::string>> sequences;
    for (const artpack::Entry& e : manifest().entries) {
        if (e.kind == "symbolframe") sequences[e.option("number")].push_back(e.name);
        if (e.kind == "spinbutton" && e.options.count("frames")) sequences["spin"].push_back(e.name);
        if (e.kind == "loading") sequences["loading"].push_back(e.name);
    }
    EXPECT_EQ(sequences.size(), 14u);
    for (const auto& [key, names] : sequences) {
        for (size_t i = 1; i < names.size(); ++i) {
            bool differ = artpack_test::readText(packPath(names[i - 1])) != artpack_test::readText(packPath(names[i]));
            EXPECT_TRUE(differ) << names[i - 1] << " and " << names[i] << " are the same picture";
        }
    }
    EXPECT_EQ(sequences["1"].size(), 44u);
    EXPECT_EQ(sequences["12"].size(), 33u);
}

// Words painted into pictures keep clear of what shares the picture with them: the switch's
// ON / OFF beside its knob, STOP above the auto-spin count that the game writes on the lower
// face, the pay table's SCATTER and WILD inside their cells' panels.
TEST(Pack, PaintedWordsKeepClearOfKnobsCountsAndCellEdges) {
    struct Clear {
        const char* file;
        int x0, y0, x1, y1;  // a band of the picture with none of the word's paint
        std::array<uint8_t, 3> ink;
        int tolerance;
    };
    // Switch 80 x 50: knob radius 20, centred at x 53 (on) or 25 (off); letters are white.
    // Spin button 320 x 118: the count sits on rows 57..93. Pay cells on page 2 end at y 383.
    const Clear cases[] = {
        {"drop_menu/switch_button_on.png", 30, 8, 33, 42, {255, 255, 255}, 45},
        {"drop_menu/switch_button_off.png", 45, 8, 48, 42, {255, 255, 255}, 45},
        {"spin_button_stop_02.png", 96, 57, 224, 93, {255, 255, 255}, 45},
        {"Info/info_2_01.png", 700, 384, 880, 410, {0xF4, 0x8F, 0xB1}, 40},
        {"Info/info_2_01.png", 1070, 384, 1250, 410, {0xFF, 0xD5, 0x4F}, 40},
    };
    for (const Clear& c : cases) {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        ASSERT_TRUE(artpack_test::decodePng(packPath(c.file), w, h, px)) << c.file;
        ASSERT_LE(c.x1, w) << c.file;
        ASSERT_LE(c.y1, h) << c.file;
        int inked = 0;
        for (int y = c.y0; y < c.y1; ++y)
            for (int x = c.x0; x < c.x1; ++x) {
                const uint8_t* p = &px[(size_t(y) * w + x) * 4];
                bool near = p[3] > 128;
                for (int k = 0; k < 3; ++k) near = near && std::abs(int(p[k]) - int(c.ink[size_t(k)])) <= c.tolerance;
                inked += near;
            }
        EXPECT_EQ(inked, 0) << c.file << ": the word's paint reaches into " << c.x0 << "," << c.y0 << " - " << c.x1
                            << "," << c.y1;
    }
}

TEST(Pack, CopiedFontsAreTrueType) {
    for (const artpack::Entry& e : manifest().entries) {
        if (e.kind != "copy") continue;
        std::string bytes = artpack_test::readText(packPath(e.name));
        ASSERT_GE(bytes.size(), 4u) << e.name;
        EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x01\x00\x00", 4)) << e.name;
    }
}

}  // namespace
