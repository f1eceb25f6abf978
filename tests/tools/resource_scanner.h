// Finds the resource names the game's sources spell out (string literals ending in a picture,
// sound or font extension, printf patterns included) and checks them against the art pack.
#pragma once

#include <string>
#include <vector>

namespace artpack_test {

// Every string literal of C++ source text, comments skipped, escapes decoded, and adjacent
// literals ("sfx/" "a.wav") joined.
std::vector<std::string> stringLiterals(const std::string& source);

// True for literals naming a resource: ending in .png .jpg .wav .mp3 .ogg .fnt .ttf .plist.
bool isResourceName(const std::string& literal);

// True when the literal (a plain name or a printf pattern such as "item%d%d.png") names at
// least one of `packNames`, either exactly or as the tail after a folder prefix the game joins
// in front of it (e.g. "bg.png" with the prefix "leaderboard/").
bool matchesPack(const std::string& literal, const std::vector<std::string>& packNames);

struct Missing {
    std::string file;     // source file, relative to the scanned folder
    std::string literal;
};

// Scans every *.cpp and *.h under `folder` (a missing folder has nothing to scan) and returns
// the resource literals that no pack name matches, skipping those ending in an ignored suffix.
std::vector<Missing> missingResources(const std::string& folder, const std::vector<std::string>& packNames,
                                      const std::vector<std::string>& ignored);

}  // namespace artpack_test
