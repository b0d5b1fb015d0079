#pragma once
// The reduced run controller of practice: only the block stream and the three run operations, no
// flags, score, texts, animations, death count or restart point. Its stream plays the templates in
// array order from the first, the template of each step being the one at (blocks spawned this run)
// modulo (number of templates), so it starts again at the first after the last and at every run.
// The marker reports its contacts to GameManager alone and the checkpoints write into one, so the
// practice scenes end their runs with a GameManager; nothing in the game calls this class's
// GameOver, CompleteLvl or RestartGame (scenes may bind them).
//
// A scene carrying both controllers would start two streams on one press: this one stands down
// (starts no stream, logs once) while the scene has a live GameManager.
//
// Needs the scene's UIManager (`uIManager`) and the marker's object (`player`). `Instance` is of the
// normal run controller's type, has its own storage and is never set. Traces: `spawn` {"template"}
// per block, `call` for each of GameOver and CompleteLvl that acts.
#include <string>
#include <vector>

#include "game/levels/ObstacleList.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class GameManager;
class UIManager;

class GamemanagerPractice : public kv::Component {
public:
    std::string count;     // not read
    int GameCount = 0;     // not read
    std::string gamelevel; // not read
    static kv::Ref<GameManager> Instance;  // never set: always empty
    kv::Ref<UIManager> uIManager;
    kv::Ref<kv::GameObject> player;
    kv::Ref<kv::GameObject> centerLine;  // not read
    levels::ObstacleList obstaclePrefabs;  // fixed once the scene has loaded
    float minTimeBetweenObstacles = 0.5f;
    float startTimeBetweenObstacles = 0.5f;
    float maxObstacleSpeed = 20;
    float startObstacleSpeed = 10;
    float currentTimeBetweenObstacles = 0;
    float currentObstacleSpeed = 0;

    static void reflect(kv::TypeBuilder<GamemanagerPractice>& t);

    void GameOver();
    void CompleteLvl();
    void RestartGame();
    void ClearScene();

    bool streaming() const { return spawning; }
    const std::vector<kv::Ref<kv::GameObject>>& currentBlocks() const { return CurrentBlocks; }

    void start() override;
    void update() override;

private:
    bool playing() const;
    void stopStream();
    void DestroyBlock();
    void InitVariables();
    kv::Routine SpawnObstacle();

    int blocksCount = 54;   // not read
    float blockLength = 0;  // not read
    bool spawning = false;
    bool stoodDown_ = false;
    kv::Ref<kv::GameObject> tempObstacle;
    std::vector<kv::Ref<kv::GameObject>> CurrentBlocks;
};
