// FluidSynth rendering: one synthesiser per sound, no audio driver, stepped block by block
// between the score's note events.
#include "synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace artpack {

namespace {

// Turns a score's notes into on and off events sorted by sample position, then lets FluidSynth
// fill an interleaved stereo buffer in blocks that stop at each event. A second pass mixes to
// mono, fades the tail and measures the peak; a third scales to the final level. A SoundFont that
// fails to load leaves the output vector untouched.
struct Event {
    size_t at;  // sample
    bool on;
    int channel, pitch, velocity;
};

// FluidSynth's log goes to our error text, not to the terminal.
void quietLog(int, const char*, void*) {}

}  // namespace

bool renderScore(const Score& score, double seconds, const std::string& soundFont, std::vector<int16_t>& out,
                 std::string& error) {
    // Log handlers are process-wide, so they are installed once even if several threads render
    // first.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, quietLog, nullptr);
    });
    const size_t total = size_t(std::llround(seconds * kSampleRate));
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kSampleRate);
    fluid_settings_setnum(settings, "synth.gain", 0.4);
    fluid_settings_setint(settings, "synth.reverb.active", 1);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    bool ok = synth && fluid_synth_sfload(synth, soundFont.c_str(), 1) != FLUID_FAILED;
    if (!ok) {
        error = "cannot load the SoundFont " + soundFont;
    } else {
        for (auto [channel, program] : score.programs) fluid_synth_program_change(synth, channel, program);
        std::vector<Event> events;
        for (const ScoreNote& n : score.notes) {
            size_t on = size_t(n.start * kSampleRate), off = size_t((n.start + n.length) * kSampleRate);
            events.push_back({on, true, n.channel, n.pitch, n.velocity});
            // At least one sample separates on from off; otherwise the sort would put a
            // zero-length note's off first and leave it sounding.
            events.push_back({std::max(off, on + 1), false, n.channel, n.pitch, 0});
        }
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.at != b.at ? a.at < b.at : (!a.on && b.on);  // a note ends before the next one starts
        });
        std::vector<int16_t> stereo(total * 2, 0);
        size_t done = 0, next = 0;
        while (done < total) {
            while (next < events.size() && events[next].at <= done) {
                const Event& e = events[next++];
                if (e.on) fluid_synth_noteon(synth, e.channel, e.pitch, e.velocity);
                else fluid_synth_noteoff(synth, e.channel, e.pitch);
            }
            size_t until = next < events.size() ? std::min(total, events[next].at) : total;
            // Every event due by now has been sent, so the block runs to the next one, capped at
            // 4096. With an event at sample 5000 the blocks are 4096, then 904.
            size_t block = std::min<size_t>(std::max<size_t>(until - done, 1), 4096);
            fluid_synth_write_s16(synth, int(block), stereo.data(), int(done * 2), 2, stereo.data(), int(done * 2 + 1), 2);
            done += block;
        }
        // Mixed to mono and brought to one peak level, so that every effect sits at the same
        // loudness under the game's effects volume.
        std::vector<double> mono(total);
        // Starting at 1 keeps a silent score from dividing by zero below.
        double peak = 1;
        const size_t fade = std::min(total / 3, size_t(0.02 * kSampleRate));
        for (size_t i = 0; i < total; ++i) {
            double v = (double(stereo[i * 2]) + stereo[i * 2 + 1]) / 2;
            // With a fade of 882 samples the factor falls from 882/883 to 1/883.
            if (i + fade >= total) v *= double(total - i) / double(fade + 1);
            mono[i] = v;
            peak = std::max(peak, std::fabs(v));
        }
        // At gain 1 the peak lands on 70% of full scale, about 22937. Gains above roughly 1.43
        // reach the clamp.
        const double level = 0.7 * 32767 / peak * score.gain;
        out.resize(total);
        for (size_t i = 0; i < total; ++i) out[i] = int16_t(std::clamp(mono[i] * level, -32767.0, 32767.0));
    }
    // The synthesiser uses the settings, so it goes first.
    if (synth) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return ok;
}

}  // namespace artpack
