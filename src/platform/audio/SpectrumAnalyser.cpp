/*
 * Sums the spectra of the chosen sources, and of the music bus if asked, then folds the bins into
 * eight bands. update() leaves the plain band sums in raw_ and feeds them to the smoother, and
 * bandLevel() reads either one without computing anything. Levels therefore change only when
 * update() runs, and the speed of the smoothed fall depends on how often that is.
 */
#include "platform/audio/SpectrumAnalyser.h"

#include <algorithm>

namespace kv {

// From a level of 0.5 with raw at 0, the steps 0.005, 0.006 and 0.0072 give 0.495, 0.489 and
// 0.4818. A raw level equal to the current one changes neither the level nor its fall step.
void BandSmoother::step(std::span<const float, kBands> raw) {
    for (std::size_t b = 0; b < kBands; ++b) {
        float target = std::max(raw[b], 0.0f);
        if (target > levels_[b]) {
            levels_[b] = target;
            falls_[b] = kFirstFall;
        } else if (target < levels_[b]) {
            levels_[b] = std::max(levels_[b] - falls_[b], target);
            falls_[b] *= kFallGrowth;
        }
    }
}

void BandSmoother::reset() { *this = BandSmoother{}; }

SpectrumAnalyser::SpectrumAnalyser(Mixer& mixer) : mixer_(mixer) {}

void SpectrumAnalyser::addSource(SourceId id) {
    // A source listed twice would be summed twice, so a repeated add is ignored.
    if (std::find(sources_.begin(), sources_.end(), id) == sources_.end()) sources_.push_back(id);
}

void SpectrumAnalyser::removeSource(SourceId id) { std::erase(sources_, id); }

void SpectrumAnalyser::setSmoothing(bool on) { smoothing_ = on; }

void SpectrumAnalyser::update() {
    sum_.fill(0.0f);
    for (SourceId id : sources_) {
        if (!mixer_.sourceSpectrum(id, bins_, 0)) continue;
        for (std::size_t k = 0; k < kBins; ++k) sum_[k] += bins_[k];
    }
    if (music_ && mixer_.musicSpectrum(bins_, 0))
        for (std::size_t k = 0; k < kBins; ++k) sum_[k] += bins_[k];
    for (std::size_t b = 0; b < kBands; ++b) {
        // Band 0 takes bins 0 and 1, band 1 takes 2 to 5. Band 7 starts at 254, and the formula
        // would end it before 510, so its end is set to kBins to take in the last two bins.
        std::size_t from = (std::size_t{2} << b) - 2;
        std::size_t to = b + 1 == kBands ? kBins : (std::size_t{4} << b) - 2;
        float level = 0.0f;
        for (std::size_t k = from; k < to; ++k) level += sum_[k];
        raw_[b] = level;
    }
    // Runs even with smoothing off, so the smoothed reading is current whenever it is asked for.
    smoother_.step(raw_);
}

float SpectrumAnalyser::bandLevel(int band) const { return bandLevel(band, smoothing_); }

float SpectrumAnalyser::bandLevel(int band, bool smoothed) const {
    if (band < 0 || band >= kBands) return 0.0f;
    return smoothed ? smoother_.level(band) : raw_[static_cast<std::size_t>(band)];
}

}  // namespace kv
