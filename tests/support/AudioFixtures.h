#pragma once
// Test-time audio files: generated signals, encoded to OGG (kv::encodeOgg) or written as WAV into a
// temporary folder per test, and an independent reference decode through libvorbisfile.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/OggEncoder.h"
#include "support/TempDir.h"

namespace kv::test {

// Interleaved samples of a sine of `hz` at `rate`, the same on every channel.
std::vector<float> sine(double hz, double seconds, int rate, int channels, float amplitude);
// Interleaved samples that change every frame and differ per channel (a misplaced frame shows).
std::vector<float> chirp(double seconds, int rate, int channels);

std::vector<std::uint8_t> encodeWav16(const std::vector<float>& pcm, int rate, int channels);

// Overwrites a few bytes inside each Ogg page's body from page `firstPage` on and recomputes the
// page checksums, so the damage gets past libogg and reaches the Vorbis decoder, as a crafted file's.
std::vector<std::uint8_t> craftOgg(std::vector<std::uint8_t> ogg, std::uint32_t seed, int firstPage);

// Every frame of the file as libvorbisfile decodes it, interleaved in the file's channels.
std::vector<float> referenceDecode(const std::string& path);

// A clip of `frames` frames whose left and right samples are constants.
ClipPtr constantClip(std::size_t frames, float left, float right);
// A clip whose frame i holds (i * step, -i * step): a sample tells where the clip was.
ClipPtr rampClip(std::size_t frames, float step);
ClipPtr sineClip(double hz, double seconds, float amplitude);


}  // namespace kv::test
