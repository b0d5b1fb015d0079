/*
 * Checks the two outputs that pull sound from a mixer as game time advances: one renders into
 * memory, the other opens an audio device by driver name. Each test creates the mixer before the
 * output that refers to it, so the output is destroyed first.
 */
#include <gtest/gtest.h>

#include "support/AudioFixtures.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Log.h"

using namespace kv;

namespace {

// A fixed little scene: two sources, a one-shot, a volume change part way.
std::pair<std::vector<float>, std::vector<float>> headlessRun() {
    Mixer mixer;
    HeadlessAudio out(mixer);
    SourceId a = mixer.createSource();
    SourceId b = mixer.createSource();
    mixer.setClip(a, test::sineClip(440.0, 1.0, 0.3f));
    mixer.setClip(b, test::sineClip(97.0, 0.2, 0.6f));
    mixer.play(a);
    std::vector<float> samples;
    for (int frame = 0; frame < 30; ++frame) {
        // No play call is made for b; it just carries the one-shot, which starts in the sixth
        // frame.
        if (frame == 5) mixer.playOneShot(b, test::sineClip(1500.0, 0.1, 0.5f), 0.7f);
        if (frame == 12) mixer.setVolume(a, 0.4f);
        out.advance(1.0 / 60.0);
        samples.insert(samples.end(), out.lastSamples().begin(), out.lastSamples().end());
    }
    std::vector<float> bins(1024);
    mixer.outputSpectrum(bins);
    return {samples, bins};
}

}  // namespace

TEST(HeadlessAudio, TheClockRendersExactlyTheFramesTimeHasReached) {
    Mixer mixer;
    HeadlessAudio out(mixer);
    for (int i = 0; i < 60; ++i) {
        out.advance(1.0 / 60.0);
        // 48000 / 60 is 800 frames of two channels, in each step, although 1/60 is not exact in
        // binary.
        ASSERT_EQ(out.lastSamples().size(), 800u * 2) << i;
    }
    EXPECT_EQ(out.framesRendered(), 48000);
    for (int i = 0; i < 7; ++i) out.advance(1.0 / 144.0);
    // One step is 333.33 frames, so the fraction must carry over: seven steps make 2333, where
    // cutting each one down would give 2331.
    EXPECT_EQ(out.framesRendered(), 48000 + 7 * 48000 / 144);
    // A zero or negative step renders nothing and takes nothing back.
    out.advance(0.0);
    out.advance(-1.0);
    EXPECT_EQ(out.framesRendered(), 48000 + 7 * 48000 / 144);
}

TEST(HeadlessAudio, RunsGiveTheSameSamplesAndSpectra) {
    auto first = headlessRun();
    auto second = headlessRun();
    // The size check keeps two empty runs from passing as equal.
    EXPECT_EQ(first.first.size(), 30u * 800 * 2);
    EXPECT_EQ(first, second);
}

TEST(AudioDevice, WithoutADriverTheGameRunsSilentWithOneLine) {
    LogCapture log;
    Log::setStderr(false);
    Mixer mixer;
    SourceId s = mixer.createSource();
    mixer.setClip(s, test::constantClip(4800, 0.5f, 0.5f));
    mixer.play(s);
    {
        AudioDevice device(mixer, "no-such-driver");
        EXPECT_FALSE(device.audible());
        // Ten steps are about 0.167 s, longer than the 4800 frames of the clip.
        for (int i = 0; i < 10; ++i) device.advance(1.0 / 60.0);
    }
    Log::setStderr(true);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("audio: ", 0), 0u) << log.lines()[0];
    EXPECT_FALSE(mixer.isPlaying(s));  // the clock went on pulling: the 0.1 s clip ended
}

TEST(AudioDevice, OpensAndClosesOnTheDummyDriver) {
    LogCapture log;
    Mixer mixer;
    {
        // The inner block closes the device before the log lines are counted.
        AudioDevice device(mixer, "dummy");
        EXPECT_TRUE(device.audible());
        device.advance(1.0 / 60.0);
        SourceId s = mixer.createSource();  // the game thread works while the callback runs
        mixer.setClip(s, test::constantClip(100, 0.1f, 0.1f));
        mixer.play(s);
    }
    EXPECT_EQ(log.lines().size(), 0u);
}
