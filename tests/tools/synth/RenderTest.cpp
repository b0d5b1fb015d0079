/*
 * Checks how a piece becomes sound: repeatable bytes from synthesise, length, loop wrap and levels
 * in the samples from render, and the limiter on hand-made buffers. The length, loop and level
 * cases edit the fixture's JSON, parse it again and look at the samples before encoding, so codec
 * losses do not blur the limits.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SynthFixture.h"
#include "synth/Render.h"

namespace kv::synth {
namespace {

using test::basePiece;

// Covers the half-open range from..to; to must be greater than from, or the mean divides by zero.
double rms(const std::vector<float>& x, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(to - from));
}

TEST(Render, TheSameDescriptionGivesTheSameBytes) {
    const Piece piece = parsePiece(basePiece().dump(), "f.json");
    const auto first = synthesise(piece);
    const auto second = synthesise(parsePiece(basePiece().dump(), "f.json"));
    // Without this, two empty results would count as equal.
    ASSERT_GT(first.size(), 1000u);
    EXPECT_EQ(first, second);

    auto reseeded = basePiece();
    // The fixture's seed is 7. A synth that ignored the seed would pass the equality above but
    // fail here.
    reseeded["seed"] = 8;
    EXPECT_NE(synthesise(parsePiece(reseeded.dump(), "f.json")), first);
}

// The build's files come from the descriptions alone: a fresh rendering matches them byte for byte.
TEST(Render, BuiltFilesMatchAFreshRendering) {
    for (const char* name : {"finish", "pickup"}) {
        const std::filesystem::path built = std::filesystem::path(KELVANE_DATA_DIR) / "audio" / (std::string(name) + ".ogg");
        std::ifstream in(built, std::ios::binary);
        ASSERT_TRUE(in) << built;
        // The extra parentheses keep this from being read as a function declaration.
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const Piece piece = loadPiece(std::filesystem::path(KELVANE_PIECES_DIR) / (std::string(name) + ".json"));
        EXPECT_EQ(synthesise(piece), bytes) << name;
    }
}

TEST(Render, LengthFollowsBarsTailAndLength) {
    auto json = basePiece();
    // 0.31 offset + 3 bars × 2 s + 0.5 tail = 6.81 s, or 300321 frames. Rounding matters, as the
    // floating-point product may fall just below the whole number.
    EXPECT_EQ(render(parsePiece(json.dump(), "f.json")).samples.frames(), static_cast<size_t>(std::llround(6.81 * 44100)));
    json["length"] = 1.5;
    // An explicit length replaces that sum: 1.5 s is 66150 frames.
    EXPECT_EQ(render(parsePiece(json.dump(), "f.json")).samples.frames(), static_cast<size_t>(1.5 * 44100));
}

TEST(Render, ALoopIsWholeBarsAndItsTailWrapsToTheStart) {
    auto json = basePiece();
    json["offset"] = 0;
    json["tail"] = 3;
    const Audio once = render(parsePiece(json.dump(), "f.json"));
    // Looped, the piece keeps its 3 bars × 2 s = 6 s, and the 3 s tail is mixed into the start
    // instead of being appended.
    json["loop"] = true;
    const Audio loop = render(parsePiece(json.dump(), "f.json"));
    ASSERT_EQ(loop.samples.frames(), 6u * 44100u);
    // the pad fades in from silence on a first play; looped, the last bar's release is already there
    const size_t first = 44;  // 1 ms
    EXPECT_LT(rms(once.samples.left, 0, first), 1e-3);
    EXPECT_GT(rms(loop.samples.left, 0, first), 0.01);
}

TEST(Render, LevelsAreSetAndPeaksLimited) {
    auto json = basePiece();
    json["level"] = -3.0;  // loud enough that the limiter must work
    json["ceiling"] = -2.0;
    const Audio loud = render(parsePiece(json.dump(), "f.json"));
    float peak = 0;
    for (size_t i = 0; i < loud.samples.frames(); ++i)
        peak = std::max({peak, std::abs(loud.samples.left[i]), std::abs(loud.samples.right[i])});
    EXPECT_LE(peak, dbToGain(-2.0) + 1e-6);
    // The lower bound shows that the limiter worked close to the ceiling; a render that was merely
    // too quiet would pass the check above.
    EXPECT_GT(peak, dbToGain(-2.5));

    // In this mode level is the peak itself. -9 dB lies below the -2 dB ceiling still set, so the
    // limiter has nothing to cut.
    json["normalize"] = "peak";
    json["level"] = -9.0;
    const Audio quiet = render(parsePiece(json.dump(), "f.json"));
    peak = 0;
    for (size_t i = 0; i < quiet.samples.frames(); ++i)
        peak = std::max({peak, std::abs(quiet.samples.left[i]), std::abs(quiet.samples.right[i])});
    EXPECT_NEAR(gainToDb(peak), -9.0, 0.01);
}

TEST(Limiter, HoldsPeaksAtTheCeilingAndLeavesQuietPartsAlone) {
    std::vector<float> left(10000, 0.1f), right(10000, -0.1f);
    left[5000] = 4.0f;
    right[7000] = -2.0f;
    // Ceiling 0.5, look-ahead 200 and release 2000 samples. The 4.0 peak needs a gain of 0.125 and
    // the -2.0 peak 0.25; index 9999 lies 2999 samples after the later one.
    limit(left, right, 0.5f, 200, 2000);
    for (size_t i = 0; i < left.size(); ++i) {
        ASSERT_LE(std::abs(left[i]), 0.5f + 1e-6f) << i;
        ASSERT_LE(std::abs(right[i]), 0.5f + 1e-6f) << i;
    }
    EXPECT_FLOAT_EQ(left[100], 0.1f);    // well before the first peak
    EXPECT_NEAR(left[4700], 0.1f, 1e-6f);   // more than the look-ahead before the peak
    EXPECT_NEAR(left[9999], 0.1f, 0.001f);  // recovered after the release
}

}  // namespace
}  // namespace kv::synth
