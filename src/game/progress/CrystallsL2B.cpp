#include "game/progress/CrystallsL2B.h"

#include "game/progress/SavedKeys.h"
#include "game/run/GameManager.h"
#include "game/run/Player.h"
#include "game/run/RunLinks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

void CrystallsL2B::start() {
    Camera = engine().find("Main Camera L1B");
    anim = animatorOn(Camera);
    std::string gemKey;
    run_ = engine().findObjectOfType<GameManager>();
    if (run_) gemKey = run_->gamelevel;
    else kv::Log::error("CrystallsL2B: no run controller in the scene; crystal " + std::to_string(index) + " has no world key");
    std::string text = keys::crystal(index, gemKey);
    gameObject().setName(text);
    id = text;
    GameStart();
}

void CrystallsL2B::GameStart() {
    // A step of the stream clones its crystal anew every run: one taken earlier in this visit, in a
    // run that was lost, stays out as well.
    bool takenBefore = run_ && run_->takenThisVisit(id);
    if (SavedKeys(engine()).getInt(id) == 1 || takenBefore) engine().destroy(gameObject());
}

void CrystallsL2B::onTriggerEnter(kv::GameObject& other) {
    // Once per visit: a second contact before the object is gone (a marker with two boxes) counts nothing.
    if (!other.compareTag("Player") || taken_) return;
    taken_ = true;
    if (anim) anim->play("GlitchCrys");
    Player* marker = other.getComponent<Player>();
    if (!marker) marker = engine().findObjectOfType<Player>();
    if (marker) ++marker->CrystallsCount;
    if (run_) run_->crystalTaken(id);
    engine().destroy(gameObject());
    if (marker) marker->AddCrystalls(*this);
}

void CrystallsL2B::Save() { SavedKeys(engine()).setInt(id, 1); }

void TakenCrystal::Save(kv::Engine& engine) const { SavedKeys(engine).setInt(id, 1); }
