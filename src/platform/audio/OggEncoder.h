#pragma once
// Encodes interleaved float samples into an Ogg Vorbis file in memory with libvorbisenc (VBR).
// For build-time generators and test fixtures; nothing on the game's frame path encodes.
#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// quality: libvorbisenc's VBR scale, -0.1 (smallest) to 1.0 (best). Throws AudioError when the
// encoder refuses the channels, rate or quality.
std::vector<std::uint8_t> encodeOgg(std::span<const float> interleaved, int rate, int channels, float quality = 0.5f);

}  // namespace kv
