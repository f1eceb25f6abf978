// File writers: libpng, libjpeg, a plain RIFF header, and libmp3lame.
#include "writers.h"

#include <cstdio>
#include <filesystem>
#include <lame/lame.h>
#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace artpack {

// Writes pictures and sound samples to disk, one function per format, with failure reported as
// false. The picture writers open the target first and stream rows into it, so an existing file is
// emptied at once; the sound writers build the whole file in memory and open the target last. None
// of the writers creates directories, so makeParentDirs has to run first for a new folder. Success
// includes the result of fclose, since buffered data may only reach the disk there.
bool makeParentDirs(const std::string& path) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Only the error code counts: create_directories also returns false when the directory already
    // exists.
    return !ec;
}

bool writePng(const std::string& path, const Canvas& canvas) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so it has to be set before the calls
    // that follow. Failed allocation and later write errors share this cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // Flat placeholder art compresses well even at a fast level; the build runs this often.
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, canvas.width(), canvas.height(), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const uint8_t* data = canvas.pixels().data();
    for (int y = 0; y < canvas.height(); ++y) {
        png_write_row(png, const_cast<png_bytep>(data + size_t(y) * canvas.width() * 4));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool writeJpeg(const std::string& path, const Canvas& canvas, int quality) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(canvas.width());
    cinfo.image_height = JDIMENSION(canvas.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality comes after, or
    // the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(canvas.width()) * 3);
    const uint8_t* data = canvas.pixels().data();
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = data + size_t(cinfo.next_scanline) * canvas.width() * 4;
        for (int x = 0; x < canvas.width(); ++x) {
            unsigned a = src[x * 4 + 3];
            // JPEG has no alpha, so colours are blended onto black: 200 at alpha 128 becomes 100,
            // and fully transparent pixels turn black.
            for (int k = 0; k < 3; ++k) row[x * 3 + k] = uint8_t(src[x * 4 + k] * a / 255);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

namespace {

// Lowest byte first, as RIFF requires: 44100 (0xAC44) is stored as 44 AC 00 00.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

}  // namespace

bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate) {
    std::vector<uint8_t> b;
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes of the 44-byte header. For 44100 samples the
    // data is 88200 bytes, this field 88236 and the file 88244.
    put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, uint32_t(sampleRate));
    put32(b, uint32_t(sampleRate * 2));
    put16(b, 2);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataBytes);
    for (int16_t s : samples) put16(b, uint16_t(s));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose stands first so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

bool writeMp3(const std::string& path, const std::vector<int16_t>& samples, int sampleRate) {
    lame_global_flags* gf = lame_init();
    if (!gf) return false;
    lame_set_in_samplerate(gf, sampleRate);
    lame_set_out_samplerate(gf, sampleRate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, 96);
    lame_set_quality(gf, 5);
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return false;
    }
    // LAME's worst case is 1.25 bytes per sample plus 7200, with another 7200 for the flush: 44100
    // samples reserve 69525 bytes.
    std::vector<unsigned char> out(samples.size() * 5 / 4 + 7200 + 7200);
    std::vector<int16_t> pcm = samples;  // lame takes a non-const buffer
    int n = lame_encode_buffer(gf, pcm.data(), nullptr, int(pcm.size()), out.data(), int(out.size()));
    int total = n < 0 ? -1 : n;
    if (total >= 0) {
        // The encoder holds back samples until flushed; the last frames go right behind the bytes
        // already written. A negative count from either call is an error.
        int m = lame_encode_flush(gf, out.data() + total, int(out.size()) - total);
        total = m < 0 ? -1 : total + m;
    }
    lame_close(gf);
    // Checked before opening, so a failed encode leaves an existing file as it was.
    if (total < 0) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, size_t(total), f) == size_t(total);
    return std::fclose(f) == 0 && ok;
}

}  // namespace artpack
