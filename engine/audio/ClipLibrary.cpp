/*
 * Synthesises the standard sounds as float samples and keeps them in a list searched by name. Each
 * recipe starts from a silent buffer of the clip's full length, adds tones and noise bursts into
 * it, and hands it to Finish, which sets the level and wraps it as an immutable clip. Layers are
 * summed, so their amplitudes matter only relative to one another within a clip. The constructor
 * runs all the recipes at once; after that, lookups share the finished clips and Add can replace
 * them.
 */
#include "engine/audio/ClipLibrary.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/services/Log.h"
#include "engine/services/Random.h"

namespace engine {

namespace {

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

using Samples = std::vector<float>;

// The length chosen here is final: AddTone and AddNoise drop whatever would run past the end
// instead of growing the buffer.
Samples Silence(double seconds) {
    return Samples(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f);
}

// Equal temperament around note 69 at 440 Hz, where 12 steps double the frequency: 81 gives 880 Hz
// and 57 gives 220 Hz.
double NoteHz(double midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

enum class Wave { Sine, Triangle, Bright };

// Phase in cycles. Bright is a square wave cut to its first three harmonics: the buzz of a
// square without the aliasing whine a raw one would have at these pitches.
double Oscillate(Wave wave, double phase) {
    const double x = kTwoPi * phase;
    switch (wave) {
        case Wave::Sine:
            return std::sin(x);
        case Wave::Triangle: {
            // Only the fraction of the phase counts. The wave runs from -1 at p = 0 through 0 at
            // 0.25 to 1 at 0.5, then back down. Unlike the other two it starts away from zero,
            // which the attack ramp hides.
            const double p = phase - std::floor(phase);
            return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        }
        case Wave::Bright:
            return std::sin(x) + std::sin(3.0 * x) / 3.0 + std::sin(5.0 * x) / 5.0;
    }
    return 0.0;
}

struct Tone {
    double start = 0.0;
    double length = 0.1;
    double fromHz = 440.0;
    // Equal to fromHz when 0; the pitch glides exponentially between the two.
    double toHz = 0.0;
    Wave wave = Wave::Sine;
    double amplitude = 1.0;
    double attack = 0.003;
    // Exponential decay rate per second; 0 holds the level.
    double decay = 0.0;
};

// Every note ends on a short fade so no clip (and no loop point) clicks.
constexpr double kRelease = 0.008;

// Attack ramp, exponential decay and the closing fade, stepped sample by sample: the
// standard library's exp per sample would make start-up noticeably slower.
class Envelope {
  public:
    // fall_ is the decay for one sample: multiplied in kRate times it gives exp(-decay), the fall
    // over one second. A decay of 0 makes it exactly 1, so the level holds.
    Envelope(size_t count, double attack, double decay)
        : count_(count),
          attackSamples_(attack * kRate),
          fall_(std::exp(-decay / kRate)),
          releaseSamples_(kRelease * kRate) {}

    // Call once per sample, in order, and at most count_ times, since count_ - i_ is unsigned. The
    // ramp and the fade scale the copy e, while level_ carries only the decay; applying them to
    // level_ would compound them from sample to sample. The first value is 0 whenever there is an
    // attack.
    double Next() {
        double e = level_;
        if (attackSamples_ > 0.0 && i_ < attackSamples_)
            e *= i_ / attackSamples_;
        const double left = static_cast<double>(count_ - i_);
        if (left < releaseSamples_)
            e *= left / releaseSamples_;
        level_ *= fall_;
        ++i_;
        return e;
    }

  private:
    size_t count_;
    double attackSamples_;
    double fall_;
    double releaseSamples_;
    double level_ = 1.0;
    size_t i_ = 0;
};

// Mixes one note into the buffer on top of what is already there, so overlapping calls layer.
void AddTone(Samples& out, const Tone& tone) {
    const double toHz = tone.toHz > 0.0 ? tone.toHz : tone.fromHz;
    const auto first = static_cast<size_t>(std::lround(tone.start * kRate));
    const auto count = static_cast<size_t>(std::lround(tone.length * kRate));
    Envelope envelope(count, tone.attack, tone.decay);
    // The constant ratio that takes hz from fromHz to toHz in count steps. Equal times give equal
    // musical intervals: a glide from 160 to 45 Hz passes about 85 Hz halfway, not 102.5. Without
    // a glide the ratio is 1.
    const double glide = std::pow(toHz / tone.fromHz, 1.0 / static_cast<double>(count));
    double hz = tone.fromHz;
    double phase = 0.0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        out[first + i] +=
            static_cast<float>(tone.amplitude * Oscillate(tone.wave, phase) * envelope.Next());
        // Phase is accumulated from the current pitch instead of computed from time, so the
        // waveform stays continuous while hz glides. Dropping whole cycles keeps the number small
        // and its precision even over long notes.
        phase += hz / kRate;
        phase -= std::floor(phase);
        hz *= glide;
    }
}

struct Noise {
    double start = 0.0;
    double length = 0.1;
    double amplitude = 1.0;
    double attack = 0.001;
    double decay = 0.0;
    // One-pole low-pass coefficient in (0, 1]: 1 is white hiss, small values a dull rumble.
    double smoothing = 1.0;
    uint64_t seed = 1;
};

void AddNoise(Samples& out, const Noise& noise) {
    // Each burst has its own generator, so changing or reordering one burst leaves the samples of
    // the others as they were.
    Random random(noise.seed);
    const auto first = static_cast<size_t>(std::lround(noise.start * kRate));
    const auto count = static_cast<size_t>(std::lround(noise.length * kRate));
    Envelope envelope(count, noise.attack, noise.decay);
    double y = 0.0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        // Moves y part of the way to a new random value. With smoothing 1 it jumps there at once;
        // with 0.035 it keeps 96.5% of the old value, so fast changes are lost and the level drops
        // too.
        y += noise.smoothing * (random.Range(-1.0f, 1.0f) - y);
        out[first + i] += static_cast<float>(noise.amplitude * y * envelope.Next());
    }
}

// Scales the loudest sample to `peak`, so every clip leaves the same headroom.
std::shared_ptr<const AudioClip> Finish(std::string name, Samples samples, float peak) {
    float loudest = 0.0f;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    // A silent buffer is left alone, as the gain would divide by zero. Otherwise quiet clips are
    // raised as well as loud ones lowered: a loudest sample of 1.6 with peak 0.8 gives gain 0.5.
    // The clamp catches rounding just past the peak.
    if (loudest > 0.0f) {
        const float gain = peak / loudest;
        for (float& s : samples)
            s = std::clamp(s * gain, -peak, peak);
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

// Notes of a little tune played one after another; the last runs to the clip's end.
Samples Jingle(std::initializer_list<std::pair<double, double>> notes, Wave wave, double decay) {
    // The lengths are summed first because the buffer cannot grow once notes are being added.
    double total = 0.0;
    for (const auto& n : notes)
        total += n.second;
    Samples out = Silence(total);
    double at = 0.0;
    for (const auto& [note, length] : notes) {
        AddTone(out, {.start = at,
                      .length = length,
                      .fromHz = NoteHz(note),
                      .wave = wave,
                      .amplitude = 0.6,
                      .attack = 0.004,
                      .decay = decay});
        // A quiet sine an octave up (12 steps) brightens the note without being heard as a second
        // one.
        AddTone(out, {.start = at,
                      .length = length,
                      .fromHz = NoteHz(note + 12.0),
                      .wave = Wave::Sine,
                      .amplitude = 0.15,
                      .attack = 0.004,
                      .decay = decay});
        at += length;
    }
    return out;
}

std::shared_ptr<const AudioClip> Coin() {
    Samples s = Silence(0.34);
    AddTone(s, {.start = 0.0,
                .length = 0.08,
                .fromHz = NoteHz(83),
                .wave = Wave::Bright,
                .amplitude = 0.5,
                .decay = 6.0});
    // Starts where the first note ends, and 0.08 + 0.26 fills the 0.34 seconds exactly. Change
    // these lengths together, or the tail is cut off or silence is left.
    AddTone(s, {.start = 0.08,
                .length = 0.26,
                .fromHz = NoteHz(88),
                .wave = Wave::Bright,
                .amplitude = 0.5,
                .decay = 9.0});
    return Finish("coin", std::move(s), 0.8f);
}

std::shared_ptr<const AudioClip> Hit() {
    Samples s = Silence(0.2);
    // The falling sine gives the body of the thump; the shorter, faster-decaying noise below gives
    // only its impact.
    AddTone(s, {.length = 0.2, .fromHz = 160.0, .toHz = 45.0, .decay = 18.0});
    AddNoise(s, {.length = 0.12, .amplitude = 0.6, .decay = 40.0, .smoothing = 0.15, .seed = 11});
    return Finish("hit", std::move(s), 0.9f);
}

std::shared_ptr<const AudioClip> Shot() {
    Samples s = Silence(0.25);
    AddNoise(s, {.length = 0.25, .amplitude = 1.0, .decay = 24.0, .smoothing = 0.6, .seed = 23});
    AddTone(s, {.length = 0.12,
                .fromHz = 220.0,
                .toHz = 70.0,
                .wave = Wave::Triangle,
                .amplitude = 0.3,
                .decay = 30.0});
    return Finish("shot", std::move(s), 0.85f);
}

std::shared_ptr<const AudioClip> Explosion() {
    Samples s = Silence(1.5);
    AddNoise(s, {.length = 1.5,
                 .amplitude = 1.0,
                 .attack = 0.01,
                 .decay = 2.6,
                 .smoothing = 0.035,
                 .seed = 37});
    // A brighter crack over the rumble. Its 0.12 is less faint than it looks: for independent
    // random samples, smoothing 0.5 keeps about 58% of the noise's level, while the rumble's 0.035
    // keeps only about 13%.
    AddNoise(s, {.length = 0.2, .amplitude = 0.12, .decay = 22.0, .smoothing = 0.5, .seed = 41});
    AddTone(s, {.length = 1.2,
                .fromHz = 62.0,
                .toHz = 30.0,
                .amplitude = 0.35,
                .attack = 0.01,
                .decay = 3.0});
    return Finish("explosion", std::move(s), 0.95f);
}

std::shared_ptr<const AudioClip> Step() {
    Samples s = Silence(0.07);
    AddNoise(s, {.length = 0.07, .amplitude = 1.0, .decay = 60.0, .smoothing = 0.08, .seed = 53});
    AddTone(s, {.length = 0.06, .fromHz = 180.0, .toHz = 110.0, .amplitude = 0.3, .decay = 50.0});
    return Finish("step", std::move(s), 0.5f);
}

std::shared_ptr<const AudioClip> Click() {
    Samples s = Silence(0.04);
    // The attack is shorter than the default 0.003 because the decay is so steep: after 3 ms the
    // level is already down to about 72%, and a slower ramp would blunt the snap.
    AddTone(s,
            {.length = 0.04, .fromHz = 1800.0, .amplitude = 1.0, .attack = 0.0005, .decay = 110.0});
    AddNoise(s, {.length = 0.015, .amplitude = 0.3, .decay = 200.0, .smoothing = 0.7, .seed = 61});
    return Finish("click", std::move(s), 0.6f);
}

std::shared_ptr<const AudioClip> Pickup() {
    return Finish("pickup",
                  Jingle({{84, 0.06}, {88, 0.06}, {91, 0.06}, {96, 0.16}}, Wave::Triangle, 8.0),
                  0.8f);
}

std::shared_ptr<const AudioClip> Hurt() {
    Samples s = Silence(0.3);
    AddTone(s, {.length = 0.3,
                .fromHz = 440.0,
                .toHz = 200.0,
                .wave = Wave::Bright,
                .amplitude = 0.6,
                .decay = 6.0});
    AddNoise(s, {.length = 0.08, .amplitude = 0.25, .decay = 40.0, .smoothing = 0.3, .seed = 71});
    return Finish("hurt", std::move(s), 0.85f);
}

std::shared_ptr<const AudioClip> Win() {
    return Finish(
        "win", Jingle({{72, 0.12}, {76, 0.12}, {79, 0.12}, {84, 0.55}}, Wave::Bright, 3.0), 0.85f);
}

std::shared_ptr<const AudioClip> Lose() {
    return Finish("lose", Jingle({{67, 0.22}, {63, 0.22}, {60, 0.6}}, Wave::Triangle, 2.5), 0.85f);
}

// Sixteen seconds at 120 beats a minute: eight bars over C, G, A minor and F, twice round.
// Every note fades before the loop point, so the clip wraps without a click.
std::shared_ptr<const AudioClip> Music() {
    // Seconds per eighth note: 120 beats a minute is 0.5 seconds a beat, or two eighths.
    constexpr double kEighth = 0.25;
    // Both marks are negative so that they cannot collide with a note number and one test below
    // skips either.
    constexpr int kHold = -1;
    constexpr int kRest = -2;
    // Eight eighths a bar; kHold sustains the note before it.
    static constexpr int kLead[8][8] = {
        {76, kHold, 79, kHold, 84, kHold, 79, 76}, {74, kHold, 79, kHold, 83, kHold, 81, 79},
        {72, kHold, 76, kHold, 81, kHold, 79, 76}, {77, kHold, 76, kHold, 74, kHold, 72, kRest},
        {79, kHold, 76, 79, 84, kHold, 83, 81},    {79, kHold, 74, kHold, 71, kHold, 74, kRest},
        {76, kHold, 72, 76, 81, kHold, 79, 77},    {77, 76, 74, kHold, 72, kHold, kHold, kRest},
    };
    static constexpr int kRoots[8] = {48, 43, 45, 41, 48, 43, 45, 41};
    static constexpr int kChord[8][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65},
                                         {60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
    constexpr double kBar = 8 * kEighth;
    Samples s = Silence(8 * kBar);

    for (int bar = 0; bar < 8; ++bar) {
        const double barStart = bar * kBar;
        for (int i = 0; i < 8; ++i) {
            const int note = kLead[bar][i];
            // A hold was already counted into the length of the note before it, and a rest simply
            // leaves the melody silent.
            if (note < 0)
                continue;
            int length = 1;
            // Counts the holds that follow. The search stops at the bar's end, so a hold opening a
            // bar would be silent, not a tie. In the last bar, 72 with two holds gets length 3, or
            // 0.75 seconds.
            while (i + length < 8 && kLead[bar][i + length] == kHold)
                ++length;
            AddTone(s, {.start = barStart + i * kEighth,
                        .length = length * kEighth,
                        .fromHz = NoteHz(note),
                        .wave = Wave::Triangle,
                        .amplitude = 0.32,
                        .attack = 0.01,
                        .decay = 2.0});
            AddTone(s, {.start = barStart + i * kEighth,
                        .length = length * kEighth,
                        .fromHz = NoteHz(note + 12),
                        .amplitude = 0.05,
                        .attack = 0.01,
                        .decay = 3.0});
        }
        // Bass walks root, fifth, octave, fifth in eighths.
        static constexpr int kWalk[4] = {0, 7, 12, 7};
        for (int i = 0; i < 8; ++i) {
            // For the first bar, with root 48, this plays 48, 55, 60, 55 and then the same again.
            AddTone(s, {.start = barStart + i * kEighth,
                        .length = kEighth,
                        .fromHz = NoteHz(kRoots[bar] + kWalk[i % 4]),
                        .wave = Wave::Sine,
                        .amplitude = 0.3,
                        .attack = 0.006,
                        .decay = 4.0});
        }
        // The chord lasts the whole bar, with a slow attack and low amplitude that keep it behind
        // the melody.
        for (int note : kChord[bar]) {
            AddTone(s, {.start = barStart,
                        .length = kBar,
                        .fromHz = NoteHz(note),
                        .amplitude = 0.06,
                        .attack = 0.15,
                        .decay = 0.6});
        }
        for (int beat = 0; beat < 4; ++beat) {
            // Short ticks on the off-beats, at 0.25, 0.75, 1.25 and 1.75 seconds into the bar. The
            // seeds run from 100 to 131 without repeating, so the ticks differ from each other yet
            // come out the same in each build.
            AddNoise(s, {.start = barStart + beat * 2 * kEighth + kEighth,
                         .length = 0.05,
                         .amplitude = 0.05,
                         .decay = 70.0,
                         .smoothing = 0.9,
                         .seed = static_cast<uint64_t>(100 + bar * 4 + beat)});
        }
    }
    return Finish("music", std::move(s), 0.7f);
}

}  // namespace

// Written out by hand in the constructor's order, so a new standard clip belongs in both lists.
// Clips brought in through Add do not appear here; Names includes them.
const std::vector<std::string>& ClipLibrary::StandardNames() {
    static const std::vector<std::string> names = {"coin", "hit",   "shot",   "explosion",
                                                   "step", "click", "pickup", "hurt",
                                                   "win",  "lose",  "music"};
    return names;
}

ClipLibrary::ClipLibrary() {
    clips_ = {Coin(),   Hit(),  Shot(), Explosion(), Step(), Click(),
              Pickup(), Hurt(), Win(),  Lose(),      Music()};
}

// The caller shares ownership, so a clip already handed out stays alive after Add replaces it in
// the library.
std::shared_ptr<const AudioClip> ClipLibrary::Get(std::string_view name) const {
    for (const auto& clip : clips_) {
        if (clip->name() == name)
            return clip;
    }
    Log::Error("no sound clip named \"" + std::string(name) + "\"");
    return nullptr;
}

bool ClipLibrary::Contains(std::string_view name) const {
    return std::any_of(clips_.begin(), clips_.end(),
                       [&](const auto& clip) { return clip->name() == name; });
}

void ClipLibrary::Add(std::shared_ptr<const AudioClip> clip) {
    if (!clip)
        return;
    for (auto& existing : clips_) {
        if (existing->name() == clip->name()) {
            // Replacing in place keeps names unique and the order of Names unchanged.
            existing = std::move(clip);
            return;
        }
    }
    clips_.push_back(std::move(clip));
}

std::vector<std::string> ClipLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& clip : clips_)
        names.push_back(clip->name());
    return names;
}

}  // namespace engine
