/*
 * Finds, loads and caches audio clips, passes music to the mixer, and moves the sound output on
 * after a frame. A clip name is checked and looked up in the audio folder; Ogg files are either
 * streamed or decoded on a background thread, other files are loaded on the spot. A clip meant for
 * the thread is handed out at once, marked as pending until the thread is done with it. Analysers
 * register here and are run around each advance of the output.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/audio/AudioAnalyser.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Vorbis.h"
#include "platform/core/Log.h"
#include "platform/scene/DataFiles.h"

namespace kv {

// Decodes short clips one after another on a thread of its own. Clips still queued when the service
// goes are left empty and marked ready, so nothing waits on them.
struct Audio::Decoder {
    struct Job {
        std::shared_ptr<AudioClip> clip;
        std::string path;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::atomic<bool> stopping = false;  // also ends the decode under way
    // Declared last, because the thread starts running as soon as it is built and uses the mutex,
    // the queue and the flag above it.
    std::thread thread{[this] { run(); }};

    ~Decoder() {
        {
            std::lock_guard lock(mutex);
            // Set under the lock, so that the thread cannot miss the wake-up between testing the
            // flag and going to sleep.
            stopping = true;
        }
        wake.notify_all();
        thread.join();
        for (auto& job : jobs) job.clip->markReady();
    }

    void add(std::shared_ptr<AudioClip> clip, std::string path) {
        // Marked before it is queued; the other way round the thread could finish first and its
        // ready mark would be overwritten.
        clip->markPending();
        {
            std::lock_guard lock(mutex);
            jobs.push_back({std::move(clip), std::move(path)});
        }
        wake.notify_all();
    }

    void run() {
        while (true) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            try {
                // Runs without the lock, so add never has to wait for a decode to end.
                job.clip->samples = decodeFile(job.path, job.clip->name, &stopping);
            } catch (const AudioError& e) {
                if (!stopping) Log::error(e.what());  // the clip stays silent
            }
            // Reached after a decode that ended in an AudioError too, so that nothing goes on
            // waiting for the clip.
            job.clip->markReady();
        }
    }
};

namespace {
bool isOgg(const std::filesystem::path& path) {
    char magic[4] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(magic, 4) && std::equal(magic, magic + 4, "OggS");
}
}  // namespace

Audio::Audio(Engine& engine, std::filesystem::path dataDir, bool headless, const char* driver, bool mixAll)
    : engine_(engine), folder_(std::move(dataDir) / "audio"), mixAll_(mixAll) {
    if (headless) {
        auto clock = std::make_unique<HeadlessAudio>(mixer_, mixAll);
        headless_ = clock.get();
        output_ = std::move(clock);
    } else {
        output_ = std::make_unique<AudioDevice>(mixer_, driver);
    }
}

Audio::~Audio() = default;

ClipPtr Audio::clip(const std::string& name, const std::string& where) {
    // A name is loaded once and later callers share the clip. A file refused below throws before
    // it is stored, so the next request tries it again.
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::filesystem::path path;
    try {
        path = dataPath(folder_, name, where);
    } catch (const DataError&) {
        throw DataError(where + ": expected an audio file name inside data/audio, got \"" + name + "\"");
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw DataError(where + ": expected an audio file, \"" + name + "\" is not in data/audio");
    ClipPtr clip;
    try {
        clip = isOgg(path) ? prepareOgg(path.string(), name) : loadClip(path.string(), name);
    } catch (const AudioError& e) {
        throw DataError(where + ": expected a readable audio clip (" + e.what() + ")");
    }
    clips_.emplace(name, clip);
    return clip;
}

// The headers are read here, so a file that is not Ogg Vorbis is refused at once; the samples later.
// A plain short clip is told by its first and last pages alone (setting up a decoder costs more than
// many a short clip's whole decode, which follows on the decoder thread); anything else is opened.
ClipPtr Audio::prepareOgg(const std::string& path, const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    auto peek = peekVorbisFile(path);
    // The last granule is the position where the audio ends, so 96000 at a rate of 48000 is 2
    // seconds. No peek, no usable granule or a clip over the streaming length leads to a full
    // open.
    if (!peek || peek->lastGranule <= 0 || static_cast<double>(peek->lastGranule) / peek->rate > kStreamSeconds) {
        VorbisReader reader = VorbisReader::openFile(path);
        if (reader.length() == 0) throw AudioError("audio: " + name + ": holds no audio");
        double seconds = static_cast<double>(reader.length()) / reader.rate();
        if (seconds > kMaxClipSeconds)
            throw AudioError("audio: " + name + ": is longer than " + std::to_string(static_cast<int>(kMaxClipSeconds)) +
                             " seconds");
        if (seconds > kStreamSeconds) {
            clip->streamPath = path;
            // Counted at kSampleRate, whatever the rate of the file.
            clip->streamFrames = static_cast<std::size_t>(std::llround(seconds * kSampleRate));
            return clip;
        }
    }
    if (!decoder_) decoder_ = std::make_unique<Decoder>();
    decoder_->add(clip, path);
    return clip;
}

// Logs the error and returns null where the other overload throws a DataError, so callers must
// expect null.
ClipPtr Audio::clip(const std::string& name) {
    try {
        return clip(name, "audio: clip");
    } catch (const DataError& e) {
        Log::error(e.what());
        return nullptr;
    }
}

int Audio::loadMusic(const std::string& path) {
    std::filesystem::path file;
    const std::string prefix = std::string(kMusicFolder) + "/";
    try {
        if (path.rfind(prefix, 0) != 0) throw DataError("not in the folder");
        file = dataPath(folder_, path.substr(prefix.size()), "audio: music");
    } catch (const DataError&) {
        throw AudioError("audio: music \"" + path + "\": expected a path inside data/audio");
    }
    return mixer_.music().load(file.string());
}

void Audio::afterFrame() {
    // A resting analyser starts no tap, so a headless run that draws nothing need not mix.
    const bool looks = looksSeen_ || mixAll_;
    for (auto* a : analysers_)
        if (looks || !a->cosmetic) a->prepare();
    // Goes between the two loops: prepare runs before the output moves on and analyse after it.
    // Analysers that are not cosmetic take part even when no looks are seen.
    output_->advance(engine_.time().unscaledDeltaTime);
    for (auto* a : analysers_)
        if (looks || !a->cosmetic) a->analyse();
}

void Audio::addAnalyser(AudioAnalyser& analyser) {
    // Adding the same analyser twice has no effect. The list holds bare pointers, so an analyser
    // must be removed before it is destroyed.
    if (std::find(analysers_.begin(), analysers_.end(), &analyser) == analysers_.end()) analysers_.push_back(&analyser);
}

void Audio::removeAnalyser(AudioAnalyser& analyser) { std::erase(analysers_, &analyser); }

void registerAudioTypes() {
    auto& types = TypeRegistry::instance();
    types.add<AudioSource>("AudioSource");
    types.add<AudioListener>("AudioListener");
    types.add<AudioAnalyser>("AudioAnalyser");
}

void FieldTraits<ClipPtr>::read(const Json& j, ClipPtr& out, ReadContext& ctx, const std::string& p) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) ctx.fail(p, "an audio clip name or null, got " + describeJson(j));
    Audio* audio = Engine::exists() ? Engine::current().service<Audio>() : nullptr;
    if (!audio) ctx.fail(p, "an audio clip, but no audio service is running");
    // Uses the throwing overload, so a bad name in a data file ends in an error that tells the
    // file and the place in it; an empty path is shown as "/".
    out = audio->clip(j.get<std::string>(), ctx.file() + ": " + (p.empty() ? "/" : p));
}

}  // namespace kv
