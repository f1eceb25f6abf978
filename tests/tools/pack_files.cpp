// Header parsing of the pack's pictures and sounds.
#include "pack_files.h"

#include <fstream>
#include <png.h>
#include <sstream>

namespace artpack_test {

namespace {

// Reads just enough of a picture or sound file to report its size or playing time, and decodes
// whole PNGs through libpng. The header parsers load bytes with readBytes and build integers from
// single bytes, so the machine's byte order does not matter. A file that cannot be opened gives an
// empty vector, which the parsers report as false. Results come back through reference parameters
// and count only when the return value is true.
std::vector<uint8_t> readBytes(const std::string& path, size_t limit = SIZE_MAX) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b;
    char c;
    while (b.size() < limit && in.get(c)) b.push_back(static_cast<uint8_t>(c));
    return b;
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t le32(const uint8_t* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[1] << 8 | p[0]); }

}  // namespace

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool pictureSize(const std::string& path, int& width, int& height) {
    // Only the first 64 KiB are loaded, so a JPEG whose start-of-frame lies beyond that returns
    // false.
    std::vector<uint8_t> b = readBytes(path, 1 << 16);
    static const uint8_t pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() >= 24 && std::equal(pngSig, pngSig + 8, b.begin()) && std::string(b.begin() + 12, b.begin() + 16) == "IHDR") {
        width = int(be32(&b[16]));
        height = int(be32(&b[20]));
        return true;
    }
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return false;
    // JPEG: walk the marker segments up to a start-of-frame.
    for (size_t i = 2; i + 9 < b.size();) {
        if (b[i] != 0xff) return false;
        uint8_t marker = b[i + 1];
        size_t len = size_t(b[i + 2]) << 8 | b[i + 3];
        if (marker >= 0xc0 && marker <= 0xc3) {
            height = b[i + 5] << 8 | b[i + 6];
            width = b[i + 7] << 8 | b[i + 8];
            return true;
        }
        // The stored length counts its own two bytes but not the marker's two: a segment of length
        // 16 moves i by 18.
        i += 2 + len;
    }
    return false;
}

bool readWav(const std::string& path, WavInfo& info) {
    std::vector<uint8_t> b = readBytes(path);
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        return false;
    }
    uint32_t dataBytes = 0;
    bool haveFormat = false, haveData = false;
    for (size_t i = 12; i + 8 <= b.size();) {
        std::string id(b.begin() + long(i), b.begin() + long(i) + 4);
        uint32_t len = le32(&b[i + 4]);
        if (id == "fmt " && i + 24 <= b.size()) {
            info.format = le16(&b[i + 8]);
            info.channels = le16(&b[i + 10]);
            info.sampleRate = int(le32(&b[i + 12]));
            info.bitsPerSample = le16(&b[i + 22]);
            haveFormat = true;
        } else if (id == "data") {
            dataBytes = len;
            // A data chunk that claims more bytes than the file holds leaves this false, and the
            // file is rejected.
            haveData = i + 8 + len <= b.size();
        }
        // RIFF chunks are padded to an even size that the length leaves out: a length of 5
        // advances 8 + 5 + 1 = 14 bytes.
        i += 8 + len + (len & 1);
    }
    if (!haveFormat || !haveData || info.channels <= 0 || info.sampleRate <= 0 || info.bitsPerSample <= 0) return false;
    // Bytes per sample frame, then frames per second: 176400 bytes of 16-bit stereo at 44100 Hz
    // give 176400 / 4 / 44100 = 1 second.
    info.seconds = double(dataBytes) / (info.channels * info.bitsPerSample / 8) / info.sampleRate;
    return true;
}

bool readMp3(const std::string& path, int& frames, double& seconds) {
    static const int bitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    std::vector<uint8_t> b = readBytes(path);
    frames = 0;
    seconds = 0;
    size_t i = 0;
    while (i + 4 <= b.size()) {
        // MPEG-1 layer III frames only: that is what the pack's encoder writes.
        if (b[i] != 0xff || (b[i + 1] & 0xfe) != 0xfa) return false;
        int bitrate = bitrates[b[i + 2] >> 4], rate = rates[(b[i + 2] >> 2) & 3], pad = (b[i + 2] >> 1) & 1;
        if (!bitrate || !rate) return false;
        // Integer division is intended by the format: 128 kbit/s at 44100 Hz gives 417 bytes, or
        // 418 with the padding bit set.
        i += size_t(144 * bitrate * 1000 / rate + pad);
        ++frames;
        seconds += 1152.0 / rate;
    }
    // The last frame must end exactly at the end of the file, so a cut frame or trailing tag
    // returns false, with the totals so far still in the outputs.
    return frames > 0 && i == b.size();
}

bool decodePng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    // The format has to be set before PNG_IMAGE_SIZE, which derives the buffer size from it.
    img.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) return false;
    width = int(img.width);
    height = int(img.height);
    return true;
}

}  // namespace artpack_test
