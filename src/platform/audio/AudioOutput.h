#pragma once
// Where mixed audio goes. The frame driver calls advance() once a frame with the frame's real
// duration. HeadlessAudio renders exactly the frames that simulated time has reached, so a run gives
// the same samples and spectra every time. AudioDevice hands the mixer to SDL audio, whose callback
// pulls on SDL's thread; without a device, or once it is lost, it writes one "audio: ..." line and
// goes on silent, pulled by the clock like HeadlessAudio so sources still end and spectra move.
// Both need the mixer to outlive them.
#include <SDL_audio.h>

#include <cstdint>
#include <vector>

#include "platform/audio/Mixer.h"

namespace kv {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void advance(double seconds) = 0;
    virtual bool audible() const = 0;  // a device is sounding
};

class HeadlessAudio final : public AudioOutput {
public:
    // Unless `mixAll`, frames that nothing listens to (Mixer::listened) are skipped, not mixed: the
    // sources and tracks move on alike and lastSamples() holds silence.
    explicit HeadlessAudio(Mixer& mixer, bool mixAll = true);

    void advance(double seconds) override;
    bool audible() const override { return false; }

    std::int64_t framesRendered() const { return rendered_; }
    // The frames the latest advance() rendered (interleaved stereo).
    const std::vector<float>& lastSamples() const { return last_; }

private:
    Mixer& mixer_;
    bool mixAll_;
    double elapsed_ = 0.0;
    std::int64_t rendered_ = 0;
    std::vector<float> last_;
    bool silent_ = false;  // last_ holds only zeros
};

class AudioDevice final : public AudioOutput {
public:
    static constexpr int kBufferFrames = 512;  // about 11 ms

    // `driver` names an SDL audio driver ("pulseaudio", "dummy"...); null lets SDL choose.
    explicit AudioDevice(Mixer& mixer, const char* driver = nullptr);
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    void advance(double seconds) override;  // also notices a lost device
    bool audible() const override { return device_ != 0; }

private:
    Mixer& mixer_;
    bool sdlAudio_ = false;
    SDL_AudioDeviceID device_ = 0;
    HeadlessAudio silent_;  // nobody hears it: it only keeps time
};

}  // namespace kv
