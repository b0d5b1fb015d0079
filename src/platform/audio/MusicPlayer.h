#pragma once
// The music bus: long tracks streamed from OGG files, outside the engine's sources. The mixer adds
// it after its master volume, pause and spectrum tap, so none of them reaches a track.
// load() opens the file and reads its headers only; samples are decoded ahead in chunks as the
// track sounds, by whichever thread renders (the device's, or the headless clock's caller).
// Thread-safe: every call takes one short lock that mixInto() also takes.
//
// Ids start at 1 and are never reused; 0 is never valid. A call with an id that load() did not
// return, or that was released, throws UnknownMusicId (an AudioError) and changes nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/Spectrum.h"

namespace kv {

class MusicPlayer {
public:
    MusicPlayer();
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // A track ready to play at position 0, not sounding. Throws AudioError naming the file when it
    // is missing, not Ogg Vorbis, damaged, or neither mono nor stereo.
    int load(const std::string& path);
    void seek(int id, std::int64_t ms);  // clamped to the track; a seek past its end leaves it silent
    void play(int id);   // sounds from the current position; at the end it stops by itself
    void pause(int id);  // keeps the position
    void release(int id);
    bool isPlaying(int id) const;
    // Where the next mixed sample of the track is, in milliseconds from the start of the file: the
    // last seek plus what has been mixed since, so it moves only while the track sounds.
    double positionMs(int id) const;

    // Adds `frames` interleaved stereo frames of every sounding track to out. A track that fails
    // part way writes one log line and stops.
    void mixInto(float* out, std::size_t frames);
    // Moves every sounding track on by `frames` without decoding it (nothing listens); each stops
    // at its end as mixInto() would have stopped it.
    void skip(std::size_t frames);

    // The bus's own latest samples of `channel`, oldest first, for visuals that follow the music.
    // The first call starts the tap, so it reads zeros; an untapped bus mixes straight into out.
    void latestTapped(int channel, std::span<float> out);
    bool tapped() const;  // something listens to the bus (a headless run must still mix it)

private:
    struct Track;
    Track& find(int id) const;

    mutable std::mutex mutex_;
    std::map<int, std::unique_ptr<Track>> tracks_;
    int nextId_ = 1;
    std::unique_ptr<SampleHistory> tap_;
    std::vector<float> bus_;  // the tapped bus's block, before it joins the mix
};

}  // namespace kv
