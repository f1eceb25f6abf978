// File writers of the pack: RGBA PNG, baseline JPEG, 16-bit PCM WAV and MP3 (LAME).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace artpack {

bool writePng(const std::string& path, const Canvas& canvas);
// JPEG has no alpha: the canvas is written over black.
bool writeJpeg(const std::string& path, const Canvas& canvas, int quality = 90);
bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);
bool writeMp3(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);
// Creates the folders leading to a file path.
bool makeParentDirs(const std::string& path);

}  // namespace artpack
