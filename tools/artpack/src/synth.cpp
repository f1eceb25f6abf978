// Sound effect voices built from decaying sines and a little filtered noise.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace artpack {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Small deterministic generator so the pack is the same on every build.
struct Noise {
    uint32_t state = 0x9e3779b9u;
    double next() {  // -1 .. 1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 2147483648.0 - 1.0;
    }
};

using Buffer = std::vector<double>;

// A bell-like tone: a sine with two softer partials, exponential decay.
void tone(Buffer& b, double start, double freq, double length, double gain, double decay) {
    size_t s0 = size_t(start * kSampleRate);
    size_t n = size_t(length * kSampleRate);
    for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
        double t = double(i) / kSampleRate;
        double env = std::exp(-t * decay) * std::min(1.0, t / 0.004);
        double v = std::sin(2 * kPi * freq * t) + 0.35 * std::sin(2 * kPi * freq * 2.0 * t) +
                   0.12 * std::sin(2 * kPi * freq * 3.0 * t);
        b[s0 + i] += gain * env * v;
    }
}

// A metallic coin ting: inharmonic partials that die away fast.
void ting(Buffer& b, double start, double pitch, double gain) {
    static const double partials[] = {1.0, 1.58, 2.21, 2.94};
    size_t s0 = size_t(start * kSampleRate);
    for (size_t i = 0; i < size_t(0.18 * kSampleRate) && s0 + i < b.size(); ++i) {
        double t = double(i) / kSampleRate;
        double v = 0;
        for (int k = 0; k < 4; ++k) {
            v += std::sin(2 * kPi * pitch * partials[k] * t) * std::exp(-t * (25 + 12 * k)) / (k + 1);
        }
        b[s0 + i] += gain * v * std::min(1.0, t / 0.001);
    }
}

void clickVoice(Buffer& b) {
    Noise n;
    double lp = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kSampleRate;
        lp += 0.25 * (n.next() - lp);  // soften the noise
        b[i] = (0.5 * lp + std::sin(2 * kPi * 1800 * t)) * std::exp(-t * 140);
    }
}

void thumpVoice(Buffer& b) {
    double phase = 0;
    Noise n;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kSampleRate;
        double freq = 70 + 90 * std::exp(-t * 30);  // a short downward sweep
        phase += 2 * kPi * freq / kSampleRate;
        b[i] = std::sin(phase) * std::exp(-t * 22) + 0.15 * n.next() * std::exp(-t * 200);
    }
}

void chimeVoice(Buffer& b) {
    double len = b.size() / double(kSampleRate);
    tone(b, 0.0, 1318.5, len, 0.6, 9);          // E6
    tone(b, len * 0.35, 1975.5, len, 0.5, 9);   // B6
}

void bellVoice(Buffer& b) {
    double len = b.size() / double(kSampleRate);
    tone(b, 0.0, 1046.5, len, 0.6, 7);          // C6
    tone(b, len * 0.3, 1568.0, len, 0.45, 7);   // G6
}

void coinsVoice(Buffer& b) {
    Noise n;
    double len = b.size() / double(kSampleRate);
    int count = int(len * 28);
    for (int i = 0; i < count; ++i) {
        double start = (n.next() * 0.5 + 0.5) * (len - 0.15);
        double pitch = 2400 + 900 * n.next();
        ting(b, std::max(0.0, start), pitch, 0.25 + 0.1 * n.next());
    }
}

void arpeggioVoice(Buffer& b) {
    static const double notes[] = {523.25, 659.25, 783.99, 1046.5};  // C5 E5 G5 C6
    double len = b.size() / double(kSampleRate);
    double step = len / 5;
    for (int i = 0; i < 4; ++i) tone(b, i * step, notes[i], len, 0.45, 6);
}

void fanfareVoice(Buffer& b) {
    static const double notes[] = {392.0, 523.25, 659.25, 783.99, 1046.5};  // G4 C5 E5 G5 C6
    double len = b.size() / double(kSampleRate);
    double step = len / 8;
    for (int i = 0; i < 5; ++i) tone(b, i * step, notes[i], len, 0.4, 4);
    // The final chord rings on.
    tone(b, 5 * step, 523.25, len, 0.25, 2.5);
    tone(b, 5 * step, 659.25, len, 0.25, 2.5);
    tone(b, 5 * step, 1046.5, len, 0.3, 2.5);
    Noise n;
    for (int i = 0; i < 10; ++i) ting(b, 5 * step + (n.next() * 0.5 + 0.5) * 2 * step, 3000 + 600 * n.next(), 0.12);
}

// The reel spin: a soft ticking over a low hum, gently rising.
void spinVoice(Buffer& b) {
    double len = b.size() / double(kSampleRate);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kSampleRate;
        b[i] = 0.18 * std::sin(2 * kPi * (110 + 20 * t / len) * t) +
               0.08 * std::sin(2 * kPi * 220 * t);
    }
    for (double t = 0; t < len - 0.05; t += 0.075) {
        ting(b, t, 1500 + 200 * std::sin(t * 3), 0.12);
    }
}

}  // namespace

bool synthesize(const std::string& voice, double seconds, std::vector<int16_t>& out) {
    static const std::map<std::string, std::function<void(Buffer&)>> voices = {
        {"click", clickVoice}, {"thump", thumpVoice},       {"chime", chimeVoice},
        {"bell", bellVoice},   {"coins", coinsVoice},       {"arpeggio", arpeggioVoice},
        {"fanfare", fanfareVoice}, {"spin", spinVoice},
    };
    auto it = voices.find(voice);
    if (it == voices.end()) return false;
    Buffer b(size_t(std::llround(seconds * kSampleRate)), 0.0);
    it->second(b);
    // Soft edges (no clicks at start or end) and a modest peak level.
    size_t fadeIn = std::min(b.size() / 4, size_t(0.002 * kSampleRate));
    size_t fadeOut = std::min(b.size() / 3, size_t(0.015 * kSampleRate));
    for (size_t i = 0; i < fadeIn; ++i) b[i] *= double(i) / fadeIn;
    for (size_t i = 0; i < fadeOut; ++i) b[b.size() - 1 - i] *= double(i) / fadeOut;
    double peak = 1e-9;
    for (double v : b) peak = std::max(peak, std::fabs(v));
    double gain = 0.45 / peak;
    out.resize(b.size());
    for (size_t i = 0; i < b.size(); ++i) out[i] = int16_t(std::lround(b[i] * gain * 32767));
    return true;
}

}  // namespace artpack
