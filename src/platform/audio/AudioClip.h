#pragma once
// A sound decoded once into memory in the mixer's format (48 kHz stereo float, interleaved).
// Clips are shared and immutable: sources and voices hold them by shared_ptr, so a clip lives while
// anything still plays it. Loading reads OGG (libvorbisfile) or WAV (SDL), told apart by content,
// and resamples to 48 kHz stereo when the file is in another format.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioFormat.h"

namespace kv {

struct AudioClip {
    std::string name;            // the file or label it came from, for log lines
    std::vector<float> samples;  // interleaved L, R

    std::size_t frames() const { return samples.size() / kChannels; }
    double seconds() const { return static_cast<double>(frames()) / kSampleRate; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Longer clips are refused, so a crafted file cannot make the decoder fill memory.
inline constexpr double kMaxClipSeconds = 600.0;

// Each throws AudioError naming the file (or `name`) when it is missing, not OGG or WAV, damaged,
// in an unsupported format, longer than kMaxClipSeconds or larger than 256 MB.
ClipPtr loadClip(const std::string& path);
// The same, with `name` in place of the path in the clip and in error messages.
ClipPtr loadClip(const std::string& path, const std::string& name);
ClipPtr decodeClip(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace kv
