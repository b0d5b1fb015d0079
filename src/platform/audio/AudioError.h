#pragma once
// Errors of the audio module. Every message starts with "audio: " and names the file or id at
// fault, so a caller can write what() to the log as it is.
#include <stdexcept>
#include <string>

namespace kv {

// A clip or track that cannot be read or decoded: missing, not OGG/WAV, damaged, unsupported.
class AudioError : public std::runtime_error {
public:
    explicit AudioError(const std::string& message) : std::runtime_error(message) {}
};

// A music player call with an id that load() never returned or that was released.
class UnknownMusicId : public AudioError {
public:
    explicit UnknownMusicId(int id)
        : AudioError("audio: music id " + std::to_string(id) + " is unknown"), id_(id) {}
    int id() const { return id_; }

private:
    int id_;
};

}  // namespace kv
