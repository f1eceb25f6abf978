// quenvar-screenshots [--assets DIR] --out DIR TOUR...
// Plays the real game core in an SDL window (the X display in $DISPLAY, for example an Xvfb
// server; SDL's offscreen driver when there is none) through tour scripts, and writes a PNG of
// the window's canvas at every `shot NAME` line: OUT/NAME.png. A tour is a quenvar-script
// script (tools/script/README.md: the scripted clock, random source and host answers make
// every picture the same on every run) with `shot` lines added; each tour runs from a fresh
// start with its own data folder. The runner's trace goes to standard output.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BuildDefaults.h"
#include "Runner.h"
#include "ScriptParser.h"
#include "engine/platform/Backend.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/runtime/ScreenCapture.h"
#include "game/app/DesignSize.h"

namespace {

struct Step {
    std::vector<qvscript::Command> commands;  // run first
    std::string shot;                         // then captured under this name ("" at the end)
};

struct Tour {
    std::string path;
    std::vector<Step> steps;
};

struct Invocation {
    std::string assets = qvscript::defaults::assetsDir();
    std::string out;
    std::vector<std::string> tourFiles;
    std::vector<Tour> tours;
    int exitCode = 0;
};

[[noreturn]] void usage(const std::string& message) {
    std::fprintf(stderr, "quenvar-screenshots: %s\nusage: quenvar-screenshots [--assets DIR] --out DIR TOUR...\n",
                 message.c_str());
    std::exit(2);
}

// A shot name becomes a file name: letters, digits, '-' and '_' only.
bool validShotName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

// "@OUT@" in a tour line stands for the output folder (a tour has the game's shared picture
// written there by answering the album folder with it).
std::string withOutFolder(std::string line, const std::string& out) {
    const std::string mark = "@OUT@";
    for (size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at + out.size()))
        line.replace(at, mark.size(), out);
    return line;
}

bool readTour(const std::string& path, const std::string& out, Tour& tour, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    tour.path = path;
    tour.steps.emplace_back();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = withOutFolder(line, out);
        if (line.rfind("shot ", 0) == 0) {
            std::string name = line.substr(5);
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
            if (!validShotName(name)) {
                error = path + ":" + std::to_string(number) + ": bad shot name";
                return false;
            }
            tour.steps.back().shot = name;
            tour.steps.emplace_back();
            continue;
        }
        std::optional<qvscript::Command> cmd;
        qvscript::ParseError parseError;
        if (!qvscript::parseLine(line, number, cmd, parseError)) {
            error = path + ":" + std::to_string(parseError.line) + ": " + parseError.message;
            return false;
        }
        if (cmd) tour.steps.back().commands.push_back(*cmd);
    }
    return true;
}

qvscript::Command oneFrame() {
    qvscript::Command c;
    c.op = qvscript::Op::Advance;
    c.number = 1;
    return c;
}

int playTour(const Invocation& inv, const Tour& tour, eng::sdl::SdlBackend& sdl) {
    qvscript::RunOptions options;
    options.assetsDir = inv.assets;
    options.hostJar = qvscript::defaults::hostJar();
    options.hostSource = qvscript::defaults::hostSource();
    options.coreLibrary = qvscript::defaults::coreLibrary();
    qvscript::Runner runner(options);
    std::string error;
    if (!runner.prepare(error)) {
        std::fprintf(stderr, "quenvar-screenshots: %s\n", error.c_str());
        runner.finish();
        return 2;
    }
    (void)sdl;
    int code = 0;
    for (const Step& step : tour.steps) {
        qvscript::ParseError failure;
        if (!runner.run(step.commands, failure)) {
            std::fprintf(stderr, "quenvar-screenshots: %s:%d: %s\n", tour.path.c_str(), failure.line,
                         failure.message.c_str());
            code = 1;
            break;
        }
        if (step.shot.empty()) continue;
        const std::string file = inv.out + "/" + step.shot + ".png";
        bool written = false;
        eng::captureScreen([&](bool ok, const std::string&) { written = ok; }, file);
        runner.run({oneFrame()}, failure);  // the capture is taken after the next frame is drawn
        if (!written) {
            std::fprintf(stderr, "quenvar-screenshots: could not write %s\n", file.c_str());
            code = 1;
            break;
        }
        std::fprintf(stderr, "quenvar-screenshots: %s\n", file.c_str());
    }
    runner.finish();
    return code;
}

void* run(void* arg) {
    auto* inv = static_cast<Invocation*>(arg);
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    eng::sdl::WindowOptions window;
    window.design = eng::Size(kDesignWidth, kDesignHeight);
    window.decodeAhead = false;  // frames are stepped by hand: nothing to decode ahead for
    eng::sdl::SdlBackend sdl(window);
    if (!sdl.ok()) {
        std::fprintf(stderr, "quenvar-screenshots: %s\n", sdl.error().c_str());
        inv->exitCode = 2;
        return nullptr;
    }
    eng::setBackend(&sdl);
    // One tour per process run is what the runner is made for (its seams and singletons live
    // for the process): further tours are run by further invocations.
    inv->exitCode = playTour(*inv, inv->tours.front(), sdl);
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    Invocation inv;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--assets" || a == "--out") {
            if (i + 1 >= argc) usage("missing folder after " + a);
            (a == "--assets" ? inv.assets : inv.out) = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            usage("unknown option " + a);
        } else {
            inv.tourFiles.push_back(a);
        }
    }
    if (inv.out.empty()) usage("no --out folder");
    for (const std::string& file : inv.tourFiles) {
        Tour tour;
        std::string error;
        if (!readTour(file, inv.out, tour, error)) usage(error);
        inv.tours.push_back(std::move(tour));
    }
    if (inv.tours.size() != 1) usage("give exactly one tour");
    std::error_code ec;
    std::filesystem::create_directories(inv.out, ec);
    if (ec) usage("cannot create " + inv.out);
    // The game runs on a thread with a roomy stack, as under quenvar-script.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, size_t(16) << 20);
    pthread_t thread;
    if (pthread_create(&thread, &attr, run, &inv) != 0) usage("cannot start the game thread");
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(inv.exitCode);
}
