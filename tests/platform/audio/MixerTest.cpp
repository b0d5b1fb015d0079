/*
 * Drives a Mixer without any audio device: tests create sources, give them clips and one-shots,
 * then pull interleaved stereo blocks and compare them with sums worked out by hand. Sources are
 * addressed by SourceId, and their voices advance only as frames are rendered or skipped, so the
 * frame counts in a test decide what should be heard next. Other tests cover pausing, stale ids,
 * the spectrum taps and the limiter on the master bus. Helper clips are constants, ramps and
 * sines: a ramp's value tells which frame is playing, a sine's bin tells which source is heard.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "support/AudioFixtures.h"
#include "platform/audio/Mixer.h"

using namespace kv;

namespace {

std::vector<float> render(Mixer& mixer, std::size_t frames) {
    std::vector<float> out(frames * 2, 99.0f);  // render must overwrite, not add
    mixer.render(out.data(), frames);
    return out;
}

// Among equal maxima the first index wins, so an all-zero spectrum gives 0.
std::size_t argmax(const std::vector<float>& v) {
    return static_cast<std::size_t>(std::max_element(v.begin(), v.end()) - v.begin());
}

}  // namespace

TEST(Mixer, SumsASourceAndItsOneShotsAtSourceAndMasterVolume) {
    Mixer mixer;
    SourceId a = mixer.createSource();
    SourceId b = mixer.createSource();
    mixer.setClip(a, test::constantClip(100, 0.25f, -0.5f));
    mixer.setVolume(a, 0.5f);
    mixer.play(a);
    // The one-shot's own scale may exceed 1 and is multiplied by the source's volume: 0.5 x 2 x
    // 0.1 = 0.1 on the left.
    mixer.playOneShot(a, test::constantClip(50, 0.1f, 0.2f), 2.0f);
    mixer.playOneShot(a, test::constantClip(50, 0.1f, 0.2f), -3.0f);  // counts as 0
    mixer.setClip(b, test::constantClip(100, 0.05f, 0.05f));
    mixer.play(b);

    std::vector<float> out = render(mixer, 60);
    // a: 0.5 x (0.25, -0.5) + 0.5 x 2 x (0.1, 0.2); b: (0.05, 0.05)
    EXPECT_FLOAT_EQ(out[0], 0.125f + 0.1f + 0.05f);
    EXPECT_FLOAT_EQ(out[1], -0.25f + 0.2f + 0.05f);
    // Index 102 is the left sample of frame 51; the one-shot filled frames 0 to 49.
    EXPECT_FLOAT_EQ(out[51 * 2], 0.125f + 0.05f);  // the one-shot has ended

    // From here on the checks share what is left of the 100-frame clips: 60 frames are used and
    // four renders of 10 use the rest. The silences therefore come from the volumes and not from
    // clips that ran out; another render would need longer clips.
    mixer.setMasterVolume(0.5f);
    mixer.setVolume(a, 7.0f);  // clamped to 1
    out = render(mixer, 10);
    EXPECT_FLOAT_EQ(out[0], 0.5f * (0.25f + 0.05f));
    EXPECT_FLOAT_EQ(out[1], 0.5f * (-0.5f + 0.05f));
    mixer.setMasterVolume(-1.0f);
    EXPECT_EQ(render(mixer, 10), std::vector<float>(20, 0.0f));
    mixer.setMasterVolume(1.0f);
    mixer.setVolume(a, std::nanf(""));  // counts as 0, so it cannot poison the mix
    mixer.setVolume(b, std::nanf(""));
    EXPECT_EQ(render(mixer, 10), std::vector<float>(20, 0.0f));
    // Gives b a sound volume again, so that the master volume alone can explain the silence that
    // follows.
    mixer.setVolume(b, 1.0f);
    mixer.setMasterVolume(std::nanf(""));
    EXPECT_EQ(render(mixer, 10), std::vector<float>(20, 0.0f));
}

TEST(Mixer, PlayRestartsItsOwnClipAndStopEndsItsOneShotsToo) {
    Mixer mixer;
    SourceId s = mixer.createSource();
    mixer.setClip(s, test::rampClip(1000, 0.001f));
    mixer.play(s);
    mixer.playOneShot(s, test::constantClip(1000, 0.5f, 0.5f));
    render(mixer, 100);
    mixer.play(s);  // back to frame 0; the one-shot goes on
    std::vector<float> out = render(mixer, 1);
    // The ramp is 0 at frame 0, leaving only the one-shot. Had play not rewound, the ramp would
    // stand at frame 100 and the sum would be 0.1 + 0.5.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    mixer.setClip(s, test::rampClip(1000, 0.001f));  // a new clip stops the old one, not the one-shot
    EXPECT_FALSE(mixer.isPlaying(s));
    EXPECT_FLOAT_EQ(render(mixer, 1)[0], 0.5f);
    mixer.play(s);
    // The one-shot has used only 102 of its 1000 frames, so the silence below is the work of stop.
    mixer.stop(s);
    EXPECT_FALSE(mixer.isPlaying(s));
    EXPECT_EQ(render(mixer, 10), std::vector<float>(20, 0.0f));
}

TEST(Mixer, ClipsEndOrLoop) {
    Mixer mixer;
    SourceId once = mixer.createSource();
    SourceId looped = mixer.createSource();
    mixer.setClip(once, test::constantClip(30, 0.25f, 0.25f));
    mixer.setClip(looped, test::rampClip(40, 0.01f));  // under full scale, so the limiter leaves it
    mixer.setLoop(looped, true);
    mixer.play(once);
    mixer.play(looped);
    std::vector<float> out = render(mixer, 100);
    EXPECT_FALSE(mixer.isPlaying(once));
    EXPECT_TRUE(mixer.isPlaying(looped));
    // Frame 29 is the last of the 30-frame clip; from frame 30 on the loop sounds alone. Both lie
    // inside one render call, so a voice must be able to end in the middle of a block.
    EXPECT_FLOAT_EQ(out[29 * 2], 0.25f + 0.29f);
    EXPECT_FLOAT_EQ(out[30 * 2], 0.30f);
    // Frame 45 is frame 5 of the second round: 45 - 40 = 5, times 0.01. The ramp's right channel
    // is its left one negated.
    EXPECT_FLOAT_EQ(out[45 * 2], 0.05f);  // wrapped at 40
    EXPECT_FLOAT_EQ(out[45 * 2 + 1], -0.05f);

    SourceId empty = mixer.createSource();
    mixer.setClip(empty, test::constantClip(0, 0, 0));
    mixer.setLoop(empty, true);
    mixer.play(empty);
    // Wrapping a loop of zero frames makes no progress, so the mixer has to drop the voice instead
    // of going round until the block is full.
    render(mixer, 10);  // must return
    EXPECT_FALSE(mixer.isPlaying(empty));
}

// Skipping is for headless runs that nothing hears: every voice must end, loop and go on exactly
// as if it had been mixed, so the same frames sound once something listens.
TEST(Mixer, SkippingMovesEveryVoiceOnAsMixingWould) {
    // Builds the same voices in either mixer: a looping clip, a clip with a one-shot on top, and a
    // source that has a one-shot but was never played. At their highest the ramps add up to about
    // 0.81.
    auto setUp = [](Mixer& m) {
        SourceId looped = m.createSource(), once = m.createSource(), paused = m.createSource();
        // Quiet enough together that the limiter never acts: skipping cannot know what it would have done.
        m.setClip(looped, test::rampClip(700, 0.0005f));
        m.setLoop(looped, true);
        m.play(looped);
        m.setClip(once, test::rampClip(1500, 0.00005f));
        m.play(once);
        m.playOneShot(once, test::rampClip(900, 0.0001f));
        m.playOneShot(paused, test::rampClip(2000, 0.00015f));
        return std::array<SourceId, 3>{looped, once, paused};
    };
    Mixer mixed, skipped;
    auto a = setUp(mixed), b = setUp(skipped);
    // The blocks add up to 1451 frames: the 700-frame loop wraps twice, the 900-frame one-shot
    // ends inside the second block, and the 1500-frame clip is left with 49 frames to go.
    for (std::size_t frames : {300u, 700u, 1u, 450u}) {
        render(mixed, frames);
        skipped.skip(frames);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(mixed.isPlaying(a[i]), skipped.isPlaying(b[i])) << frames;
    }
    // While paused, skipping must hold the voices just as mixing does. Were skip to use up these
    // 500 frames, the last 49 of the 1500-frame clip would be missing from the comparison below.
    for (Mixer* m : {&mixed, &skipped}) m->setPaused(true);
    render(mixed, 500);
    skipped.skip(500);
    for (Mixer* m : {&mixed, &skipped}) m->setPaused(false);
    // Both are now really mixed, so equal samples show that every position agrees. The 2000 frames
    // also run past the end of each voice but the loop.
    EXPECT_EQ(render(mixed, 2000), render(skipped, 2000));
    EXPECT_FALSE(skipped.isPlaying(b[1]));
    // Rendering and skipping do not count as listening; asking for a spectrum does.
    EXPECT_FALSE(skipped.listened());
    float bins[64];
    skipped.outputSpectrum(bins);
    EXPECT_TRUE(skipped.listened());
}

TEST(Mixer, PauseSilencesAndHoldsSourcesAndPlayWhilePausedStartsPaused) {
    Mixer mixer;
    SourceId held = mixer.createSource();
    SourceId late = mixer.createSource();
    mixer.setClip(held, test::rampClip(1000, 0.001f));
    mixer.setClip(late, test::rampClip(1000, 0.0001f));
    mixer.play(held);
    render(mixer, 100);
    mixer.setPaused(true);
    mixer.play(late);
    mixer.playOneShot(late, test::constantClip(10, 0.5f, 0.5f));
    // The 10-frame one-shot would be long over after 500 frames; hearing it after the pause shows
    // that it waited too.
    EXPECT_EQ(render(mixer, 500), std::vector<float>(1000, 0.0f));
    // A paused source still counts as playing, so code polling isPlaying does not take a pause for
    // the end of a clip.
    EXPECT_TRUE(mixer.isPlaying(held));
    mixer.setPaused(false);
    std::vector<float> out = render(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 0.1f + 0.0f + 0.5f);  // held resumes at frame 100, late starts at 0
}

TEST(Mixer, HandlesOfDestroyedSourcesReadAsAbsent) {
    Mixer mixer;
    SourceId old = mixer.createSource();
    mixer.setClip(old, test::constantClip(100, 0.5f, 0.5f));
    mixer.play(old);
    mixer.destroySource(old);
    EXPECT_FALSE(mixer.contains(old));
    SourceId reused = mixer.createSource();
    // The new source must get a different id although the old one is gone; otherwise the stale
    // calls below would reach it. They are ignored, and the new source keeps its defaults: no
    // clip, volume 1, not playing.
    EXPECT_NE(reused, old);
    mixer.play(old);
    mixer.setVolume(old, 0.1f);
    EXPECT_FALSE(mixer.isPlaying(reused));
    EXPECT_EQ(mixer.clip(reused), nullptr);
    EXPECT_FLOAT_EQ(mixer.volume(reused), 1.0f);
    EXPECT_EQ(render(mixer, 10), std::vector<float>(20, 0.0f));
    EXPECT_FALSE(mixer.contains(SourceId{}));
}

TEST(Mixer, OutputSpectrumOfASinePeaksInItsBin) {
    struct Case {
        std::size_t bins;
        std::size_t bin;
    };
    for (Case c : {Case{64, 5}, Case{128, 1}, Case{1024, 100}, Case{8192, 1000}}) {
        SCOPED_TRACE(c.bins);
        Mixer mixer;
        SourceId s = mixer.createSource();
        // N bins come from 2N samples, so bins lie kSampleRate / 2N apart. This frequency is a
        // whole multiple of that and falls exactly on its bin.
        double hz = static_cast<double>(c.bin) * kSampleRate / (2.0 * static_cast<double>(c.bins));
        mixer.setClip(s, test::sineClip(hz, 1.0, 0.8f));
        mixer.play(s);
        mixer.setMasterVolume(0.5f);
        // Fills the whole window of 2N samples with the sine, so no silence from before the start
        // lowers the level. Even 8192 bins need only 16484 frames, well within the one-second
        // clip.
        render(mixer, 2 * c.bins + 100);
        std::vector<float> left(c.bins), right(c.bins);
        ASSERT_TRUE(mixer.outputSpectrum(left, 0));
        ASSERT_TRUE(mixer.outputSpectrum(right, 1));
        EXPECT_EQ(argmax(left), c.bin);
        // 0.8 x 0.5 = 0.4: a bin reads as the amplitude of the sine in it.
        EXPECT_NEAR(left[c.bin], 0.4f, 0.01f);  // after the master volume
        EXPECT_EQ(left, right);
    }
}

TEST(Mixer, SpectrumRejectsBadSizesAndChannels) {
    Mixer mixer;
    SourceId s = mixer.createSource();
    // 64 and 8192 bins work in the test above; 32 and 16384 are the next powers of two outside
    // them, and 100 is no power of two. A refusal must also clear the buffer, hence the 5.0 put in
    // beforehand.
    for (std::size_t bins : {0, 32, 100, 16384}) {
        std::vector<float> out(bins, 5.0f);
        EXPECT_FALSE(mixer.outputSpectrum(out)) << bins;
        EXPECT_FALSE(mixer.sourceSpectrum(s, out)) << bins;
        EXPECT_EQ(out, std::vector<float>(bins, 0.0f));
    }
    // A valid size, so only the channel or the absent source can cause the refusals.
    std::vector<float> out(64);
    EXPECT_FALSE(mixer.outputSpectrum(out, 2));
    EXPECT_FALSE(mixer.sourceSpectrum(s, out, -1));
    EXPECT_FALSE(mixer.sourceSpectrum(SourceId{}, out));
}

TEST(Mixer, SourceSpectrumHearsOnlyItsSourceBeforeTheMasterVolume) {
    Mixer mixer;
    SourceId low = mixer.createSource();
    SourceId high = mixer.createSource();
    mixer.setClip(low, test::sineClip(20 * 48000.0 / 1024, 1.0, 0.5f));
    mixer.setClip(high, test::sineClip(200 * 48000.0 / 1024, 1.0, 0.5f));
    mixer.setVolume(low, 0.5f);
    mixer.setMasterVolume(0.1f);
    std::vector<float> bins(512);
    // This has to come before the render: a source is recorded only once somebody has asked for
    // its spectrum. The result is ignored because nothing has been played yet.
    mixer.sourceSpectrum(low, bins);  // starts the tap
    mixer.play(low);
    mixer.play(high);
    // 512 bins need 1024 samples, and 1500 frames cover them.
    render(mixer, 1500);
    ASSERT_TRUE(mixer.sourceSpectrum(low, bins));
    EXPECT_EQ(argmax(bins), 20u);
    // 0.5 from the clip times 0.5 from the source's volume; with the master volume it would be
    // 0.025. Bin 200 would show the other source if the tap heard the whole mix.
    EXPECT_NEAR(bins[20], 0.25f, 0.01f);
    EXPECT_LT(bins[200], 0.001f);
}

// The master bus never leaves full scale, however much plays at once, and leaves quiet sound alone.
TEST(Mixer, TheLimiterHoldsALoudPileUpUnderFullScaleAndPassesQuietSound) {
    // Unlimited, each channel would reach 4 x (0.8 + 0.6) = 5.6, and still 3.2 once the one-shots
    // end at frame 2400.
    Mixer mixer;
    std::vector<SourceId> sources;
    for (int i = 0; i < 4; ++i) {
        sources.push_back(mixer.createSource());
        mixer.setClip(sources.back(), test::constantClip(4800, 0.8f, -0.8f));
        mixer.play(sources.back());
        mixer.playOneShot(sources.back(), test::constantClip(2400, 0.6f, -0.6f));
    }
    std::vector<float> out = render(mixer, 4800);
    float peak = 0;
    for (float x : out) peak = std::max(peak, std::abs(x));
    EXPECT_LE(peak, Limiter::kCeiling);
    EXPECT_GT(peak, 0.9f) << "limited, not muted";

    // After the pile-up the gain comes back: a quiet source sounds as it is.
    for (SourceId id : sources) mixer.stop(id);
    // One second of silence gives the limiter time to let its gain rise again; without it the
    // quiet clip could still come out lowered.
    render(mixer, 48000);
    mixer.setClip(sources[0], test::constantClip(480, 0.25f, -0.25f));
    mixer.play(sources[0]);
    out = render(mixer, 100);
    EXPECT_NEAR(out[0], 0.25f, 1e-4f);
    EXPECT_NEAR(out[1], -0.25f, 1e-4f);
}
