#pragma once
// The mixing bus: renders every note of a piece, ducks instruments under the kicks, feeds the
// reverb and delay sends, folds a loop's tail onto its start, brings the mix to the piece's level
// and limits it below the ceiling. encodeOgg writes the result as Ogg Vorbis with a fixed stream
// serial and no time stamps, so the same piece gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "synth/Piece.h"
#include "synth/Voices.h"

namespace kv::synth {

struct Audio {
    int rate = 44100;
    StereoBuffer samples;
    std::vector<double> instrumentDb;  // each instrument's RMS in the final mix (dBFS), for balancing by eye
};

Audio render(const Piece& piece);

// Throws std::runtime_error when libvorbis refuses the settings.
std::vector<unsigned char> encodeOgg(const Audio& audio, double quality, uint32_t serial, const std::string& title);

uint32_t streamSerial(const std::string& name);  // stable hash of the piece's name

// render + encodeOgg with the piece's own settings.
std::vector<unsigned char> synthesise(const Piece& piece);

}  // namespace kv::synth
