// Cheap readers for the generated pack's files: picture sizes from PNG and JPEG headers, the
// WAV format block, MP3 frame walking, and full PNG decoding for colour checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artpack_test {

// Width and height from a PNG IHDR or a JPEG start-of-frame; false when unreadable.
bool pictureSize(const std::string& path, int& width, int& height);

struct WavInfo {
    int format = 0, channels = 0, sampleRate = 0, bitsPerSample = 0;
    double seconds = 0;
};
bool readWav(const std::string& path, WavInfo& info);

// Walks MPEG audio frames from the file start: their count and the playing time they hold.
bool readMp3(const std::string& path, int& frames, double& seconds);

// RGBA pixels of a PNG.
bool decodePng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

std::string readText(const std::string& path);

}  // namespace artpack_test
