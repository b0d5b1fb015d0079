#include "platform/audio/AudioAnalyser.h"

#include <algorithm>
#include <array>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace kv {

AudioAnalyser::~AudioAnalyser() { release(); }

void AudioAnalyser::awake() {
    audio_ = engine().service<Audio>();
    if (!audio_) {
        Log::error("audio: '" + gameObject().name() + "' AudioAnalyser: no audio service; its bands stay 0");
        return;
    }
    analyser_ = std::make_unique<SpectrumAnalyser>(audio_->mixer());
    audio_->addAnalyser(*this);
}

void AudioAnalyser::onDestroy() { release(); }

void AudioAnalyser::release() {
    if (audio_ && analyser_) audio_->removeAnalyser(*this);
    analyser_.reset();
}

// The field decides at once, so a scene or test that turns smoothing off reads raw levels now.
float AudioAnalyser::bandLevel(int band) const { return analyser_ ? analyser_->bandLevel(band, smoothing) : 0.0f; }

void AudioAnalyser::prepare() {
    if (!analyser_ || !isActiveAndEnabled()) return;
    if (music && !analyser_->music()) {
        // As for a source: start the bus's tap before this frame mixes, so it hears this frame.
        std::array<float, kMinSpectrumBins> primer;
        audio_->mixer().musicSpectrum(primer);
    }
    analyser_->setMusic(music);
    scratch_.clear();
    for (auto& ref : sources)
        if (AudioSource* s = ref.get(); s && s->sourceId().generation != 0) scratch_.push_back(s->sourceId());
    if (scratch_ == listened_) return;
    for (SourceId id : listened_) analyser_->removeSource(id);
    for (SourceId id : scratch_) {
        if (std::find(listened_.begin(), listened_.end(), id) == listened_.end()) {
            // A source's tap starts with its first spectrum request; start it before this frame mixes.
            std::array<float, kMinSpectrumBins> primer;
            audio_->mixer().sourceSpectrum(id, primer);
        }
        analyser_->addSource(id);
    }
    std::swap(listened_, scratch_);
}

void AudioAnalyser::analyse() {
    if (!analyser_ || !isActiveAndEnabled()) return;
    analyser_->setSmoothing(smoothing);
    analyser_->update();
}

}  // namespace kv
