#include <gtest/gtest.h>

#include "SynthFixture.h"
#include "synth/Sequencer.h"

#include <algorithm>
#include <ostream>

namespace kv::synth {
namespace {

using test::basePiece;

struct Played {
    double start;
    double length;
    int midi;
    bool operator==(const Played& o) const {
        return std::abs(start - o.start) < 1e-9 && std::abs(length - o.length) < 1e-9 && midi == o.midi;
    }
    friend std::ostream& operator<<(std::ostream& out, const Played& p) {
        return out << "{" << p.start << " s, " << p.length << " s, midi " << p.midi << "}";
    }
};

std::vector<Played> played(const std::vector<NoteEvent>& notes) {
    std::vector<Played> out;
    for (const NoteEvent& n : notes) out.push_back({n.start, n.length, n.midi});
    return out;
}

TEST(Sequencer, HitsFallOnTheBeatsOfTheirSection) {
    const auto tracks = sequence(parsePiece(basePiece().dump(), "f.json"));
    std::vector<double> kicks;
    for (const NoteEvent& n : tracks[0]) kicks.push_back(n.start);
    const std::vector<double> beats{2.31, 2.81, 3.31, 3.81, 4.31, 4.81, 5.31, 5.81};
    ASSERT_EQ(kicks.size(), beats.size());
    for (size_t i = 0; i < beats.size(); ++i) EXPECT_NEAR(kicks[i], beats[i], 1e-9);
}

TEST(Sequencer, HoldsRestsAndChordTonesMakeTheLine) {
    const auto tracks = sequence(parsePiece(basePiece().dump(), "f.json"));
    const std::vector<Played> bass = played(tracks[1]);
    ASSERT_EQ(bass.size(), 16u);
    // bar 2 over A minor: the root A1 held two steps, a rest, ... the octave and the fifth
    EXPECT_EQ(bass[0], (Played{2.31, 0.25, 33}));
    EXPECT_EQ(bass[1], (Played{2.685, 0.125, 33}));
    EXPECT_EQ(bass[6], (Played{3.81, 0.25, 45}));
    EXPECT_EQ(bass[7], (Played{4.06, 0.25, 40}));
    // bar 3 over F: the root sits in the window below the tonic
    EXPECT_EQ(bass[8], (Played{4.31, 0.25, 29}));
}

TEST(Sequencer, WindowedChordsMoveBySmallSteps) {
    const auto tracks = sequence(parsePiece(basePiece().dump(), "f.json"));
    std::vector<int> bar1, bar3;
    for (const NoteEvent& n : tracks[2]) {
        if (std::abs(n.start - 0.31) < 1e-9) bar1.push_back(n.midi);
        if (std::abs(n.start - 4.31) < 1e-9) bar3.push_back(n.midi);
        EXPECT_NEAR(n.length, 2.0, 1e-9);  // held to the bar's end
    }
    std::sort(bar1.begin(), bar1.end());
    std::sort(bar3.begin(), bar3.end());
    EXPECT_EQ(bar1, (std::vector<int>{52, 57, 60}));  // E3 A3 C4
    EXPECT_EQ(bar3, (std::vector<int>{53, 57, 60}));  // F3 A3 C4: only one voice moves
}

TEST(Sequencer, DegreesSwingAndHoldsAcrossBars) {
    auto json = basePiece();
    json["patterns"]["tune"] = {{"swing", 0.25},
                                {"notes", {"0 -2 7^ . . . . . . . . . . . . 4", "- - - - - - - - - - - - - - - ."}}};
    json["sections"][1]["play"] = {{"bass", "tune"}};
    const auto tracks = sequence(parsePiece(json.dump(), "t.json"));
    const std::vector<Played> line = played(tracks[1]);
    const double step = 0.125;
    ASSERT_EQ(line.size(), 4u);
    EXPECT_EQ(line[0], (Played{2.31, 0.125 * 1.25, 33}));               // degree 0, two octaves down
    EXPECT_EQ(line[1], (Played{2.31 + 1.25 * step, 0.75 * step, 29}));  // degree -2 (F), on a swung step
    EXPECT_EQ(line[2], (Played{2.31 + 2 * step, 1.25 * step, 57}));     // degree 7 an octave up: A3
    // the last step of bar 2 holds through bar 3 up to its last, swung step
    EXPECT_EQ(line[3], (Played{2.31 + 15.25 * step, 16 * step, 40}));
}

TEST(Sequencer, HumanizeIsSeeded) {
    auto json = basePiece();
    json["instruments"]["kick"]["humanize"] = 0.5;
    const Piece piece = parsePiece(json.dump(), "h.json");
    const auto first = sequence(piece);
    const auto second = sequence(piece);
    bool varied = false;
    for (size_t i = 0; i < first[0].size(); ++i) {
        EXPECT_EQ(first[0][i].velocity, second[0][i].velocity);
        EXPECT_GE(first[0][i].velocity, 0.5f);
        varied = varied || first[0][i].velocity != first[0][0].velocity;
    }
    EXPECT_TRUE(varied);
}

}  // namespace
}  // namespace kv::synth
