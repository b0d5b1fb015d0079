#pragma once
// Internal to the audio module: an Ogg Vorbis stream read through libvorbisfile, from a file (which
// it streams and can position) or from bytes in memory (read straight through; the caller keeps them
// alive). Hands out stereo frames at the stream's own rate; mono is doubled. Every failure throws
// AudioError naming the stream.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kv {

class VorbisReader {
public:
    static VorbisReader openFile(const std::string& path);
    static VorbisReader openMemory(std::span<const std::uint8_t> bytes, const std::string& name);

    VorbisReader(VorbisReader&&) noexcept;
    VorbisReader& operator=(VorbisReader&&) noexcept;
    ~VorbisReader();

    int rate() const { return rate_; }
    const std::string& name() const { return name_; }

    // Appends up to maxFrames interleaved stereo frames to out; returns how many, 0 at the end.
    std::size_t read(std::vector<float>& out, int maxFrames);
    // Positions the next read at frame `frame` of the stream's own rate (clamped to its length).
    void seekFrame(std::int64_t frame);
    // Of a file: the frame the next read starts at, and the stream's length in frames (its own rate).
    std::int64_t tell() const;
    std::int64_t length() const;

private:
    struct State;
    explicit VorbisReader(std::unique_ptr<State> state);
    void checkFormat();

    std::unique_ptr<State> state_;
    std::string name_;
    int rate_ = 0;
    int channels_ = 0;
};

}  // namespace kv
