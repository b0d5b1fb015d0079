#pragma once
// The one format the audio module mixes in: 48 kHz, stereo, 32-bit float, interleaved (L, R, L, R...).
namespace kv {
inline constexpr int kSampleRate = 48000;
inline constexpr int kChannels = 2;
}  // namespace kv
