/*
 * Tests the AudioManager component together with its audio sources, its two toggles and the saved
 * preferences. scene() writes the JSON, GameAudio loads it, a step lets the components start, and
 * parts() then collects pointers to them. The tests flip toggles or call the manager, and read the
 * result from the preferences, the volumes and the peak of the last mixed frame. A toggle that is
 * on means muted.
 */
#include <gtest/gtest.h>

#include "GameAudioFixture.h"
#include "game/GameTypes.h"
#include "game/audio/AudioManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Toggle.h"

using kvtest::GameAudio;

namespace {

// The sound manager with its three channels and, when `switches`, the two toggles bound to it.
std::string scene(bool switches) {
    std::string s = R"({"objects": [
      {"name": "Sound", "components": [{"type": "AudioManager",
         "efxSource": "Sound/Efx:AudioSource", "musicSource": "Sound/Music:AudioSource", "Perehod": "Sound/Click:AudioSource",
         "menuMusic": "menu.ogg", "gameMusic": "game.ogg", "Finish": "finish.ogg", "gameOver": "gameover.ogg",
         "buttonClick": "click.ogg", "SourceLoadScene": "load.ogg", "PerehodClick": "switch.ogg")";
    // The AudioManager object is still open at this point, so the bindings become two more of its
    // fields; the next piece closes it.
    if (switches) s += R"(, "ButtonMusic": "MusicSwitch", "ButtonSource": "EfxSwitch")";
    // No source plays on awake, so whatever is heard was started by the manager.
    s += R"(}],
       "children": [
         {"name": "Efx", "components": [{"type": "AudioSource", "playOnAwake": false}]},
         {"name": "Music", "components": [{"type": "AudioSource", "playOnAwake": false, "loop": true}]},
         {"name": "Click", "components": [{"type": "AudioSource", "playOnAwake": false}]}]})";
    // The toggles stand beside Sound and call back into it, so setIsOn in a test runs the same
    // path as a change made in the game.
    if (switches)
        s += R"(,
      {"name": "MusicSwitch", "components": [{"type": "Toggle", "isOn": false,
         "onValueChanged": [{"object": "Sound", "component": "AudioManager", "op": "MuteMusic"}]}]},
      {"name": "EfxSwitch", "components": [{"type": "Toggle", "isOn": false,
         "onValueChanged": [{"object": "Sound", "component": "AudioManager", "op": "MuteEfx"}]}]})";
    return s + "]}";
}

struct SoundManager : ::testing::Test {
    void SetUp() override {
        registerGameTypes();
        kv::Log::setStderr(false);
    }
    void TearDown() override { kv::Log::setStderr(true); }
};

// The largest absolute sample, or 0 for an empty block.
float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

// Borrowed pointers into the loaded scene: collect them again after each load. The two switches
// are null when the scene was built without them.
struct Parts {
    AudioManager* am;
    kv::AudioSource *efx, *music, *click;
    kv::Toggle *musicSwitch, *efxSwitch;
};

Parts parts(GameAudio& fx) {
    auto& g = fx.game();
    auto* ms = g.find("MusicSwitch");
    auto* es = g.find("EfxSwitch");
    return {g.component<AudioManager>("Sound"), g.component<kv::AudioSource>("Sound/Efx"),
            g.component<kv::AudioSource>("Sound/Music"), g.component<kv::AudioSource>("Sound/Click"),
            ms ? ms->getComponent<kv::Toggle>() : nullptr, es ? es->getComponent<kv::Toggle>() : nullptr};
}

}  // namespace

TEST_F(SoundManager, FirstStartPlaysMenuMusicAndTheLoadEffect) {
    kv::LogCapture log;
    GameAudio fx(scene(true), 1);
    fx.game().step();
    auto p = parts(fx);
    EXPECT_EQ(AudioManager::Instance(), p.am);
    EXPECT_FALSE(p.am->IsMusicMute());
    EXPECT_FALSE(p.am->IsEfxMute());
    EXPECT_FALSE(p.musicSwitch->isOn());
    EXPECT_FALSE(p.efxSwitch->isOn());
    EXPECT_TRUE(p.music->isPlaying());
    EXPECT_EQ(p.music->clip()->name, "menu.ogg");
    // The order matters here: first the name of the effect's clip, then "False". Without switches
    // only "False" is logged.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"load.ogg", "False"}));
    // Each clip is a sine of amplitude 0.3, so a peak above that takes two of them sounding at
    // once.
    EXPECT_GT(peak(fx.mixed()), 0.3f);  // menu music and the load effect together
}

TEST_F(SoundManager, SavedSettingsAreReadAtStart) {
    struct Case {
        // Only the value 1 mutes; the case with 2 reads as not muted. musicOn and efxOn give the
        // expected state of the switch, so true means silence.
        int muteMusic, muteEfx;
        bool musicOn, efxOn;
    } cases[] = {{1, 0, true, false}, {2, 0, false, false}, {0, 1, false, true}, {1, 1, true, true}};
    for (auto& c : cases) {
        GameAudio fx(scene(true), 1);
        auto& store = fx.game().engine().service<kv::Preferences>()->store();
        store.setInt("MuteMusic", c.muteMusic);
        store.setInt("MuteEfx", c.muteEfx);
        fx.game().load(1);  // a fresh sound manager reads them
        fx.game().step();
        auto p = parts(fx);
        EXPECT_EQ(p.am->IsMusicMute(), c.musicOn) << c.muteMusic;
        EXPECT_EQ(p.musicSwitch->isOn(), c.musicOn);
        EXPECT_EQ(p.efxSwitch->isOn(), c.efxOn);
        // Setting the switch on in Start notifies MuteMusic, which mutes the master volume as well.
        EXPECT_EQ(p.music->isPlaying(), !c.musicOn);
        EXPECT_EQ(fx.audio().masterVolume(), c.musicOn ? 0.0f : 1.0f);
        // The two mutes act in different places: MuteEfx lowers only the Efx source, MuteMusic the
        // master volume. With 0 and 1 saved, the music therefore plays on at master volume 1 while
        // the Efx source is at 0.
        EXPECT_EQ(p.efx->volume(), c.efxOn ? 0.0f : 1.0f);
    }
}

TEST_F(SoundManager, MusicSwitchMutesEverythingEngineAudioAndSavesIt) {
    GameAudio fx(scene(true), 1);
    fx.game().step();
    auto p = parts(fx);
    auto& store = fx.game().engine().service<kv::Preferences>()->store();
    // The toggle notifies the manager within this call, so the saved value, the flag and the
    // master volume are checked before any further frame.
    p.musicSwitch->setIsOn(true);
    EXPECT_EQ(store.getInt("MuteMusic"), 1);
    EXPECT_TRUE(p.am->IsMusicMute());
    EXPECT_EQ(fx.audio().masterVolume(), 0.0f);
    fx.game().step();
    EXPECT_EQ(peak(fx.mixed()), 0.0f);
    p.am->PlaySource(p.am->buttonClick);  // effects fall silent too
    fx.game().step();
    EXPECT_EQ(peak(fx.mixed()), 0.0f);

    p.musicSwitch->setIsOn(false);
    EXPECT_EQ(store.getInt("MuteMusic"), 0);
    EXPECT_FALSE(p.am->IsMusicMute());
    EXPECT_EQ(fx.audio().masterVolume(), 1.0f);
    EXPECT_FALSE(p.music->isPlaying());  // no music until the next PlayMusic
    // Unmuting restored the volume but left the music stopped, so a new clip has to be started
    // before anything can be heard.
    p.am->PlayMusic(p.am->gameMusic);
    fx.game().step();
    EXPECT_EQ(p.music->clip()->name, "game.ogg");
    EXPECT_GT(peak(fx.mixed()), 0.1f);
}

TEST_F(SoundManager, EffectsSwitchSilencesEffectsButNotTheTransitionClick) {
    GameAudio fx(scene(true), 1);
    // 40 frames are two thirds of a second, longer than the half-second clips.
    fx.game().step(40);  // the load effect has ended
    auto p = parts(fx);
    // With the music stopped, the peaks below measure effects alone.
    p.am->StopMusic();
    p.efxSwitch->setIsOn(true);
    EXPECT_EQ(fx.game().engine().service<kv::Preferences>()->store().getInt("MuteEfx"), 1);
    EXPECT_EQ(p.efx->volume(), 0.0f);
    p.am->PlaySource(p.am->gameOver);
    fx.game().step();
    EXPECT_EQ(peak(fx.mixed()), 0.0f);
    // The transition click must be heard while the Efx source is still at volume 0.
    p.am->ClickPereh();
    fx.game().step();
    EXPECT_GT(peak(fx.mixed()), 0.1f);
    // Lets the click run out, so that the last peak can only come from the gameOver effect played
    // after unmuting.
    fx.game().step(40);
    p.efxSwitch->setIsOn(false);
    EXPECT_EQ(p.efx->volume(), 1.0f);
    p.am->PlaySource(p.am->gameOver);
    fx.game().step();
    EXPECT_GT(peak(fx.mixed()), 0.1f);
}

TEST_F(SoundManager, WithoutSwitchesItStartsNoMusicAndNoEffect) {
    kv::LogCapture log;
    GameAudio fx(scene(false), 1);
    fx.game().step(2);
    auto p = parts(fx);
    EXPECT_FALSE(p.music->isPlaying());
    EXPECT_EQ(peak(fx.mixed()), 0.0f);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"False"});
    // The manager still plays an effect when asked directly, and logs the clip's name; only the
    // automatic start depends on the switches.
    p.am->PlaySource(p.am->buttonClick);
    EXPECT_TRUE(log.contains("click.ogg"));
}
