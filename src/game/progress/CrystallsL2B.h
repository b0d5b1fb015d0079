#pragma once
// A crystal of a level. Its key is "C" + index + the run controller's gamelevel ("C7G4"), which also
// becomes its object's name; a crystal whose key reads 1 was carried to a finish before and removes
// itself before play. Touched by the marker (tag "Player") it glitches the camera ("Main Camera L1B",
// state "GlitchCrys"), adds 1 to the marker's count, leaves the scene and joins the marker's list;
// the marker saves it (writes 1 under its key) when the run reaches the finish.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

class GameManager;

class CrystallsL2B : public kv::Component {
public:
    std::string id;
    int index = 0;
    int game = 0;  // declared for scenes; nothing reads it

    static void reflect(kv::TypeBuilder<CrystallsL2B>& t) {
        t.field("id", &CrystallsL2B::id).field("index", &CrystallsL2B::index).field("game", &CrystallsL2B::game)
            .op("GameStart", &CrystallsL2B::GameStart).op("Save", &CrystallsL2B::Save);
    }

    void GameStart();
    void Save();

    void start() override;
    void onTriggerEnter(kv::GameObject& other) override;

private:
    kv::Ref<kv::Animator> anim;
    kv::Ref<kv::GameObject> Camera;
    kv::Ref<GameManager> run_;
    bool taken_ = false;
};

// A crystal in the marker's list: what its Save needs once its object has left the scene.
struct TakenCrystal {
    std::string id;
    void Save(kv::Engine& engine) const;
};
