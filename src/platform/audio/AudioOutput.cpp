#include "platform/audio/AudioOutput.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/core/Log.h"

namespace kv {

HeadlessAudio::HeadlessAudio(Mixer& mixer, bool mixAll) : mixer_(mixer), mixAll_(mixAll) {}

void HeadlessAudio::advance(double seconds) {
    if (!(seconds > 0.0)) {
        last_.clear();
        return;
    }
    elapsed_ += seconds;
    // From the total, not per frame, so rounding never drifts; the epsilon keeps 1/60 s steps
    // landing on whole frames.
    auto target = static_cast<std::int64_t>(std::floor(elapsed_ * kSampleRate + 1e-6));
    std::size_t frames = static_cast<std::size_t>(std::max<std::int64_t>(target - rendered_, 0));
    if (mixAll_ || mixer_.listened()) {
        last_.resize(frames * kChannels);
        mixer_.render(last_.data(), frames);
        silent_ = false;
    } else {
        if (!silent_ || last_.size() != frames * kChannels) last_.assign(frames * kChannels, 0.0f);
        silent_ = true;
        mixer_.skip(frames);
    }
    rendered_ += static_cast<std::int64_t>(frames);
}

namespace {

// libasound reports every probe that finds no sound card on standard error. SDL loads it at run
// time, so its error handler is reached the same way (the library is shared, and stays loaded) and
// pointed at the log. Without libasound there is nothing to quiet.
void alsaError(const char* file, int line, const char*, int, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log::info(std::string("audio: alsa: ") + text + " (" + (file ? file : "?") + ":" + std::to_string(line) + ")");
}

void quietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* lib = dlopen("libasound.so.2", RTLD_NOW);
    if (!lib) return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"))) set(alsaError);
}

void pull(void* mixer, Uint8* stream, int bytes) {
    static_cast<Mixer*>(mixer)->render(reinterpret_cast<float*>(stream),
                                       static_cast<std::size_t>(bytes) / (sizeof(float) * kChannels));
}
}  // namespace

AudioDevice::AudioDevice(Mixer& mixer, const char* driver) : mixer_(mixer), silent_(mixer, false) {
    if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("audio: no audio driver (") + SDL_GetError() + "); running silent");
        return;
    }
    sdlAudio_ = true;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kBufferFrames;
    want.callback = pull;
    want.userdata = &mixer_;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::warning(std::string("audio: no audio device (") + SDL_GetError() + "); running silent");
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::advance(double seconds) {
    if (device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
        Log::warning("audio: the audio device was lost; running silent");
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (device_ == 0) silent_.advance(seconds);
}

}  // namespace kv
