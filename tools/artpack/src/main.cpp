// quenvar-artpack: writes every picture, frame, font and sound the game loads, from the
// manifest, into the pack folder. Usage:
//   quenvar-artpack --manifest tools/artpack/manifest.txt --out build/assets --fonts <ttf dir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bmfont.h"
#include "manifest.h"
#include "painters.h"
#include "synth.h"
#include "writers.h"

namespace {

// Turns a manifest into asset files with a pool of threads. main reads flag and value pairs into
// the options, loads the manifest and stops before writing anything if it has errors. Each worker
// then draws entry indexes from a shared counter and hands the entry to generate, which copies a
// file, builds a font, renders a sound or paints a picture according to its kind. Options and
// manifest are only read while workers run; the counter, the failure count and the log lock are
// what they share and change. A failed entry is reported and the others still run, but the exit
// code becomes 1.
struct Options {
    std::string manifest, out, fonts = "/usr/share/fonts/truetype/lato";
    std::string face = "Lato-Bold.ttf", display = "Lato-Black.ttf";
    std::string soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    // Zero or less means one worker per hardware thread.
    int jobs = 0;
};

bool endsWith(const std::string& s, const std::string& suffix) {
    // The length test comes first because the subtraction would wrap round for a name shorter than
    // the suffix. The comparison is case-sensitive.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// One manifest entry to its file(s); false with a message on failure.
bool generate(const artpack::Entry& e, const Options& opt, artpack::Typeface& face, artpack::Typeface& display,
              std::string& error) {
    std::string path = opt.out + "/" + e.name;
    // Names may contain folders, so the parent has to exist before any branch below writes.
    // Workers can ask for the same folder at the same time.
    if (!artpack::makeParentDirs(path)) {
        error = "cannot create the folder of " + path;
        return false;
    }
    if (e.kind == "copy") {
        // The error_code form reports failure without throwing; an exception leaving a worker
        // thread would end the whole program.
        std::error_code ec;
        std::filesystem::copy_file(opt.fonts + "/" + e.option("from"), path,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) error = "cannot copy " + e.option("from") + ": " + ec.message();
        return !ec;
    }
    if (e.kind == "font") {
        artpack::BitmapFontLayout layout;
        layout.fntPath = path;
        // The page name comes from the same function that Entry::outputs uses, so listed and
        // written files agree. For fonts/font.fnt the page path ends in fonts/font_0.png, while
        // pageFile is just font_0.png.
        layout.pagePath = opt.out + "/" + artpack::fontPageName(e.name);
        layout.pageFile = std::filesystem::path(layout.pagePath).filename().string();
        layout.pixelSize = e.intOption("pixels", 54);
        layout.pageWidth = e.width;
        layout.pageHeight = e.height;
        layout.outline = std::clamp(e.intOption("outline", 0), 0, 8);
        return artpack::buildBitmapFont(face, layout, error);
    }
    if (e.kind == "sound") {
        // Scores live in sounds/ beside the manifest; a name with a folder in it is refused.
        const std::string notes = e.option("notes");
        if (notes.empty() || notes.find('/') != std::string::npos || notes.find("..") != std::string::npos) {
            error = "a sound needs notes=FILE (a file in sounds/)";
            return false;
        }
        const std::string scorePath =
            (std::filesystem::path(opt.manifest).parent_path() / "sounds" / notes).string();
        std::ifstream in(scorePath);
        if (!in) {
            error = "cannot read the score " + scorePath;
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        artpack::Score score = artpack::parseScore(text.str());
        // Any score error stops the entry, but only the first is reported.
        if (!score.errors.empty()) {
            error = scorePath + ": " + score.errors.front();
            return false;
        }
        std::vector<int16_t> samples;
        if (!artpack::renderScore(score, e.seconds, opt.soundFont, samples, error)) return false;
        // The ending alone picks the format: whatever is not .mp3 is written as WAV.
        bool ok = endsWith(e.name, ".mp3") ? artpack::writeMp3(path, samples, artpack::kSampleRate)
                                           : artpack::writeWav(path, samples, artpack::kSampleRate);
        if (!ok) error = "cannot write " + path;
        return ok;
    }
    // Every kind not handled above is treated as a picture, and paintEntry gets the whole entry.
    // Names not ending in .jpg are written as PNG.
    artpack::Canvas canvas(e.width, e.height);
    artpack::PaintContext ctx{face, display};
    if (!artpack::paintEntry(e, canvas, ctx, error)) return false;
    bool ok = endsWith(e.name, ".jpg") ? artpack::writeJpeg(path, canvas) : artpack::writePng(path, canvas);
    if (!ok) error = "cannot write " + path;
    return ok;
}

int usage() {
    std::fprintf(stderr, "usage: quenvar-artpack --manifest FILE --out DIR [--fonts DIR] [--soundfont SF2] [--jobs N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--manifest") opt.manifest = value;
        else if (key == "--out") opt.out = value;
        else if (key == "--fonts") opt.fonts = value;
        else if (key == "--soundfont") opt.soundFont = value;
        else if (key == "--jobs") opt.jobs = std::atoi(value.c_str());
        else return usage();
    }
    // An even argc means the last flag has no value: the loop stops short of it, so it is caught
    // here. A lone --out gives argc 2.
    if (opt.manifest.empty() || opt.out.empty() || argc % 2 == 0) return usage();
    auto started = std::chrono::steady_clock::now();

    artpack::Manifest m = artpack::loadManifest(opt.manifest);
    for (const std::string& err : m.errors) std::fprintf(stderr, "%s: %s\n", opt.manifest.c_str(), err.c_str());
    if (!m.errors.empty()) return 1;

    // Generation is independent per file; each worker owns its FreeType face.
    int jobs = opt.jobs > 0 ? opt.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex logLock;
    // The lambda captures main's locals by reference, which holds because all threads are joined
    // before main returns.
    auto worker = [&]() {
        artpack::Typeface face(opt.fonts + "/" + opt.face);
        artpack::Typeface display(opt.fonts + "/" + opt.display);
        if (!face.ok() || !display.ok()) {
            std::lock_guard<std::mutex> g(logLock);
            std::fprintf(stderr, "cannot open the fonts %s and %s in %s\n", opt.face.c_str(), opt.display.c_str(),
                         opt.fonts.c_str());
            // A worker without fonts counts as one failure and takes no entries. If this happens
            // to all of them nothing is generated, and the exit code is still 1.
            ++failures;
            return;
        }
        // next++ yields the old value in one atomic step, so each index goes to exactly one
        // worker. Three entries and two workers leave next at 5, as each worker draws one index
        // past the end before stopping.
        for (size_t i = next++; i < m.entries.size(); i = next++) {
            std::string error;
            if (!generate(m.entries[i], opt, face, display, error)) {
                std::lock_guard<std::mutex> g(logLock);
                std::fprintf(stderr, "%s:%d: %s: %s\n", opt.manifest.c_str(), m.entries[i].line,
                             m.entries[i].name.c_str(), error.c_str());
                ++failures;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < jobs; ++i) threads.emplace_back(worker);
    // Joining comes before the summary so that the failure count is final.
    for (std::thread& t : threads) t.join();

    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The number is the planned outputs, with a font counted as two files, whether or not some
    // failed.
    std::printf("quenvar-artpack: %zu files into %s in %.1f s%s\n", m.outputNames().size(), opt.out.c_str(), secs,
                failures ? " (with failures)" : "");
    return failures ? 1 : 0;
}
