#pragma once
// The run controller of a level scene. Owns the block stream (a timed routine cloning the obstacle
// templates at (0, 20) every wait, in real seconds), the run clock that times it and that the level
// track follows, the speed-mode ramp and score, and the three
// run outcomes that the marker calls on its contacts: GameOver, GameOverZEN and CompleteLvl, each
// acting only while the screen controller's state is PLAYING. ClearScene and restart put the scene
// back for the next run.
//
// Needs: the scene's UIManager (`uIManager`, for the state, the hit test and the result panels),
// the marker's object (`player`), the preference store (world gem key `gamelevel`, "BestScore"),
// and optionally a Death counter on its own object, the CameraGlitch and CL2 animators and the texts.
// Registers itself as `Instance` when created; a second live one destroys its own object.
// Traces: `spawn` {"template": index} per block, `call` for each outcome that acts.
#include <set>
#include <string>
#include <vector>

#include "game/levels/ObstacleList.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/scene/Template.h"

class Death;
namespace kv {
class Text;
}
class UIManager;

class GameManager : public kv::Component {
public:
    kv::Ref<kv::Text> ScoreSpeedZen;
    kv::Ref<kv::Text> BestScore;
    kv::Ref<Death> Deathsss;
    bool Zen = false;
    bool SpeedZen = false;
    int a = 0;
    std::string count;
    int GameCount = 0;
    std::string gamelevel;
    kv::Ref<kv::GameObject> CameraGlitch;
    kv::Ref<kv::GameObject> CL2;
    bool practice = false;
    static kv::Ref<GameManager> Instance;
    kv::Ref<UIManager> uIManager;
    kv::Ref<kv::GameObject> player;
    kv::Ref<kv::GameObject> centerLine;
    levels::ObstacleList obstaclePrefabs;  // template paths or {"chart": ...}
    float minTimeBetweenObstacles = 0.5f;
    float startTimeBetweenObstacles = 0.5f;
    float maxObstacleSpeed = 20;
    float startObstacleSpeed = 10;
    kv::Ref<kv::Text> GemsL2Bcount;
    float currentTimeBetweenObstacles = 0;
    float currentObstacleSpeed = 0;
    // Seconds from a run's start to its first spawn. Level scenes set it so that the press that
    // clears a block falls on the kick the block lands on (docs/levels.md, "On the beat").
    float spawnDelay = 0;

    static void reflect(kv::TypeBuilder<GameManager>& t);

    void RestartGame();
    void ClearScene();
    void GameOver();
    void GameOverZEN();
    void CompleteLvl();
    void restart();
    // Stops the stream and clears `spawning`, so the next held press of a run starts a fresh one.
    void EndStream();
    // Starts the run clock and the stream of this run on this frame, unless one is running.
    void StartStream();
    // Real seconds of the run so far: every frame that ended PLAYING since the stream started, the
    // starting frame included; paused frames do not count. The level track is kept on this clock.
    double runClock() const { return runClock_; }
    // A crystal taken in this visit of the scene stays out until the scene is loaded again.
    void crystalTaken(const std::string& id) { takenThisVisit_.insert(id); }
    bool takenThisVisit(const std::string& id) const { return takenThisVisit_.count(id) > 0; }

    float score() const { return Score; }
    int nextTemplate() const { return bnum; }
    bool streaming() const { return spawning; }
    const std::vector<kv::Ref<kv::GameObject>>& currentBlocks() const { return CurrentBlocks; }

    void awake() override;
    void start() override;
    void update() override;

private:
    bool playing() const;
    void showGems();
    void DestroyBlock();
    void InitVariables();
    kv::Routine SpawnObstacle();
    bool spawnNext(double late);

    float Score = 0;
    int bnum = 0;
    kv::Ref<kv::Animator> GameOverGlitch;
    kv::Ref<kv::Animator> CL;
    int blocksCount = 54;
    float blockLength = 0;
    bool spawning = false;
    kv::Ref<kv::GameObject> tempObstacle;
    std::vector<kv::Ref<kv::GameObject>> CurrentBlocks;
    double runClock_ = 0;
    double nextDue_ = 0;  // on the run clock
    std::set<std::string> takenThisVisit_;
};
