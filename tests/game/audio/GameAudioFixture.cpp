/*
 * Builds a throwaway game data folder with synthesized sound and starts a headless game on it. The
 * scene, build list and OGG files are all written before the game is made and the scene loaded.
 */
#include "GameAudioFixture.h"

#include <filesystem>
#include <fstream>

namespace kvtest {

GameAudio::GameAudio(const std::string& scene, int buildIndex) {
    std::filesystem::create_directories(dir_.path("scenes"));
    std::filesystem::create_directories(dir_.path("audio"));
    std::ofstream(dir_.path("scenes/level.json")) << scene;
    std::string list = "{\"scenes\": [";
    // Sixteen entries make indices 0 to 15 loadable; the first gets no comma.
    for (int i = 0; i < 16; ++i) list += std::string(i ? ", " : "") + "\"scenes/level.json\"";
    std::ofstream(dir_.path("build.json")) << list << "]}";
    for (int w = 1; w <= 5; ++w) {
        auto pcm = kv::test::chirp(1.0, 48000, 2);
        // The gain tells the tracks apart: 0.2 for track 1, 1.0 for track 5.
        for (auto& s : pcm) s *= 0.2f * static_cast<float>(w);
        dir_.write("audio/L" + std::to_string(w) + "B.ogg", kv::encodeOgg(pcm, 48000, 2));
    }
    for (const char* clip : {"click.ogg", "menu.ogg", "game.ogg", "finish.ogg", "gameover.ogg", "load.ogg", "switch.ogg"}) {
        auto pcm = kv::test::sine(440 + 110 * (clip[0] - 'a'), 0.5, 48000, 2, 0.3f);
        dir_.write(std::string("audio/") + clip, kv::encodeOgg(pcm, 48000, 2));
    }
    game_ = std::make_unique<Headless>(dir_.path(""));
    game_->load(buildIndex);
}

std::vector<float> GameAudio::track(int world, int ms) const {
    auto all = kv::test::referenceDecode(dir_.path("audio/L" + std::to_string(world) + "B.ogg"));
    // 48 frames a millisecond, two samples each: 60 ms skips 5760 samples.
    size_t from = static_cast<size_t>(ms) * 48 * 2;
    return std::vector<float>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
}

}  // namespace kvtest
