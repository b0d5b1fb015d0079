/*
 * Starts its block stream from the per-frame step: a held press off the buttons during PLAYING
 * sets `spawning`, resets interval and speed, and launches a routine that spawns, waits and
 * repeats. `CurrentBlocks` is both the record of spawned blocks and the counter that picks the
 * next template, so clearing it takes the sequence back to the first. GameOver and CompleteLvl
 * stop the routine before they show their panel.
 */
#include "game/run/GamemanagerPractice.h"

#include "game/audio/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/run/Obstacle.h"
#include "game/run/RunLinks.h"
#include "game/run/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

kv::Ref<GameManager> GamemanagerPractice::Instance;

void GamemanagerPractice::reflect(kv::TypeBuilder<GamemanagerPractice>& t) {
    t.field("count", &GamemanagerPractice::count)
        .field("GameCount", &GamemanagerPractice::GameCount)
        .field("gamelevel", &GamemanagerPractice::gamelevel)
        .field("uIManager", &GamemanagerPractice::uIManager)
        .field("player", &GamemanagerPractice::player)
        .field("centerLine", &GamemanagerPractice::centerLine)
        .field("obstaclePrefabs", &GamemanagerPractice::obstaclePrefabs)
        .field("minTimeBetweenObstacles", &GamemanagerPractice::minTimeBetweenObstacles)
        .field("startTimeBetweenObstacles", &GamemanagerPractice::startTimeBetweenObstacles)
        .field("maxObstacleSpeed", &GamemanagerPractice::maxObstacleSpeed)
        .field("startObstacleSpeed", &GamemanagerPractice::startObstacleSpeed)
        .field("currentTimeBetweenObstacles", &GamemanagerPractice::currentTimeBetweenObstacles)
        .field("currentObstacleSpeed", &GamemanagerPractice::currentObstacleSpeed)
        .op("GameOver", &GamemanagerPractice::GameOver)
        .op("CompleteLvl", &GamemanagerPractice::CompleteLvl)
        .op("RestartGame", &GamemanagerPractice::RestartGame)
        .op("ClearScene", &GamemanagerPractice::ClearScene);
}

// Gravity is shared by the whole physics world and Player::place() turns it, so the scene's start
// sets it anew.
void GamemanagerPractice::start() {
    kv::Physics::of(engine()).setGravity(kRunGravity);
    engine().time().targetFrameRate = 60;
}

bool GamemanagerPractice::playing() const { return uIManager && uIManager->gameState == GameState::PLAYING; }

void GamemanagerPractice::update() {
    // playing() has to come first: it is false without a `uIManager`, so IsButton() is reached
    // only when there is one.
    if (!playing() || !engine().input().pressHeld() || uIManager->IsButton() || spawning) return;
    if (GameManager::Instance) {
        if (!stoodDown_)
            kv::Log::info("GamemanagerPractice: the scene's GameManager runs the stream; this one starts none");
        stoodDown_ = true;
        return;
    }
    // Set before the routine starts, so the following frames of the same held press do not launch
    // a second stream.
    spawning = true;
    InitVariables();
    startRoutine(SpawnObstacle(), "SpawnObstacle");
}

kv::Routine GamemanagerPractice::SpawnObstacle() {
    while (true) {
        size_t n = obstaclePrefabs.size();
        // With no templates the routine ends here, before the modulo below would divide by zero.
        if (n == 0) co_return;
        // With 3 templates and 4 blocks spawned so far, 4 % 3 = 1 picks the second template.
        size_t index = CurrentBlocks.size() % n;
        kv::GameObject* block = spawnBlock(engine(), obstaclePrefabs[index], static_cast<int>(index), currentObstacleSpeed,
                                           0, "GamemanagerPractice '" + gameObject().name() + "'");
        if (!block) co_return;
        tempObstacle = *block;
        CurrentBlocks.push_back(*block);

        co_await kv::waitRealSeconds(currentTimeBetweenObstacles);
        // A wait that ends during a pause waits the pause out (this reduced stream keeps no run clock).
        while (uIManager && uIManager->gameState == GameState::PAUSED) co_await kv::nextFrame();
        // A run that ended during the wait gets no further block.
        if (!playing()) co_return;
    }
}

void GamemanagerPractice::stopStream() {
    stopAllRoutines();
    spawning = false;
}

// The playing() test also guarantees a `uIManager` for ShowGameOver(). Clearing the list last
// makes the next stream begin at 0 % n = 0, the first template.
void GamemanagerPractice::GameOver() {
    if (!playing()) return;
    engine().traceCall(*this, "GameOver");
    stopStream();
    if (auto* sound = soundManager("GamemanagerPractice", "PlaySource(gameOver)")) sound->PlaySource(sound->gameOver);
    uIManager->ShowGameOver();
    CurrentBlocks.clear();
}

void GamemanagerPractice::CompleteLvl() {
    if (!playing()) return;
    engine().traceCall(*this, "CompleteLvl");
    stopStream();
    if (auto* sound = soundManager("GamemanagerPractice", "PlaySource(gameOver)")) sound->PlaySource(sound->gameOver);
    uIManager->ShowCompleteLvl();
    CurrentBlocks.clear();
}

// Unlike the two outcomes, this acts in every state. PAUSED is tested before ShowGameplay(), while
// the state is still the one the restart came from.
void GamemanagerPractice::RestartGame() {
    if (!uIManager) {
        kv::Log::error("GamemanagerPractice: no screen controller set; RestartGame skipped");
        return;
    }
    if (uIManager->gameState == GameState::PAUSED) resumeTimeAndSound(engine());
    uIManager->ShowGameplay();
    ClearScene();
    CurrentBlocks.clear();
}

void GamemanagerPractice::ClearScene() { clearRunScene(engine(), player); }

void GamemanagerPractice::DestroyBlock() {
    if (CurrentBlocks.empty()) return;
    if (CurrentBlocks.front()) engine().destroy(*CurrentBlocks.front());
    CurrentBlocks.erase(CurrentBlocks.begin());
}

// The routine reads both fields at every block, so a value changed during a run counts from the
// next block on and is reset here when another stream starts.
void GamemanagerPractice::InitVariables() {
    currentTimeBetweenObstacles = startTimeBetweenObstacles;
    currentObstacleSpeed = startObstacleSpeed;
}
