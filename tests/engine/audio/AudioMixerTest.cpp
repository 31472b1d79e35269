/*
 * Checks mixing, voice lifetimes and source control with constant or ramp clips, whose output can
 * be worked out by hand. Fixture tests go the whole way: a source starts voices in the mixer, and
 * engine frames or direct pulls on the null device use the sound up. The other tests drive a mixer
 * alone. Both kinds look at the mixer's voice count, its log of played names and the mixed
 * samples.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/services/Log.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;

// With equal samples throughout, a mixed sample is the sum of value times volume over the sounding
// voices, wherever each of them stands in its clip.
std::shared_ptr<const AudioClip> Constant(std::string name, int frames, float value = 0.25f) {
    return std::make_shared<const AudioClip>(
        std::move(name), std::vector<float>(static_cast<size_t>(frames), value));
}

int Frames(double seconds) {
    return static_cast<int>(seconds * AudioClip::kSampleRate);
}

// A scene with a mixer heard through the null device, as in every headless run.
class AudioTest : public ::testing::Test {
  protected:
    // The zero-length frame gets the engine's first frame over with before a test creates its
    // sources, without using up any time.
    AudioTest() {
        engine.Provide(&mixer);
        engine.AddSystem(&mixer);
        engine.AddSystem(&device);
        engine.Frame(0.f);
    }

    AudioSource& Source() {
        return engine.scene().CreateObject("speaker").AddComponent<AudioSource>();
    }
    // The small tolerance absorbs rounding in the repeated sum: Run(0.1) must take five frames,
    // not a sixth because t came out just below 0.1.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.02)
            engine.Frame(0.02f);
    }
    // The buffer starts at -7, so a sample the mixer fails to write cannot pass for silence.
    std::vector<float> Mixed(int frames, int channels = 1) {
        std::vector<float> out(static_cast<size_t>(frames * channels), -7.f);
        mixer.Mix(out.data(), frames, channels);
        return out;
    }

    // Before the engine: the scene's teardown still stops its sources' sounds.
    AudioMixer mixer;
    engine::NullAudioDevice device{mixer};
    engine::Engine engine;
};

TEST_F(AudioTest, AClipPlaysForExactlyItsLengthThroughTheNullDevice) {
    AudioSource& source = Source();
    source.SetClip(Constant("beep", Frames(0.5)));
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(mixer.IsPlaying("beep"));

    // One frame short of the end the voice must still play; the single frame after it ends the
    // voice.
    device.Pull(Frames(0.5) - 1);
    EXPECT_TRUE(source.isPlaying());
    device.Pull(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(mixer.IsPlaying("beep"));
    EXPECT_EQ(mixer.playedLog().Count("beep"), 1);
}

// Advancing without mixing leaves every voice where mixing the same stretch would: a ramp
// mixed afterwards shows the position, and whether it still plays.
TEST(AudioAdvance, MovesVoicesExactlyAsMixingWould) {
    // Samples rise by a thousandth each, so the values mixed later tell the position.
    std::vector<float> ramp(300);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 1000.f;
    auto clip = std::make_shared<const AudioClip>("ramp", ramp);
    for (const bool loop : {false, true}) {
        // The lengths lie around the 300-frame end and several loops beyond it: after 1024 frames
        // a looping voice stands at 1024 - 3 * 300 = 124, and one that does not loop has ended.
        for (const long frames : {1L, 299L, 300L, 301L, 1024L, 5000L}) {
            SCOPED_TRACE(testing::Message() << "loop " << loop << ", frames " << frames);
            AudioMixer mixed, advanced;
            // Each mixer holds one looping and one ending voice, and the outer loop swaps the
            // order in which they start.
            for (AudioMixer* m : {&mixed, &advanced}) {
                m->Play(clip, {.loop = loop});
                m->Play(clip, {.loop = !loop});
            }
            std::vector<float> scratch(static_cast<size_t>(frames));
            mixed.Mix(scratch.data(), static_cast<int>(frames));
            advanced.Advance(frames);
            EXPECT_EQ(mixed.activeVoices(), advanced.activeVoices());
            std::vector<float> a(64), b(64);
            mixed.Mix(a.data(), 64);
            advanced.Mix(b.data(), 64);
            EXPECT_EQ(a, b);
        }
    }
}

TEST_F(AudioTest, FramesPullTheirLengthOfSound) {
    AudioSource& source = Source();
    source.SetClip(Constant("beep", Frames(0.5)));
    source.Play();
    // 24 frames of 0.02 s make 0.48 s, just short of the clip; two more take it past 0.5 s.
    Run(0.48);
    EXPECT_TRUE(source.isPlaying());
    Run(0.04);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(AudioTest, ALoopingClipKeepsPlayingAndKeepsSounding) {
    AudioSource& source = Source();
    source.SetClip(Constant("hum", Frames(0.1)));
    source.SetLoop(true);
    source.Play();
    Run(1.0);
    EXPECT_TRUE(source.isPlaying());
    // The sample read lies two clip lengths into the buffer, so the voice has wrapped at least
    // once while mixing it.
    EXPECT_FLOAT_EQ(Mixed(Frames(0.25))[Frames(0.2)], 0.25f);

    // Clearing the loop lets the current pass finish. At most 0.1 s of it is left, so 0.12 s is
    // enough.
    source.SetLoop(false);
    Run(0.12);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, VolumeZeroStillPlaysButMixesSilenceAndAppliesWhilePlaying) {
    AudioSource& source = Source();
    source.SetClip(Constant("beep", Frames(1.0)));
    source.SetVolume(0.f);
    source.Play();
    for (float s : Mixed(256))
        ASSERT_EQ(s, 0.f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(mixer.playedLog().Count("beep"), 1);

    // The volume is clamped to 1 and reaches the voice already playing, so the next sample is 0.25
    // and not 0.5.
    source.SetVolume(2.f);
    EXPECT_EQ(source.volume(), 1.f);
    EXPECT_FLOAT_EQ(Mixed(1)[0], 0.25f);
}

TEST_F(AudioTest, OneShotsOverlapWhilePlayReplacesTheOwnVoice) {
    AudioSource& source = Source();
    auto shot = Constant("shot", Frames(0.2));
    source.PlayOneShot(shot);
    Run(0.1);
    source.PlayOneShot(shot, 0.5f);
    EXPECT_EQ(mixer.activeVoices(), 2);
    EXPECT_FALSE(source.isPlaying()) << "one-shots are not the source's own voice";
    // The first shot sounds at full volume, the second at half of 0.25.
    EXPECT_FLOAT_EQ(Mixed(1)[0], 0.25f + 0.125f);
    EXPECT_EQ(mixer.playedLog().Count("shot"), 2);

    source.SetClip(Constant("cash", Frames(1.0)));
    source.Play();
    source.Play();
    // Two shots and one voice of the source's own: the second Play took the place of the first.
    EXPECT_EQ(mixer.activeVoices(), 3);
    // Long enough for both shots to end, while the one-second clip goes on.
    Run(0.2);
    EXPECT_EQ(mixer.activeVoices(), 1);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioTest, StopDeactivationAndDestructionSilenceAllOfASourcesSounds) {
    AudioSource& a = Source();
    AudioSource& b = Source();
    for (AudioSource* s : {&a, &b}) {
        s->SetClip(Constant("long", Frames(5.0)));
        s->Play();
        s->PlayOneShot(Constant("extra", Frames(5.0)));
    }
    // Each source has two sounds, its own voice and a one-shot. Stop ends both, which leaves the
    // two of the other source.
    a.Stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(mixer.activeVoices(), 2);

    b.gameObject().SetActive(false);
    EXPECT_EQ(mixer.activeVoices(), 0);
    b.gameObject().SetActive(true);
    b.Play();
    // The voice is gone as soon as Destroy returns, without another frame.
    engine.scene().Destroy(&b.gameObject());
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(AudioTest, PauseHoldsEveryVoiceWhereItIs) {
    AudioSource& source = Source();
    source.SetClip(Constant("beep", Frames(0.1)));
    source.Play();
    mixer.Pause(true);
    Run(1.0);
    EXPECT_TRUE(source.isPlaying());
    // A paused mixer still fills the buffer, with zeros, and this mix moves no voice on.
    EXPECT_EQ(Mixed(16), std::vector<float>(16, 0.f));

    mixer.Pause(false);
    // The clip still has its full 0.1 s to go after the pause: it plays at 0.08 s and is over by
    // 0.12 s.
    Run(0.08);
    EXPECT_TRUE(source.isPlaying());
    Run(0.04);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, WithoutAMixerASourceIsSilentAndHarmless) {
    // The service is withdrawn before the source exists, so the source finds no mixer; the
    // fixture's own mixer then shows that nothing reached it.
    engine.Provide<AudioMixer>(nullptr);
    AudioSource& source = Source();
    source.SetClip(Constant("beep", 100));
    source.Play();
    source.PlayOneShot(source.clip());
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(mixer.playedLog().Total(), 0);
}

TEST(AudioMixer, TheVoiceLimitQuietlyDropsTheOldestSound) {
    engine::ScopedLogCapture log;
    // Room for four voices, so the fifth sound, "e", takes the place of "a".
    AudioMixer mixer(4);
    std::vector<engine::VoiceHandle> voices;
    for (const char* name : {"a", "b", "c", "d", "e"})
        voices.push_back(mixer.Play(Constant(name, 1000)));
    EXPECT_FALSE(mixer.IsPlaying("a"));
    EXPECT_FALSE(mixer.IsPlaying(voices[0]));
    for (const char* name : {"b", "c", "d", "e"})
        EXPECT_TRUE(mixer.IsPlaying(name)) << name;
    EXPECT_EQ(mixer.activeVoices(), 4);
    EXPECT_TRUE(log->Lines().empty());

    // The dropped sound's handle is stale: stopping it leaves the sound in its old slot alone.
    mixer.Stop(voices[0]);
    EXPECT_EQ(mixer.activeVoices(), 4);
}

TEST(AudioMixer, AnEndedSoundsSlotIsReusedBeforeAPlayingOne) {
    AudioMixer mixer(2);
    mixer.Play(Constant("short", 10));
    mixer.Play(Constant("long", 1000));
    std::vector<float> out(20);
    mixer.Mix(out.data(), 20);
    // "short" ended after 10 of the 20 frames, so its slot is free and "long" need not give way.
    mixer.Play(Constant("next", 1000));
    EXPECT_TRUE(mixer.IsPlaying("long"));
    EXPECT_TRUE(mixer.IsPlaying("next"));
}

TEST(AudioMixer, ManyLoudVoicesStayWithinFullScaleInEveryChannel) {
    AudioMixer mixer;
    std::vector<float> loud(512);
    // A square wave that changes sign every seven samples. The voices run in step, so their plain
    // sum would be 0.9 times the number of voices.
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = (i / 7) % 2 == 0 ? 0.9f : -0.9f;
    auto clip = std::make_shared<const AudioClip>("loud", loud);
    for (int i = 0; i < mixer.maxVoices(); ++i)
        mixer.Play(clip);

    std::vector<float> out(512 * 2);
    mixer.Mix(out.data(), 512, 2);
    for (size_t f = 0; f < 512; ++f) {
        ASSERT_GE(out[2 * f], -1.f);
        ASSERT_LE(out[2 * f], 1.f);
        // Channels are interleaved, and a clip sounds equally in both.
        ASSERT_EQ(out[2 * f], out[2 * f + 1]);
    }
    EXPECT_EQ(out[0], 1.f);
}

TEST(AudioMixer, MasterVolumeScalesTheMixAndEmptyClipsPlayNothing) {
    AudioMixer mixer;
    mixer.SetMasterVolume(0.5f);
    mixer.Play(Constant("beep", 100, 0.5f), {.volume = 0.5f});
    float out = 0.f;
    mixer.Mix(&out, 1);
    // Sample, voice volume and master volume multiply: 0.5 * 0.5 * 0.5.
    EXPECT_FLOAT_EQ(out, 0.125f);

    // A missing clip and one without frames both give an invalid handle, and the empty one leaves
    // no entry in the played log.
    EXPECT_FALSE(mixer.Play(nullptr).valid());
    EXPECT_FALSE(mixer.Play(Constant("empty", 0)).valid());
    EXPECT_EQ(mixer.playedLog().Count("empty"), 0);
}

}  // namespace
