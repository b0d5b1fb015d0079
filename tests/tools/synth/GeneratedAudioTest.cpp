// Checks the audio files the build generated into the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "audiocheck/AudioCheck.h"
#include "synth/Sequencer.h"

namespace kv::audiocheck {
namespace {

namespace fs = std::filesystem;

// A name here is the stem of both the generated .ogg and the .json description it is compared
// with. L1B has to stay first, because the length test measures the later tracks against it.
const char* const kLevels[] = {"L1B", "L2B", "L3B", "L4B", "L5B"};
const char* const kOthers[] = {"menu", "game", "finish", "click", "gameover", "sceneload", "transition", "pickup", "jump", "switch"};

struct Measured {
    Decoded audio;
    Levels level;
};

// Every file is decoded once for the whole suite.
const Measured& measured(const std::string& name) {
    // References handed out stay valid while later files are added, because a std::map does not
    // move its elements on insertion.
    static std::map<std::string, Measured> cache;
    auto found = cache.find(name);
    if (found == cache.end()) {
        Decoded audio = decodeFile(fs::path(KELVANE_DATA_DIR) / "audio" / (name + ".ogg"));
        // Measured before the move below takes the samples out of audio.
        const Levels level = levels(audio);
        found = cache.emplace(name, Measured{std::move(audio), level}).first;
    }
    return found->second;
}

synth::Piece description(const std::string& name) { return synth::loadPiece(fs::path(KELVANE_PIECES_DIR) / (name + ".json")); }

TEST(GeneratedAudio, EveryFileSoundsAndNoneClips) {
    std::vector<std::string> all(std::begin(kLevels), std::end(kLevels));
    all.insert(all.end(), std::begin(kOthers), std::end(kOthers));
    for (const std::string& name : all) {
        const Measured& m = measured(name);
        EXPECT_EQ(m.audio.channels.size(), 2u) << name;
        EXPECT_GT(m.level.rmsDb, -40.0) << name << " is nearly silent";
        EXPECT_LT(m.level.peakDb, -0.3) << name << " clips";
        EXPECT_LT(std::abs(m.level.dcOffset), 0.005) << name << " sits off zero";
        EXPECT_NEAR(m.audio.seconds(), description(name).duration(), 1e-3) << name;
    }
}

TEST(GeneratedAudio, LevelTracksHaveTheirLengthsAndOneLoudness) {
    // An audible track's level lies between -100 and 0 dBFS, so the first track replaces both
    // starting values.
    double quietest = 0, loudest = -100, first = 0;
    for (const char* name : kLevels) {
        const Measured& m = measured(name);
        EXPECT_GE(m.audio.seconds(), 100.0) << name;
        EXPECT_LE(m.audio.seconds(), 150.0) << name;
        // The comparison goes through std::string because two char pointers would be compared by
        // address. Were L1B not reached first, the others would be checked against 0 and pass
        // whatever their length.
        if (name == std::string("L1B")) first = m.audio.seconds();
        else EXPECT_GT(m.audio.seconds(), first) << name << " is not longer than world 1";
        quietest = std::min(quietest, m.level.rmsDb);
        loudest = std::max(loudest, m.level.rmsDb);
    }
    EXPECT_LE(loudest - quietest, 3.0);
}

TEST(GeneratedAudio, LoopsAndPhrasesHaveTheirShapes) {
    for (const char* name : {"menu", "game"}) {
        const synth::Piece piece = description(name);
        EXPECT_TRUE(piece.loop) << name;
        // A loop has to be exactly its bars long, with no offset or tail added, or the beat would
        // shift at each repeat. A 2 s bar at 44100 Hz, for example, is 88200 frames.
        EXPECT_EQ(measured(name).audio.frames(), static_cast<size_t>(std::llround(piece.totalBars() * piece.barSeconds() * piece.rate)));
    }
    EXPECT_GT(measured("finish").audio.seconds(), 2.0);
    EXPECT_LT(measured("finish").audio.seconds(), 10.0);
    for (const char* name : {"click", "gameover", "sceneload", "transition", "pickup", "jump", "switch"})
        EXPECT_LT(measured(name).audio.seconds(), 3.0) << name;
}

// Blocks reach the marker on the beats at 0.31 s + n × 0.5 s; the kicks must sit there.
TEST(GeneratedAudio, KicksOfTheLevelTracksSitOnTheBeatGrid) {
    for (const char* name : kLevels) {
        const synth::Piece piece = description(name);
        // These two stop the test at once, since the literals below hold only for them: 60 / 120
        // gives the 0.5 s beat, and 0.31 is where the grid starts.
        ASSERT_DOUBLE_EQ(piece.tempo, 120.0) << name;
        ASSERT_DOUBLE_EQ(piece.offset, 0.31) << name;
        const auto tracks = synth::sequence(piece);
        std::vector<double> expected;
        // The tracks run parallel to the piece's instruments, so one index serves both.
        for (size_t i = 0; i < tracks.size(); ++i)
            if (piece.instruments[i].isKick())
                for (const synth::NoteEvent& n : tracks[i]) expected.push_back(n.start);
        // The binary search below needs ascending times, and several kick instruments would be
        // appended one after another.
        std::sort(expected.begin(), expected.end());
        // Guards against a description with few or no kicks, for which the loops below would prove
        // little.
        ASSERT_GT(expected.size(), 50u) << name;
        for (double t : expected) ASSERT_LT(gridError(t, 0.31, 0.5), 1e-9) << name << ": a kick off the grid at " << t;

        const std::vector<double> found = kickOnsets(measured(name).audio);
        size_t matched = 0;
        for (double t : found) {
            EXPECT_LT(gridError(t, 0.31, 0.5), 0.005) << name << ": onset at " << t << " s is off the beat";
            // Finds the first described kick not earlier than 5 ms before the onset; the next line
            // then bounds it on the other side. An onset at 2.312 searches from 2.307 and finds
            // 2.31, which is 2 ms away.
            const auto near = std::lower_bound(expected.begin(), expected.end(), t - 0.005);
            if (near != expected.end() && std::abs(*near - t) < 0.005) ++matched;
            else ADD_FAILURE() << name << ": onset at " << t << " s where the description has no kick";
        }
        // Found onsets lie much further apart than the 10 ms matching window, so one kick is not
        // counted twice and equal counts mean that none was missed.
        EXPECT_EQ(matched, expected.size()) << name << ": some kicks were not heard";
    }
}

}  // namespace
}  // namespace kv::audiocheck
