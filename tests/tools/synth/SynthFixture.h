/*
 * Supplies a three-bar piece with an intro bar and a two-bar drop. Tests hard-code times and notes
 * that follow from it, such as bar 2 at 0.31 + 2 = 2.31 s, so a change to a value here changes
 * what they must expect.
 */
#pragma once
// A small valid piece that tests change one value at a time.
#include <nlohmann/json.hpp>
#include <string>

namespace kv::synth::test {

// Parsed anew on each call, so a test may edit its copy. ordered_json keeps the written order,
// which makes kick, bass and pad instruments 0, 1 and 2.
inline nlohmann::ordered_json basePiece() {
    return nlohmann::ordered_json::parse(R"({
      "name": "fixture", "tempo": 120, "key": "A minor", "offset": 0.31, "tail": 0.5, "seed": 7,
      "instruments": {
        "kick": {"type": "kick"},
        "bass": {"type": "synth", "octave": -2, "duck": 0.9, "gain": -10,
                 "filter": {"type": "lowpass", "cutoff": 300, "env": 2, "d": 0.1, "s": 0.2}},
        "pad": {"type": "synth", "unison": 2, "spread": 10, "width": 0.5, "highpass": 170, "gain": -16, "reverb": 0.4,
                "amp": {"a": 0.2, "d": 0.3, "s": 0.8, "r": 0.5}}
      },
      "patterns": {
        "four": {"hits": ["x... x... x... x..."]},
        "line": {"notes": ["c0 - . c0 c0 - . c0 c0 - . c0 c0^ - c2 -"]},
        "chord": {"notes": ["V - - - - - - - - - - - - - - -"]}
      },
      "sections": [
        {"name": "intro", "bar": 1, "bars": 1, "chords": [0], "play": {"pad": "chord"}},
        {"name": "drop", "bar": 2, "bars": 2, "chords": [0, 5], "play": {"kick": "four", "bass": "line", "pad": "chord"}}
      ]
    })");
}

}  // namespace kv::synth::test
