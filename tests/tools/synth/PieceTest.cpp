/*
 * Checks how a JSON description becomes a Piece: the values derived from the fixture, the octave
 * chosen for the tonic and the exact place named by errors. Cases that need a variation take a
 * fresh basePiece, change or remove one value and dump it back to text for the parser, so a
 * failure points at that value alone.
 */
#include <gtest/gtest.h>

#include "SynthFixture.h"
#include "synth/Piece.h"

namespace kv::synth {
namespace {

using test::basePiece;

TEST(Piece, ReadsTheFixture) {
    const Piece piece = parsePiece(basePiece().dump(), "fixture.json");
    EXPECT_EQ(piece.tonic, 57);  // A3
    // Semitones above the tonic for the seven degrees of the minor scale.
    EXPECT_EQ(piece.scale, (std::array<int, 7>{0, 2, 3, 5, 7, 8, 10}));
    EXPECT_EQ(piece.totalBars(), 3);
    // Bars count from 1, so bar 2 starts one 2 s bar after the offset: 0.31 + 2.
    EXPECT_DOUBLE_EQ(piece.barTime(2), 2.31);
    // Offset, three bars of 2 s, and the tail.
    EXPECT_DOUBLE_EQ(piece.duration(), 0.31 + 6.0 + 0.5);
    ASSERT_EQ(piece.instruments.size(), 3u);
    EXPECT_TRUE(piece.instruments[0].isKick());
    EXPECT_NEAR(piece.instruments[1].gain, 0.316, 0.001);  // -10 dB
    ASSERT_EQ(piece.sections.size(), 2u);
    EXPECT_EQ(piece.sections[1].name, "drop");
    EXPECT_EQ(piece.sections[1].chords, (std::vector<int>{0, 5}));
}

TEST(Piece, KeysPlaceTheTonicBetweenFSharp3AndF4) {
    // The window is one octave, MIDI 54 to 65. F# is its lowest note and F its highest, so these
    // neighbouring names land 11 semitones apart.
    const std::pair<const char*, int> cases[] = {{"C major", 60}, {"F major", 65}, {"F# minor", 54}, {"Bb dorian", 58}, {"E minor", 64}};
    for (const auto& [key, tonic] : cases) {
        auto json = basePiece();
        json["key"] = key;
        EXPECT_EQ(parsePiece(json.dump(), "k.json").tonic, tonic) << key;
    }
}

// Each bad value is reported with the file and the place it sits at.
TEST(Piece, BadValuesNameFileAndPlace) {
    struct Case {
        const char* pointer;
        nlohmann::ordered_json value;
        const char* message;
    };
    // Each row breaks one rule and keeps the others: the row with the bad hit 'y' still has 16
    // steps, so the count cannot be what fails. The last row makes 1001 bars of 2 s, which is
    // refused for the total length and therefore reported at /sections.
    const Case cases[] = {
        {"/tempo", "fast", "bad.json: /tempo: expected a number"},
        {"/tempo", 1000, "bad.json: /tempo: expected a number from 30 to 300"},
        {"/key", "H minor", "bad.json: /key: unknown tonic \"H\""},
        {"/key", "A blues", "bad.json: /key: unknown mode \"blues\""},
        {"/colour", 1, "bad.json: /colour: unknown key"},
        {"/instruments/bass/type", "piano", "bad.json: /instruments/bass/type: expected one of synth"},
        {"/instruments/bass/filter/cutoff", 5, "bad.json: /instruments/bass/filter/cutoff: expected a number from 20"},
        {"/instruments/kick/unison", 2, "bad.json: /instruments/kick/unison: unknown key"},
        {"/patterns/four/hits/0", "x... x... x...", "bad.json: /patterns/four/hits/0: expected 16 steps, found 12"},
        {"/patterns/four/hits/0", "x... x... x... x..y", "bad.json: /patterns/four/hits/0: bad hit 'y'"},
        {"/patterns/line/notes/0", "c0 - . c0 c0 - . c0 c0 - . c0 c0^ - q2 -", "bad.json: /patterns/line/notes/0: bad note \"q2\""},
        {"/sections/1/bar", 3, "bad.json: /sections/1/bar: expected 2, the bar after the previous section"},
        {"/sections/1/play/kick", "nothing", "bad.json: /sections/1/play/kick: no pattern \"nothing\""},
        {"/sections/1/play/kick", "line", "bad.json: /sections/1/play/kick: pattern \"line\" has notes, but \"kick\" plays hits"},
        {"/sections/1/play/drums", "four", "bad.json: /sections/1/play/drums: no instrument \"drums\""},
        {"/sections", nlohmann::ordered_json::array(), "bad.json: /sections: expected at least 1 entries"},
        {"/sections/1/bars", 1000, "bad.json: /sections: the piece would last"},
    };
    for (const Case& c : cases) {
        auto json = basePiece();
        // Assigning through a JSON pointer also creates a missing object key, which is how the
        // unknown keys and the "drums" entry get in.
        json[nlohmann::ordered_json::json_pointer(c.pointer)] = c.value;
        try {
            parsePiece(json.dump(), "bad.json");
            ADD_FAILURE() << c.pointer << " was accepted";
        } catch (const PieceError& e) {
            // The message is matched as a part of the whole, so a row may leave out the end, such
            // as the list of allowed types.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Piece, MissingKeysAndBrokenTextAreErrors) {
    auto json = basePiece();
    json.erase("tempo");
    // The inner catch checks the full text and rethrows, so that the outer macro can still check
    // the type. A missing key is reported at the object that lacks it, here the root "/".
    EXPECT_THROW(
        {
            try {
                parsePiece(json.dump(), "m.json");
            } catch (const PieceError& e) {
                EXPECT_STREQ(e.what(), "m.json: /: missing key \"tempo\"");
                throw;
            }
        },
        PieceError);
    // Text that is not JSON, and a file that cannot be opened, must surface as PieceError too, so
    // callers need to catch only one type.
    EXPECT_THROW(parsePiece("{\"name\": ", "broken.json"), PieceError);
    EXPECT_THROW(loadPiece("/nonexistent/piece.json"), PieceError);
}

}  // namespace
}  // namespace kv::synth
