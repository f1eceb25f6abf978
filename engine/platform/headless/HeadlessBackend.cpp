// The headless backend: picture sizes from file headers, no pixels, a blank PNG on capture.
#include "engine/platform/headless/HeadlessBackend.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/base/Log.h"

namespace eng {
namespace {

// Gets picture sizes from header bytes alone and writes an opaque black PNG when a frame is
// captured. loadPicture tries the PNG header first, then walks JPEG markers, and leaves the handle
// null either way. Drawing only updates counters, which beginFrame clears, so the quad count runs
// from the latest beginFrame. captureFrame needs a design size of at least 1 by 1 set beforehand,
// and builds the whole file in memory before opening the target.
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// JPEG: walk the markers to the first start-of-frame, which holds height and width.
bool readJpegSize(std::ifstream& in, Size& size) {
    // Steps over the two start-of-image bytes, which loadPicture has already checked.
    in.seekg(2);
    unsigned char m[9];
    while (in.read(reinterpret_cast<char*>(m), 4)) {
        if (m[0] != 0xff) return false;
        unsigned marker = m[1];
        unsigned length = (unsigned(m[2]) << 8) | m[3];
        // C4, C8 and CC lie inside the start-of-frame range but do not begin a frame, so they are
        // skipped like other segments.
        bool sof = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (sof) {
            if (!in.read(reinterpret_cast<char*>(m), 5)) return false;
            // The five bytes are precision, height, then width, high byte first: 01 E0 02 80 after
            // the precision gives 640 wide and 480 high.
            size = Size(float((unsigned(m[3]) << 8) | m[4]), float((unsigned(m[1]) << 8) | m[2]));
            return true;
        }
        if (length < 2) return false;
        // The segment length includes its own two bytes, already read, so a length of 16 leaves 14
        // to skip. A value below 2 would wrap around in this unsigned subtraction.
        in.seekg(length - 2, std::ios::cur);
    }
    return false;
}

void putBe32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    putBe32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length field, so start is taken after
    // the length is written.
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    putBe32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool readPngSize(const std::string& path, Size& size) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24];
    // These 24 bytes reach just past the width and height: 8 of signature, 4 of chunk length, 4 of
    // type, then 4 for each dimension. A shorter file gives false.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::equal(kSignature, kSignature + 8, h) && std::equal(h + 12, h + 16, "IHDR")) {
        size = Size(float(be32(h + 16)), float(be32(h + 20)));
        return true;
    }
    return false;
}

bool HeadlessBackend::loadPicture(const std::string& fullPath, Size& pixelSize, void*& handle) {
    handle = nullptr;
    if (readPngSize(fullPath, pixelSize)) return true;
    std::ifstream in(fullPath, std::ios::binary);
    unsigned char soi[2];
    if (in.read(reinterpret_cast<char*>(soi), 2) && soi[0] == 0xff && soi[1] == 0xd8)
        return readJpegSize(in, pixelSize);
    return false;
}

void HeadlessBackend::releasePicture(void* handle) { (void)handle; }

void HeadlessBackend::beginFrame() {
    quads_ = 0;
    clipDepth_ = 0;
}

void HeadlessBackend::drawQuad(const Quad& quad) {
    (void)quad;
    ++quads_;
}

void HeadlessBackend::pushClip(const Rect& worldRect) {
    (void)worldRect;
    ++clipDepth_;
}

void HeadlessBackend::popClip() {
    // An unmatched pop leaves the depth at zero.
    if (clipDepth_ > 0) --clipDepth_;
}

bool HeadlessBackend::captureFrame(const std::string& path) {
    // Written as a negation so that a NaN dimension, which fails every comparison, is turned away
    // too.
    if (!(design_.width >= 1 && design_.height >= 1)) {
        log("headless: no design size to capture a frame of");
        return false;
    }
    const auto w = static_cast<uint32_t>(design_.width);
    const auto h = static_cast<uint32_t>(design_.height);
    // Opaque black RGBA rows, each led by filter byte 0.
    size_t stride = size_t(w) * 4 + 1;
    std::vector<unsigned char> raw(stride * h, 0);
    // Sets only the alpha bytes: for a picture 2 wide the stride is 9, and row 0 gets 255 at
    // offsets 4 and 8.
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x) raw[y * stride + 1 + x * 4 + 3] = 255;
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
        return false;
    // compress2 has replaced the worst-case bound in packedSize with the real length, and only
    // that much belongs in the IDAT chunk.
    packed.resize(packedSize);

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> ihdr;
    putBe32(ihdr, w);
    putBe32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter set, no interlace
    putChunk(png, "IHDR", ihdr);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first in the condition so the file is closed even after a short write, and a
    // failed final flush also counts as failure.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace eng
