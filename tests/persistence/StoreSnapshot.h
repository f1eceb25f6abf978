// The settings store's whole contents as one line of text, so that the game under a kill test
// can tell the test what it held at the end of each frame, and the test can read a file the
// killed game left and compare: "key=Tvalue" entries in key order, separated by spaces, T the
// type letter of the file (i f d b s), numbers in their shortest exact form, bytes other than
// letters, digits and . - + written as %XX.
#pragma once

#include <map>
#include <string>

#include "engine/storage/SettingsStore.h"

namespace quenvar::test {

std::string snapshotOf(const eng::SettingsStore& store);
// The entries of a snapshot line: key -> value text (without its type letter).
std::map<std::string, std::string> snapshotFields(const std::string& line);

}  // namespace quenvar::test
