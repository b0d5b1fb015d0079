/*
 * Turns presses into marker movement and contacts into run outcomes. Each frame, while PLAYING and
 * with the marker on the line, a press goes to steer(), which jumps or places according to `side`
 * and the cool-down in NextSideTime. jump() sets `inAir` and the contact with the line clears it.
 * A contact that ends the run calls the run controller first and then stops the blocks.
 */
#include "game/run/Player.h"

#include <optional>

#include "game/progress/SavedKeys.h"
#include "game/run/GameManager.h"
#include "game/run/MarkerTuning.h"
#include "game/run/Obstacle.h"
#include "game/run/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"

kv::Ref<Player> Player::instance;

using tuning::kGravity;
using tuning::kJumpCooldown;
using tuning::kJumpForce;
using tuning::kPlaceCooldown;

void Player::reflect(kv::TypeBuilder<Player>& t) {
    t.field("FlashSideLeft", &Player::FlashSideLeft)
        .field("FlashSideRight", &Player::FlashSideRight)
        .field("CrystallsCountText", &Player::CrystallsCountText)
        .field("CrystallsCount", &Player::CrystallsCount)
        .field("rgdBody", &Player::rgdBody)
        .field("distanceFromCenter", &Player::distanceFromCenter)
        .field("side", &Player::side)
        .field("inAir", &Player::inAir)
        .op("clear", &Player::clear);
}

// Overrides a `side` given by the scene.
void Player::start() { side = Side::Right; }

void Player::update() {
    auto& in = engine().input();
    float width = static_cast<float>(in.screenWidth());
    // The flash comes before the checks on the run, so a press flashes in every state, even
    // without a run controller. The exact middle counts as left: at width 1080, x = 540 is not
    // above 540.
    if (in.pressBegan()) {
        if (in.position().x > width * 0.5f) {
            if (FlashSideRight) FlashSideRight->setTrigger("FlashSide");
        } else if (FlashSideLeft) {
            FlashSideLeft->setTrigger("FlashSideLeft");
        }
    }
    GameManager* run = GameManager::Instance.get();
    if (!run) {
        if (!warnedNoRun_) kv::Log::error("Player: no run controller in the scene; the marker does not steer");
        warnedNoRun_ = true;
        return;
    }
    UIManager& screens = *run->uIManager;
    if (screens.gameState != GameState::PLAYING) return;
    // The cool-down runs on in the air but stands still outside PLAYING. It may fall below zero,
    // which steer() takes as ready.
    NextSideTime -= engine().time().deltaTime;
    // A tap that begins and ends within one frame steers too.
    bool pressed = in.pressHeld() || in.pressBegan();
    if (!inAir && !screens.IsButton() && pressed) steer(in.position().x, width);
    if (CrystallsCountText) CrystallsCountText->setText(kv::formatInt(CrystallsCount));
}

// A press held on after a switch of sides places again each frame and so renews the 0.05 s: with
// frames of 1/60 s, 0.05 - 0.017 = 0.033 is still above zero. The jump needs the press to be let
// go until the cool-down has run out.
void Player::steer(float x, float width) {
    if (x > width * 0.5f) {
        if (side == Side::Right && NextSideTime <= 0) jump(1);
        else place(Side::Right);
    } else {
        if (side == Side::Left && NextSideTime <= 0) jump(-1);
        else place(Side::Left);
    }
}

void Player::jump(float direction) {
    NextSideTime = kJumpCooldown;
    rgdBody->addForce({direction * kJumpForce, 0}, kv::ForceMode::Force);
    // Without this, a press held past the 0.2 s cool-down would jump again in flight.
    inAir = true;
}

// Gravity takes the opposite sign to the side, so it pulls towards a line at x = 0: Right gives x
// = 0.415 and gravity -55, Left gives -0.415 and +55. The height is kept.
void Player::place(Side to) {
    NextSideTime = kPlaceCooldown;
    float x = to == Side::Right ? distanceFromCenter : -distanceFromCenter;
    kv::Physics::of(engine()).setGravity({to == Side::Right ? -kGravity : kGravity, 0});
    transform().setPosition({x, transform().position().y, 0});
    side = to;
}

// Speed 0 leaves the blocks standing where they are, since Obstacle::update() then moves them by
// nothing.
void Player::stopBlocks() {
    for (auto* block : engine().findGameObjectsWithTag("Obstacle"))
        if (auto* obstacle = block->getComponent<Obstacle>()) obstacle->speed = 0;
}

void Player::hideSprite() {
    if (auto* sprite = gameObject().getComponent<kv::SpriteRenderer>()) sprite->setEnabled(false);
}

void Player::onCollisionEnter(kv::GameObject& other) {
    if (other.compareTag("CenterLine") && inAir) inAir = false;
    if (other.compareTag("Obstacle")) {
        GameManager::Instance->GameOver();
        hideSprite();
        stopBlocks();
    }
    if (other.compareTag("ObstacleZEN")) {
        GameManager::Instance->GameOverZEN();
        stopBlocks();
    }
    if (other.compareTag("Finish")) {
        // Only the contact that completes the level saves: a second one (another box of the finish)
        // would add the run's crystals to the world total again.
        GameManager& gm = GameManager::Instance.checked();
        // Read before CompleteLvl(), which ends the run and acts only in this same state.
        bool completes = gm.uIManager && gm.uIManager->gameState == GameState::PLAYING;
        // The total and the crystals' flags are one save: a crash between them made the next visit
        // count the same crystals again.
        std::optional<kv::PrefStore::Transaction> save;
        if (completes) {
            SavedKeys saved(engine());
            // `save` is declared outside this block so that the transaction stays open until the
            // Finish branch ends, spanning both addInt() here and the Save() calls below.
            save.emplace(saved.store());
            auto* scene = engine().findObjectOfType<GameManager>();
            saved.addInt(scene ? scene->gamelevel : gm.gamelevel, CrystallsCount);
        }
        gm.CompleteLvl();
        hideSprite();
        stopBlocks();
        if (completes)
            for (auto& crystal : CrystallObject) crystal.Save(engine());
    }
}
