/*
 * Builds two looping clips out of sine waves and noise, with no sound assets to load. Tune adds
 * bells and pads into one buffer sized for the whole piece, and Steps writes two noise bursts into
 * a buffer one walking cycle long. The helpers add to what is already in the buffer, so notes may
 * overlap, and Normalise has to run last, once the loudest sum is known. SharedVillageSounds makes
 * both clips on its first call and hands out the same pair afterwards.
 */
#include "content/VillageSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content {

namespace {

constexpr double kRate = engine::AudioClip::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

// Equal temperament around note 69 at 440 Hz; twelve notes up doubles the pitch, so 81 gives 880
// Hz.
double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A struck bell: a few inharmonic partials, each dying away at its own pace.
void AddBell(std::vector<float>& s, double start, double hz, double amplitude) {
    // Each row holds a multiple of the note's frequency, a share of its amplitude and a decay rate
    // per second. The first partial is down to exp(-2.2), about 0.11, after one second.
    static constexpr double kPartials[][3] = {
        {1.0, 1.0, 2.2}, {2.76, 0.45, 4.0}, {5.4, 0.2, 7.0}, {0.5, 0.25, 1.6}};
    const size_t first = static_cast<size_t>(start * kRate);
    // The inner min keeps the unsigned subtraction from wrapping when a note starts past the end;
    // count is then 0 and nothing is written.
    const size_t count =
        std::min(s.size() - std::min(s.size(), first), static_cast<size_t>(2.5 * kRate));
    for (const auto& p : kPartials) {
        const double step = kTwoPi * hz * p[0] / kRate;
        const double fall = std::exp(-p[2] / kRate);
        double level = amplitude * p[1];
        for (size_t i = 0; i < count; ++i) {
            const double attack = std::min(1.0, static_cast<double>(i) / (0.002 * kRate));
            // The 10 ms fade is measured from count, so a bell cut short by the end of the buffer
            // still ends near zero and doesn't click when the clip loops.
            const double release = std::min(1.0, static_cast<double>(count - i) / (0.01 * kRate));
            s[first + i] += static_cast<float>(std::sin(step * static_cast<double>(i)) * level *
                                               attack * release);
            // Multiplying by a fixed factor per sample gives the exponential decay without calling
            // exp in the loop.
            level *= fall;
        }
    }
}

// A held chord tone that swells in and out: the bed under the bells.
void AddPad(std::vector<float>& s, double start, double length, double hz, double amplitude) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count =
        std::min(s.size() - std::min(s.size(), first), static_cast<size_t>(length * kRate));
    const double step = kTwoPi * hz / kRate;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        // Squared below, this starts at zero and returns almost to zero, so the pads of
        // neighbouring bars meet without a click.
        const double swell = std::sin(3.14159265 * t);
        const double x = step * static_cast<double>(i);
        s[first + i] += static_cast<float>(amplitude * swell * swell *
                                           (std::sin(x) + 0.3 * std::sin(2.0 * x + 0.5)));
    }
}

void Normalise(std::vector<float>& s, float peak) {
    float most = 0.f;
    for (float v : s)
        most = std::max(most, std::fabs(v));
    // A silent or empty buffer is left alone, which avoids dividing by zero.
    if (most > 0.f) {
        for (float& v : s)
            v *= peak / most;
    }
}

std::shared_ptr<const engine::AudioClip> Tune() {
    // Three beats a bar; -1 rests. The melody walks up and settles, twice, the second time a
    // step higher before it comes home.
    constexpr double kBeat = 0.42;
    static constexpr int kMelody[16][3] = {{72, -1, 76}, {79, -1, 76}, {77, 76, 74}, {72, -1, -1},
                                           {69, -1, 72}, {76, -1, 74}, {72, 71, 72}, {74, -1, -1},
                                           {72, -1, 76}, {79, -1, 81}, {84, 83, 81}, {79, -1, -1},
                                           {77, -1, 76}, {74, -1, 79}, {76, 74, 71}, {72, -1, -1}};
    static constexpr int kChords[16][3] = {{48, 55, 64}, {48, 55, 64}, {53, 57, 65}, {48, 55, 64},
                                           {45, 52, 60}, {45, 52, 60}, {50, 57, 65}, {43, 50, 59},
                                           {48, 55, 64}, {48, 55, 64}, {53, 57, 65}, {52, 55, 64},
                                           {50, 57, 65}, {43, 50, 59}, {43, 50, 59}, {48, 55, 64}};
    // 48 beats of 0.42 s make 20.16 s. The last bar starts at 18.9 s, so its bells get 1.26 s of
    // their 2.5 s.
    std::vector<float> s(static_cast<size_t>(16 * 3 * kBeat * kRate), 0.f);
    for (int bar = 0; bar < 16; ++bar) {
        const double at = bar * 3 * kBeat;
        for (int beat = 0; beat < 3; ++beat) {
            // A rest only skips a strike; earlier bells go on ringing through it.
            if (kMelody[bar][beat] >= 0)
                AddBell(s, at + beat * kBeat, NoteHz(kMelody[bar][beat]), 0.3);
        }
        for (int note : kChords[bar])
            AddPad(s, at, 3 * kBeat, NoteHz(note), 0.05);
        // A soft low bell on the downbeat keeps the waltz turning.
        AddBell(s, at, NoteHz(kChords[bar][0] - 12), 0.12);
    }
    Normalise(s, 0.6f);
    return std::make_shared<engine::AudioClip>("village music", std::move(s));
}

std::shared_ptr<const engine::AudioClip> Steps() {
    // Filtered noise bursts with a quick fall: packed snow under a boot, twice per cycle.
    constexpr double kCycle = 0.62;
    std::vector<float> s(static_cast<size_t>(kCycle * kRate), 0.f);
    // The fixed seed makes the clip the same on every launch. It carries on from the first step
    // into the second, so the two differ in grain.
    uint64_t seed = 0x5eed5u;
    for (int step = 0; step < 2; ++step) {
        // The steps start at 0 and 0.31 s and last 0.16 s each, leaving silence after both,
        // including before the loop point.
        const size_t first = static_cast<size_t>(step * kCycle / 2 * kRate);
        const size_t count = static_cast<size_t>(0.16 * kRate);
        double smooth = 0.0;
        for (size_t i = 0; i < count && first + i < s.size(); ++i) {
            // Unsigned overflow wraps by definition, and the generator relies on it. The top 24
            // bits are then scaled to the range from -1 up to, but not including, 1.
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            const double noise =
                static_cast<double>(seed >> 40) / static_cast<double>(1ull << 24) * 2.0 - 1.0;
            // A one-pole low-pass: each sample moves 35% of the way to the new noise value, which
            // dulls the hiss.
            smooth += (noise - smooth) * 0.35;
            const double t = static_cast<double>(i) / kRate;
            const double crunch = 0.6 + 0.4 * std::sin(t * 190.0);
            s[first + i] += static_cast<float>(smooth * crunch * std::exp(-t * 26.0) *
                                               std::min(1.0, t / 0.004));
        }
    }
    Normalise(s, 0.45f);
    return std::make_shared<engine::AudioClip>("snow steps", std::move(s));
}

}  // namespace

// The function-local static is initialised once, even with concurrent callers, so the first call
// bears the whole cost of synthesis.
const VillageSounds& SharedVillageSounds() {
    static const VillageSounds sounds{Tune(), Steps()};
    return sounds;
}

}  // namespace content
