#pragma once
// A temporary data folder for the game's sound tests: a build list whose every index loads one scene
// of the test's own, and short tracks "L1B.ogg" to "L5B.ogg" (a different ramp each) plus clips.
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioOutput.h"
#include "support/AudioFixtures.h"
#include "support/Headless.h"

namespace kvtest {

class GameAudio {
public:
    // `scene` is the JSON of the scene at every build index.
    explicit GameAudio(const std::string& scene, int buildIndex);

    Headless& game() { return *game_; }
    kv::Audio& audio() { return *game_->engine().service<kv::Audio>(); }
    // The samples the last frame mixed (interleaved stereo, 800 frames at 60 fps).
    const std::vector<float>& mixed() { return audio().headlessOutput()->lastSamples(); }
    // Track `world`'s samples as an independent decoder reads them, from `ms` on.
    std::vector<float> track(int world, int ms) const;
    std::string dataDir() const { return dir_.path(""); }

private:
    kv::test::TempDir dir_;
    std::unique_ptr<Headless> game_;
};

}  // namespace kvtest
