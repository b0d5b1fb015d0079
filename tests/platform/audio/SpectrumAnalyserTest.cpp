#include <gtest/gtest.h>

#include "support/AudioFixtures.h"
#include "platform/audio/SpectrumAnalyser.h"

using namespace kv;

TEST(BandSmoother, RisesAtOnceAndFallsByAGrowingStep) {
    struct Case {
        const char* name;
        std::vector<float> raw;
        std::vector<float> levels;
    };
    std::vector<Case> cases = {
        {"falls 0.005 then x1.2", {1, 0, 0, 0, 0}, {1, 0.995f, 0.989f, 0.9818f, 0.97316f}},
        {"a rise resets the step", {1, 0, 0, 2, 0, 0}, {1, 0.995f, 0.989f, 2, 1.995f, 1.989f}},
        {"a rise during the fall", {1, 0, 0.999f, 0}, {1, 0.995f, 0.999f, 0.994f}},
        {"never below the sound", {1, 0.998f, 0.998f, 0.5f}, {1, 0.998f, 0.998f, 0.992f}},
        {"never below zero", {0.004f, -1, -1}, {0.004f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BandSmoother smoother;
        for (std::size_t f = 0; f < c.raw.size(); ++f) {
            std::array<float, 8> raw{};
            raw[3] = c.raw[f];
            smoother.step(raw);
            EXPECT_NEAR(smoother.level(3), c.levels[f], 1e-6f) << "frame " << f;
            EXPECT_EQ(smoother.level(0), 0.0f);
        }
    }
}

TEST(SpectrumAnalyser, BandsFollowTheChosenSourcesOnly) {
    Mixer mixer;
    SourceId chosen = mixer.createSource();
    SourceId other = mixer.createSource();
    mixer.setClip(chosen, test::sineClip(1000.0, 2.0, 0.5f));  // band 3 (656 to 1406 Hz)
    mixer.setClip(other, test::sineClip(150.0, 2.0, 0.5f));    // band 1
    SpectrumAnalyser analyser(mixer);
    analyser.addSource(chosen);
    analyser.addSource(chosen);  // once is enough
    std::vector<float> block(1024 * 2);
    auto frame = [&] {
        mixer.render(block.data(), 1024);  // one frame's worth fills the 1024-sample window
        analyser.update();
    };
    frame();
    EXPECT_EQ(analyser.bandLevel(3), 0.0f);
    mixer.play(chosen);
    mixer.play(other);
    frame();
    float loud = analyser.bandLevel(3);
    EXPECT_GT(loud, 0.5f);  // at once, on the first frame with sound
    // Window leakage spreads a little into every band; the unchosen source's band gets no more.
    for (int band : {0, 1, 2, 4, 5, 6, 7}) EXPECT_LT(analyser.bandLevel(band), 0.05f * loud) << band;
    EXPECT_LT(analyser.bandLevel(1), 0.01f * loud);

    mixer.stop(chosen);
    frame();
    EXPECT_NEAR(analyser.bandLevel(3), loud - 0.005f, 1e-6f);
    frame();
    EXPECT_NEAR(analyser.bandLevel(3), loud - 0.005f - 0.006f, 1e-6f);

    analyser.setSmoothing(false);
    EXPECT_EQ(analyser.bandLevel(3), 0.0f);
    EXPECT_EQ(analyser.bandLevel(-1), 0.0f);
    EXPECT_EQ(analyser.bandLevel(8), 0.0f);

    mixer.destroySource(chosen);
    analyser.addSource(SourceId{});
    frame();  // absent sources add nothing
    EXPECT_EQ(analyser.bandLevel(1), 0.0f);
}

// The level tracks sound on the music bus, which the output spectrum never hears; an analyser told
// to listen to the bus follows them, and the bus still sounds the same in the mix.
TEST(SpectrumAnalyser, MusicBusIsHeardOnlyWhenAsked) {
    test::TempDir dir;
    std::string path = dir.write("kick.ogg", encodeOgg(test::sine(60.0, 1.0, 48000, 2, 0.5f), 48000, 2));
    Mixer plain, tapped;
    int plainId = plain.music().load(path), tappedId = tapped.music().load(path);
    SpectrumAnalyser deaf(tapped), listening(tapped);
    listening.setMusic(true);
    EXPECT_FALSE(tapped.music().tapped());
    std::vector<float> a(1024 * 2), b(1024 * 2);
    auto frame = [&] {
        plain.render(a.data(), 1024);
        tapped.render(b.data(), 1024);
        deaf.update();
        listening.update();
    };
    frame();  // the first listening update starts the bus's tap: silence so far
    EXPECT_TRUE(tapped.music().tapped());
    EXPECT_EQ(listening.bandLevel(0), 0.0f);
    plain.music().play(plainId);
    tapped.music().play(tappedId);
    frame();
    frame();
    EXPECT_EQ(a, b);  // the tap changes nothing that is heard
    EXPECT_GT(listening.bandLevel(0), 0.3f);  // 60 Hz: band 0
    for (int band = 0; band < SpectrumAnalyser::kBands; ++band) EXPECT_EQ(deaf.bandLevel(band), 0.0f) << band;
    std::vector<float> bins(128, 1.0f);
    tapped.outputSpectrum(bins);
    EXPECT_EQ(bins, std::vector<float>(128, 0.0f));
    tapped.musicSpectrum(bins);
    EXPECT_GT(bins[0], 0.2f);
}
