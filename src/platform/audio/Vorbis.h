#pragma once
// Internal to the audio module: an Ogg Vorbis stream read through libvorbisfile, from a file (which
// it streams and can position) or from bytes in memory (read straight through; the caller keeps them
// alive). Hands out stereo frames at the stream's own rate; mono is doubled. Every failure throws
// AudioError naming the stream.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv {

// What an Ogg Vorbis file's first and last pages say, read without setting up a decoder: its rate,
// channels and the granule position of its last page (its length in frames when the stream starts at
// frame 0). Empty for anything out of the ordinary (not Ogg Vorbis, a format VorbisReader refuses,
// another stream beside or after it, a read error); VorbisReader then has the last word.
struct VorbisPeek {
    int rate = 0;
    int channels = 0;
    std::int64_t lastGranule = 0;
};
std::optional<VorbisPeek> peekVorbisFile(const std::string& path);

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
