// What the game's harnesses share: the game set up once per process as the tests set it up
// (a silent log, a settings store in a fresh folder, the art pack when it is built, requests
// swallowed where the host would take them), and answers delivered as the host's answer
// callback delivers them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class LeaderboardScene;

namespace quenvar::fuzz {

void setUpGameOnce();
// A player with a device key and no account opens the leaderboard screen (on Submit) as the
// game opens it, and one frame runs; gives the screen's layer (null if it was not built).
LeaderboardScene* openLeaderboardAsGuest();
// The fuzzer's bytes as text.
inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }
// Posts "httpresponse" with the envelope of (command, data), as the answer callback does.
void postAnswer(const std::string& command, const std::string& data);
// Posts "httpresponse" with this payload text as it is.
void postPayload(const std::string& payload);
// Ends a run: the director's scenes go, the autorelease pool drains.
void endRun();

}  // namespace quenvar::fuzz
