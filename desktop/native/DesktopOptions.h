// Options of one desktop run and where the player's data lives.
//
// Implements:
// - the launcher's arguments: --assets DIR (the art pack; default: the one this build made),
//   --data DIR (default: $XDG_DATA_HOME/quenvar or ~/.local/share/quenvar), --quit-after SECONDS
//   and --capture FILE [--capture-at SECONDS] (leave on its own after a while; capture the last
//   frame, or the one at that time), --size WxH
//   (the window's size at start), --record FILE (write the session as a script for
//   quenvar-script; also QUENVAR_RECORD), --seed N (the random source seeded; also
//   QUENVAR_RANDOM_SEED), --unpaced (frames as fast as they come: scripted checks),
//   --lockstep SOCKET (every frame one step of the time step, in lockstep with a scripted
//   player listening at that Unix socket: FrameGate.h);
// - the data folder set-up: created when missing; the settings store and the credential store
//   opened in it.
#pragma once

#include "app/DesignSize.h"
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenvar::desktop {

struct DesktopOptions {
    std::string assetsDir;
    std::string dataDir;
    double quitAfterSeconds = 0;
    std::string captureFile;
    double captureAtSeconds = 0;  // 0: capture the last frame
    int windowWidth = int(kDesignWidth);  // the window starts at the design size
    int windowHeight = int(kDesignHeight);
    std::string recordFile;
    std::optional<uint32_t> randomSeed;
    bool unpaced = false;
    std::string lockstepSocket;
};

// False (with a one-line reason in `error`) for an unknown or incomplete argument.
bool parseOptions(const std::vector<std::string>& args, DesktopOptions& options, std::string& error);
// $XDG_DATA_HOME/quenvar when that is an absolute path, else $HOME/.local/share/quenvar.
std::string defaultDataDir();
// Creates the folder and opens both stores in it; false with a reason otherwise.
bool openStores(const std::string& dataDir, std::string& error);

}  // namespace quenvar::desktop
