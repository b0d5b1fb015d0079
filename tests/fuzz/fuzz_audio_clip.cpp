// The audio clip readers: OGG through libvorbisfile, WAV through SDL, told apart by content. Every
// outcome must be a clip or an AudioError naming the file.
#include <SDL.h>

#include <span>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        kv::decodeClip(std::span(data, size), "fuzz.clip");
    } catch (const kv::AudioError&) {
    }
    return 0;
}
