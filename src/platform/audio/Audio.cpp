#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/audio/AudioAnalyser.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/DataFiles.h"

namespace kv {

Audio::Audio(Engine& engine, std::filesystem::path dataDir, bool headless, const char* driver)
    : engine_(engine), folder_(std::move(dataDir) / "audio") {
    if (headless) {
        auto clock = std::make_unique<HeadlessAudio>(mixer_);
        headless_ = clock.get();
        output_ = std::move(clock);
    } else {
        output_ = std::make_unique<AudioDevice>(mixer_, driver);
    }
}

Audio::~Audio() = default;

ClipPtr Audio::clip(const std::string& name, const std::string& where) {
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
        clip = loadClip(path.string(), name);
    } catch (const AudioError& e) {
        throw DataError(where + ": expected a readable audio clip (" + e.what() + ")");
    }
    clips_.emplace(name, clip);
    return clip;
}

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
    for (auto* a : analysers_) a->prepare();
    output_->advance(engine_.time().unscaledDeltaTime);
    for (auto* a : analysers_) a->analyse();
}

void Audio::addAnalyser(AudioAnalyser& analyser) {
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
    out = audio->clip(j.get<std::string>(), ctx.file() + ": " + (p.empty() ? "/" : p));
}

}  // namespace kv
