// The interpreter of a parsed script: sets up the run (data folder, seams, trace, art pack),
// starts the host when the first command needs it, executes each command against the real
// core, and ends the run.
//
// End of a script: the trace is detached first, then the settings store is flushed (its writes
// were traced when they happened), temporary folders are removed and the process ends without
// running the application's destructor: the run stops like an app whose process is ended after
// its last frame, so the saved state of `--data DIR` is what the game itself had saved.
#pragma once

#include <string>
#include <vector>

#include "DataDir.h"
#include "Script.h"
#include "ScriptParser.h"

class GameApp;

namespace qvscript {

struct RunOptions {
    std::string dataDir;   // "" = a fresh temporary folder
    std::string assetsDir;
    std::string hostJar;
    std::string hostSource;
    std::string coreLibrary;
    bool checkJni = false;
};

class Runner {
public:
    explicit Runner(RunOptions options) : options_(std::move(options)) {}

    bool prepare(std::string& error);
    // Executes the commands in order; false with the line and reason of the first that fails.
    bool run(const std::vector<Command>& commands, ParseError& error);
    void finish();

private:
    bool execute(const Command& cmd, std::string& error);
    bool ensureHost(std::string& error);
    bool needsHost(Op op) const;
    void advanceFrames(int64_t frames);
    void touch(Op op, double x, double y);

    RunOptions options_;
    DataDir data_;
    GameApp* app_ = nullptr;  // never destroyed: see the note on the end of a script
    bool hostReady_ = false;
    bool noJvm_ = false;
    bool launched_ = false;
    std::vector<std::string> omit_;
};

}  // namespace qvscript
