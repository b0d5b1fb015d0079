#pragma once
// What a practice run sounds like. The practice flags keep the level track out of the run (the
// screen controller neither starts it nor plays the menu music at a game over, the run controller
// does not stop it), so this component plays the world's track itself, in step with the stream: a
// run that starts from a checkpoint hears the track from the checkpoint's time into the level
// (the screen controller's TimeProgress), 60 ms in as every level run, and is kept on the run
// controller's run clock as the level track is (60 ms + TimeProgress + run clock). It pauses with the pause
// panel, resumes with the run, and falls silent when the run ends, so the game-over effect and the
// finish music are heard as in a level.
//
// Needs the scene's UIManager (UIManager::instance) and the music player; `track` names the file
// ("L1B.ogg") in the music player's folder. It follows the state from its own per-frame step, so
// its object comes after the canvas in the scene, and a run's first frame starts the track.
#include <string>

#include "game/run/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class PracticeMusic : public kv::Component {
public:
    std::string track;
    int MusicID = 0;

    static void reflect(kv::TypeBuilder<PracticeMusic>& t) {
        t.field("track", &PracticeMusic::track).field("MusicID", &PracticeMusic::MusicID);
    }

    // Where the track plays from for a run starting `levelSeconds` into the level, in milliseconds.
    static std::int64_t trackPositionMs(float levelSeconds);

    bool playing() const { return sounding_; }

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void startRunAt(float levelSeconds);
    void follow();
    void pause();
    void resume();
    template <class F>
    void player(F&& call);

    bool loaded_ = false;
    bool sounding_ = false;
    GameState seen_ = GameState::MENU;
};
