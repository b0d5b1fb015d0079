/*
 * Checks the audio checker against sound made by the synth, where the right answer is known from
 * the description: a piece is parsed, synthesised to Ogg bytes, decoded and measured. Silence, an
 * empty Decoded, hand-picked times and junk bytes cover the edges.
 */
#include <gtest/gtest.h>

#include "SynthFixture.h"
#include "audiocheck/AudioCheck.h"
#include "synth/Render.h"

namespace kv::audiocheck {
namespace {

Decoded encodeAndDecode(const nlohmann::ordered_json& json) {
    const synth::Piece piece = synth::parsePiece(json.dump(), "f.json");
    return decode(synth::synthesise(piece), "f.ogg");
}

TEST(AudioCheck, DecodesWhatTheSynthEncodes) {
    const synth::Piece piece = synth::parsePiece(synth::test::basePiece().dump(), "f.json");
    const synth::Audio audio = synth::render(piece);
    const Decoded decoded = decode(synth::synthesise(piece), "f.ogg");
    EXPECT_EQ(decoded.rate, 44100);
    ASSERT_EQ(decoded.channels.size(), 2u);
    EXPECT_EQ(decoded.frames(), audio.samples.frames());
    // The fixture names no level, so this is the loudness the synth settles on by itself; the
    // margin allows for lossy encoding.
    EXPECT_NEAR(levels(decoded).rmsDb, -16.0, 0.5);
}

TEST(AudioCheck, FindsKicksUnderBassAndPadWithinTwoMilliseconds) {
    auto json = synth::test::basePiece();
    // a sparser kick on beats 1 and 4 leaves room to see a missed or an extra onset
    json["patterns"]["sparse"] = {{"hits", {"x... .... .... x..."}}};
    json["sections"][1]["play"]["kick"] = "sparse";
    const std::vector<double> found = kickOnsets(encodeAndDecode(json));
    // A bar lasts 2 s and bar 2 starts at 0.31 + 2 = 2.31. Beats 1 and 4 are 1.5 s apart, which
    // gives 2.31 and 3.81, and bar 3 repeats them 2 s later.
    const std::vector<double> expected{2.31, 3.81, 4.31, 5.81};
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], expected[i], 0.002) << i;
}

TEST(AudioCheck, SilenceHasNoLevelAndNoKicks) {
    Decoded silent;
    silent.rate = 44100;
    silent.channels.assign(2, std::vector<float>(44100, 0.0f));
    EXPECT_LT(levels(silent).peakDb, -200);
    EXPECT_TRUE(kickOnsets(silent).empty());
    // With no channels frames() is 0, so the function returns before it builds filters from a rate
    // of 0.
    EXPECT_TRUE(kickOnsets(Decoded{}).empty());
}

TEST(AudioCheck, GridErrorIsTheDistanceToTheNearestBeat) {
    // 2.305 is closest to 0.31 + 4 × 0.5 = 2.31, hence 0.005. 0.56 lies halfway between 0.31 and
    // 0.81, the largest error this grid allows.
    const std::pair<double, double> cases[] = {{0.31, 0.0}, {0.312, 0.002}, {2.305, 0.005}, {0.56, 0.25}, {100.81, 0.0}};
    for (const auto& [time, error] : cases) EXPECT_NEAR(gridError(time, 0.31, 0.5), error, 1e-9) << time;
}

TEST(AudioCheck, DamagedInputIsAnErrorNamingTheFile) {
    const std::vector<unsigned char> junk(1000, 0x55);
    try {
        decode(junk, "junk.ogg");
        ADD_FAILURE() << "junk decoded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("junk.ogg"), std::string::npos);
    }
    EXPECT_THROW(decodeFile("/nonexistent/file.ogg"), std::runtime_error);
}

}  // namespace
}  // namespace kv::audiocheck
