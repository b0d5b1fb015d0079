#pragma once
// The 2D physics service: one Box2D 2.4 world in world units (no pixel scaling), a global gravity
// vector, and the bodies (Rigidbody2D) and colliders (BoxCollider2D) of enabled components on
// active objects, which register themselves on enable and leave on disable or destruction.
//
// Each fixed step, after the fixedUpdate callbacks, fixedStep(dt):
//   1. pushes the scene to Box2D: body settings, bodies whose transform was set since the last step
//      (a teleport that keeps the velocity), static colliders that moved, colliders whose shape or
//      body changed, then the forces added since the last step;
//   2. steps the world once (kVelocityIterations, kPositionIterations);
//   3. writes the positions and rotations of dynamic and kinematic bodies back to their transforms;
//   4. calls back the contacts that began in the step, in the order Box2D began them:
//      onCollisionEnter when both colliders are solid, onTriggerEnter when one is a trigger.
//      Each side's collider object and, when it is another object, the object of the collider's
//      body get the callback on every component (disabled ones too). The object passed as `other`
//      is, for a collision, the other side's body object (its collider object when it has no body),
//      and for a trigger the other collider's object. A contact whose collider left the simulation
//      (destroyed, disabled, deactivated) before its turn is dropped; a throw is logged by the
//      engine's dispatcher and the rest go on.
// No steps run at time scale 0 (the engine runs no fixed steps), so bodies keep place and velocity.
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

class b2World;
class b2Body;
class b2Contact;

namespace kv {

class Physics : public Service {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    explicit Physics(Engine& engine);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The engine's physics service; throws std::logic_error when it has none.
    static Physics& of(Engine& engine);

    Vec2 gravity() const;  // (0, -9.81) until set
    void setGravity(Vec2 g);

    void fixedStep(float dt) override;
    void afterFixedSteps(float alpha) override;

    // For tests and tools: the world, and the number of bodies in it (the hidden ground body, which
    // anchors the joints of frozen axes, not counted).
    b2World& world() { return *world_; }
    int bodyCount() const;

private:
    friend class Rigidbody2D;
    friend class BoxCollider2D;
    class Listener;
    struct Began {
        Ref<BoxCollider2D> a, b;
        Ref<Rigidbody2D> bodyA, bodyB;
        bool trigger = false;
    };

    void addBody(Rigidbody2D& rb);
    void removeBody(Rigidbody2D& rb);
    void addCollider(BoxCollider2D& c);
    void removeCollider(BoxCollider2D& c);

    void pushBodies();
    void pushColliders();
    void finishBodies();
    void pullBodies();
    void report();
    void began(b2Contact* contact);
    void send(const Ref<GameObject>& target, const Ref<GameObject>& other, bool trigger);

    BoxCollider2D::Shape shapeOf(BoxCollider2D& c, const Transform& host);
    void placeOwnBody(BoxCollider2D& c);
    void dropFixture(BoxCollider2D& c);
    void applyMass(Rigidbody2D& rb);
    void rebuildFreeze(Rigidbody2D& rb);

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    b2Body* ground_ = nullptr;
    // Registered components; each leaves this list before it is destroyed.
    std::vector<Rigidbody2D*> bodies_;
    std::vector<BoxCollider2D*> colliders_;
    std::vector<Began> began_;
};

// Registers Rigidbody2D and BoxCollider2D with the type registry.
void registerPhysicsTypes();

}  // namespace kv
