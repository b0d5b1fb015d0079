// World 1's beat visuals against its track: the decorations that read the music analyser must move
// with the kicks the player hears. The track's low band is measured here straight from the file,
// apart from the engine's mixer and analyser.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/GameTypes.h"
#include "game/autoplay/Autopilot.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "support/Headless.h"

namespace {

constexpr int kWorld1 = 5;
constexpr double kFps = 60, kTrackLead = 0.06;

double pearson(const std::vector<double>& a, const std::vector<double>& b) {
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
    ma /= a.size(), mb /= b.size();
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

// The RMS of the track below about 150 Hz, where its kick sits, (two one-pole low-passes) over each 1024-sample window.
class LowBand {
public:
    explicit LowBand(const kv::AudioClip& clip) {
        const double k = 1 - std::exp(-2 * 3.14159265358979 * 150 / 48000.0);
        double y1 = 0, y2 = 0;
        low_.resize(clip.frames());
        for (std::size_t i = 0; i < clip.frames(); ++i) {
            y1 += k * (clip.samples[i * 2] - y1);
            y2 += k * (y1 - y2);
            low_[i] = static_cast<float>(y2);
        }
    }
    double at(double seconds) const {
        auto end = static_cast<std::ptrdiff_t>(seconds * 48000);
        double sum = 0;
        for (std::ptrdiff_t i = end - 1024; i < end; ++i)
            if (i >= 0 && i < static_cast<std::ptrdiff_t>(low_.size())) sum += double(low_[i]) * low_[i];
        return std::sqrt(sum / 1024);
    }

private:
    std::vector<float> low_;
};

TEST(BeatInLevel, DecorationsFollowTheKicksOfTheTrack) {
    registerGameTypes();
    kv::Log::setStderr(false);
    kvtest::Headless game(KELVANE_DATA_DIR, kFps);
    game.load(kWorld1);
    autoplay::startAutoplay(game.session());
    const LowBand track(*kv::loadClip(std::string(KELVANE_DATA_DIR) + "/audio/L1B.ogg"));

    long long started = -1;
    std::vector<double> low, sun, bar;
    while (game.engine().time().frameCount < 60 * 20 && low.size() < 600) {
        game.step();
        if (started < 0) {
            for (auto& e : game.engine().trace().eventsOf("state"))
                if (e["to"] == "PLAYING") started = e["frame"];
            continue;
        }
        // The track has sounded since the afterFrame of the starting frame; the decorations show
        // the levels of the frame before.
        const double heard = kTrackLead + (game.engine().time().frameCount - started - 1) / kFps;
        low.push_back(track.at(heard));
        sun.push_back(game.find("Field/Backdrop/Sun")->transform().localScale().x);
        bar.push_back(game.find("Field/Bars/L1")->transform().localScale().y);
    }
    kv::Log::setStderr(true);
    ASSERT_EQ(low.size(), 600u);  // 10 s of the run
    const double sunR = pearson(sun, low), barR = pearson(bar, low);
    RecordProperty("sun_correlation", std::to_string(sunR));
    RecordProperty("bar_correlation", std::to_string(barR));
    std::printf("correlation with the track's low band over 10 s: sun %.3f, band-1 bars %.3f\n", sunR, barR);
    EXPECT_GT(sunR, 0.4);
    EXPECT_GT(barR, 0.8);
}

}  // namespace
