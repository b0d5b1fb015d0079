/*
 * Drives a run from the first press to its end. While the UI state is PLAYING, update turns a
 * press outside the buttons into StartStream, whose SpawnObstacle routine keeps a run clock, lets
 * the level music follow it and has spawnNext make each block that is due. GameOver, GameOverZEN
 * and CompleteLvl act only while playing and stop the routine through EndStream, which also lets a
 * later press start a new one. CurrentBlocks holds the spawned blocks, oldest first. The template
 * index bnum moves on through the level until restart sets it back.
 */
#include "game/run/GameManager.h"

#include <limits>

#include "game/audio/AudioManager.h"
#include "game/audio/anamuz.h"
#include "game/progress/Death.h"
#include "game/progress/SavedKeys.h"
#include "game/run/Obstacle.h"
#include "game/run/MarkerTuning.h"
#include "game/run/Player.h"
#include "game/run/RunLinks.h"
#include "game/run/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Text.h"

kv::Ref<GameManager> GameManager::Instance;

void GameManager::reflect(kv::TypeBuilder<GameManager>& t) {
    t.field("ScoreSpeedZen", &GameManager::ScoreSpeedZen)
        .field("BestScore", &GameManager::BestScore)
        .field("Deathsss", &GameManager::Deathsss)
        .field("Zen", &GameManager::Zen)
        .field("SpeedZen", &GameManager::SpeedZen)
        .field("a", &GameManager::a)
        .field("count", &GameManager::count)
        .field("GameCount", &GameManager::GameCount)
        .field("gamelevel", &GameManager::gamelevel)
        .field("CameraGlitch", &GameManager::CameraGlitch)
        .field("CL2", &GameManager::CL2)
        .field("practice", &GameManager::practice)
        .field("uIManager", &GameManager::uIManager)
        .field("player", &GameManager::player)
        .field("centerLine", &GameManager::centerLine)
        .field("obstaclePrefabs", &GameManager::obstaclePrefabs)
        .field("minTimeBetweenObstacles", &GameManager::minTimeBetweenObstacles)
        .field("startTimeBetweenObstacles", &GameManager::startTimeBetweenObstacles)
        .field("maxObstacleSpeed", &GameManager::maxObstacleSpeed)
        .field("startObstacleSpeed", &GameManager::startObstacleSpeed)
        .field("GemsL2Bcount", &GameManager::GemsL2Bcount)
        .field("currentTimeBetweenObstacles", &GameManager::currentTimeBetweenObstacles)
        .field("currentObstacleSpeed", &GameManager::currentObstacleSpeed)
        .field("spawnDelay", &GameManager::spawnDelay)
        .op("RestartGame", &GameManager::RestartGame)
        .op("ClearScene", &GameManager::ClearScene)
        .op("GameOver", &GameManager::GameOver)
        .op("GameOverZEN", &GameManager::GameOverZEN)
        .op("CompleteLvl", &GameManager::CompleteLvl)
        .op("restart", &GameManager::restart);
}

void GameManager::awake() {
    // The first manager to wake keeps Instance; a later one destroys its own object and leaves
    // Instance alone.
    if (Instance && Instance.get() != this) {
        engine().destroy(gameObject());
        return;
    }
    Instance = this;
}

void GameManager::start() {
    Deathsss = gameObject().getComponent<Death>();
    SavedKeys saved(engine());
    // The field gamelevel holds the name of the saved key, so the scene decides which crystal
    // total is shown.
    GameCount = saved.getInt(gamelevel);
    GameOverGlitch = animatorOn(CameraGlitch);
    CL = animatorOn(CL2);
    kv::Physics::of(engine()).setGravity(kRunGravity);
    engine().time().targetFrameRate = 60;
    showText(GemsL2Bcount, kv::formatInt(GameCount) + count);
    showText(BestScore, kv::formatFloat(saved.getFloat(keys::BestScore)));
}

void GameManager::showGems() { showText(GemsL2Bcount, kv::formatInt(SavedKeys(engine()).getInt(gamelevel)) + count); }

bool GameManager::playing() const { return uIManager->gameState == GameState::PLAYING; }

void GameManager::update() {
    auto& in = engine().input();
    // A tap that begins and ends within one frame is a press too.
    if (playing() && (in.pressHeld() || in.pressBegan())) {
        // Leaves the whole update, so a press on a button neither starts the stream nor advances
        // the Zen ramp in that frame.
        if (uIManager->IsButton()) return;
        StartStream();
    }
    if (!SpeedZen || !UIManager::instance || !UIManager::instance->IsGame) return;
    float dt = engine().time().deltaTime;
    // The gap shrinks by one second in 130 seconds of play and the speed grows by 1 in 15, so a
    // start at 8 is at 10 after 30 seconds if the maximum allows. The limit is tested before the
    // step, so the last step can pass it by a fraction of a frame.
    if (minTimeBetweenObstacles < currentTimeBetweenObstacles) currentTimeBetweenObstacles -= dt / 130;
    if (maxObstacleSpeed > currentObstacleSpeed) currentObstacleSpeed += dt / 15;
    if (ScoreSpeedZen) {
        Score += dt;
        ScoreSpeedZen->setText(kv::formatFloat(Score));
    }
}

void GameManager::StartStream() {
    // A held press calls this every frame; without the flag each frame would reset the clock and
    // start another routine.
    if (spawning) return;
    spawning = true;
    InitVariables();
    runClock_ = 0;
    nextDue_ = spawnDelay;
    startRoutine(SpawnObstacle(), "SpawnObstacle");
}

// Each spawn is due at a fixed time of the run clock, the previous due time plus the wait read then,
// so frame rounding never adds up; a block spawned late by part of a frame starts as far down as it
// would have fallen, so it reaches the marker on time at any frame rate.
kv::Routine GameManager::SpawnObstacle() {
    // Sums of frame times can fall a hair short of a due time; the tolerance keeps such a block
    // from waiting one more frame.
    constexpr double kDueTolerance = 1e-6;
    while (true) {
        // The level track sounds from 60 ms at the run's start: keep it on the run clock.
        if (playing())
            if (anamuz* music = anamuz::Instance()) music->follow(runClock_);
        // Uses unscaled time, so the time scale does not shift the spawns. In PAUSED the clock
        // stands still and the routine waits; any other state ends it.
        if (playing()) runClock_ += engine().time().unscaledDeltaTime;
        else if (uIManager->gameState != GameState::PAUSED) co_return;
        // One long frame can owe several blocks. With a due time of 1.0, a gap of 0.5 and the
        // clock at 1.6, blocks spawn 0.6 and 0.1 late, and the next is due at 2.0.
        while (runClock_ + kDueTolerance >= nextDue_) {
            if (!spawnNext(runClock_ - nextDue_)) {
                // An infinite due time is never reached, yet the routine lives on so that the
                // music still follows the clock.
                nextDue_ = std::numeric_limits<double>::infinity();  // no more blocks; the clock goes on
                break;
            }
            nextDue_ += currentTimeBetweenObstacles;
        }
        co_await kv::nextFrame();
    }
}

bool GameManager::spawnNext(double late) {
    int n = static_cast<int>(obstaclePrefabs.size());
    if (n == 0) return false;
    int index;
    if (Zen) {
        index = engine().random().range(0, n);
    } else {
        // False here ends spawning for the rest of this stream, not the run itself.
        if (bnum < 0 || bnum >= n) return false;  // the level has used its last template
        index = bnum++;
    }
    // At speed 10, a block 0.6 seconds late starts 6 units along its fall.
    float fallen = static_cast<float>(late) * currentObstacleSpeed;
    kv::GameObject* block = spawnBlock(engine(), obstaclePrefabs[static_cast<size_t>(index)], index, currentObstacleSpeed,
                                       fallen, "GameManager '" + gameObject().name() + "'");
    if (!block) return false;
    tempObstacle = *block;
    CurrentBlocks.push_back(*block);
    return true;
}

void GameManager::EndStream() {
    stopAllRoutines();
    // StartStream returns at once while this is set, so stopping the routines alone would block
    // the next run.
    spawning = false;
}

void GameManager::GameOver() {
    // A death reported after play has stopped is dropped, so it is neither counted nor heard.
    if (!playing()) return;
    engine().traceCall(*this, "GameOver");
    EndStream();
    if (auto* sound = soundManager("GameManager", "PlaySource(gameOver)")) sound->PlaySource(sound->gameOver);
    if (!practice)
        if (auto* music = levelMusic("GameManager", "StopMusic")) music->StopMusic();
    uIManager->ShowGameOver();
    retrigger(GameOverGlitch, "GOG");
    // Only empties the list; the block objects are not destroyed here.
    CurrentBlocks.clear();
    if (Deathsss) ++Deathsss->Deathss;
    else kv::Log::info("GameManager: no death counter; this death is not counted");
}

void GameManager::GameOverZEN() {
    if (!playing()) return;
    engine().traceCall(*this, "GameOverZEN");
    SavedKeys saved(engine());
    // Must come before Score is zeroed. Only a strictly higher score is written, and an absent
    // best reads as 0.0.
    if (Score > saved.getFloat(keys::BestScore)) saved.setFloat(keys::BestScore, Score);
    showText(BestScore, kv::formatFloat(saved.getFloat(keys::BestScore)));
    Score = 0;
    // InitVariables copies these at the next StartStream, so the next run begins with a gap of 1
    // and speed 8 however far the ramp had gone.
    startTimeBetweenObstacles = 1;
    startObstacleSpeed = 8;
    // Stops the ramp and the score in update.
    if (UIManager::instance) UIManager::instance->IsGame = false;
    EndStream();
    if (SpeedZen)
        if (auto* sound = soundManager("GameManager", "PlaySource(gameOver), PlayMusic(menuMusic)")) {
            sound->PlaySource(sound->gameOver);
            sound->PlayMusic(sound->menuMusic);
        }
    uIManager->RestartZen();
    CurrentBlocks.clear();
}

void GameManager::CompleteLvl() {
    if (!playing()) return;
    engine().traceCall(*this, "CompleteLvl");
    if (CL) {
        CL->resetTrigger("Anim");
        CL->setTrigger("CL2");
    }
    retrigger(GameOverGlitch, "GOG");
    // Reads the saved total again, because GameCount keeps the value from start.
    showGems();
    EndStream();
    if (auto* sound = soundManager("GameManager", "PlaySource(gameOver)")) sound->PlaySource(sound->gameOver);
    if (!practice)
        if (auto* music = levelMusic("GameManager", "StopMusic")) music->StopMusic();
    uIManager->ShowCompleteLvl();
    CurrentBlocks.clear();
}

void GameManager::RestartGame() {
    // A restart from the pause screen has to bring time and sound back before play goes on.
    if (uIManager->gameState == GameState::PAUSED) resumeTimeAndSound(engine());
    uIManager->ShowGameplay();
    ClearScene();
    CurrentBlocks.clear();
    if (CL) CL->resetTrigger("CL2");
}

void GameManager::ClearScene() { clearRunScene(engine(), player); }

void GameManager::restart() {
    showGems();
    // The next level block is again the template at index a; RestartGame does not touch bnum.
    bnum = a;
}

void GameManager::DestroyBlock() {
    if (CurrentBlocks.empty()) return;
    // The front entry is the oldest block, since spawnNext appends. Its object may already be
    // gone, so it is checked first, and the entry is erased either way.
    if (CurrentBlocks.front()) engine().destroy(*CurrentBlocks.front());
    CurrentBlocks.erase(CurrentBlocks.begin());
}

// Undoes the Zen ramp of the previous run; StartStream calls it before the first block takes its
// speed.
void GameManager::InitVariables() {
    currentTimeBetweenObstacles = startTimeBetweenObstacles;
    currentObstacleSpeed = startObstacleSpeed;
}
