#pragma once
// The marker: clings to one side of the centre line. A held press on its own half jumps away from
// the line (force 185 for one physics step, cool-down 0.2 s); a press on the other half, or on its
// own half during the cool-down, places it on that side at once and turns gravity (±55 along x)
// towards the line. No steering in the air. Contacts end runs through the run controller
// (GameManager::Instance): "Obstacle" and "ObstacleZEN" blocks, and the "Finish", which first adds
// the run's crystals to the world gem key and afterwards saves each crystal taken.
//
// Needs a live run controller with its screen controller (state and hit test), the physics service,
// a Rigidbody2D (`rgdBody`) and a SpriteRenderer on its own object; the flash animators and the
// count text are optional.
#include <array>
#include <string>
#include <vector>

#include "game/progress/CrystallsL2B.h"
#include "game/run/MarkerTuning.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Text.h"

class Player : public kv::Component {
public:
    enum class Side { Left = 0, Right = 1 };

    kv::Ref<kv::Animator> FlashSideLeft;
    kv::Ref<kv::Animator> FlashSideRight;
    static kv::Ref<Player> instance;  // declared for scenes; nothing sets it
    kv::Ref<kv::Text> CrystallsCountText;
    int CrystallsCount = 0;
    // Taken crystals in pickup order; each keeps its key after its object has left the scene.
    std::vector<TakenCrystal> CrystallObject;
    kv::Ref<kv::Rigidbody2D> rgdBody;
    float distanceFromCenter = tuning::kRestDistance;
    Side side = Side::Right;
    bool inAir = false;

    static void reflect(kv::TypeBuilder<Player>& t);

    void clear() { CrystallsCount = 0; }
    void AddCrystalls(const CrystallsL2B& objects) { CrystallObject.push_back(TakenCrystal{objects.id}); }
    float cooldown() const { return NextSideTime; }

    void start() override;
    void update() override;
    void onCollisionEnter(kv::GameObject& other) override;

private:
    void steer(float x, float width);
    void jump(float direction);
    void place(Side to);
    void stopBlocks();
    void hideSprite();

    float NextSideTime = 0;
    bool warnedNoRun_ = false;
};

template <>
struct kv::EnumNames<Player::Side> {
    static constexpr std::array names{"Left", "Right"};
};
