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

float AudioAnalyser::bandLevel(int band) const { return analyser_ ? analyser_->bandLevel(band) : 0.0f; }

void AudioAnalyser::prepare() {
    if (!analyser_ || !isActiveAndEnabled()) return;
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

void AudioAnalyser::update() {
    if (!analyser_ || !isActiveAndEnabled()) return;
    analyser_->setSmoothing(smoothing);
    analyser_->update();
}

}  // namespace kv
