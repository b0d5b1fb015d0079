/*
 * Mirrors enabled bodies and colliders into a Box2D world, steps it, copies the motion back to the
 * transforms and reports new contacts. Scene changes are not sent when made: each step compares
 * the components with the values last applied and pushes the differences. Dirty flags carry work
 * from one phase to the next, since a changed fixture alters the mass and a changed mass alters
 * the freeze joint. Contacts are queued while Box2D runs and delivered afterwards, when callbacks
 * may change the scene.
 */
#include "platform/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace kv {
namespace {
constexpr float kRadPerDeg = 3.14159265358979f / 180.0f;
// Box2D cannot build a box much thinner than its collision slop.
constexpr float kMinHalfExtent = b2_linearSlop;
// The reference engine's default material: this friction, no bounce.
constexpr float kFriction = 0.4f;

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }
Vec2 xy(Vec3 v) { return {v.x, v.y}; }
bool finite(Vec2 v, float a) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(a); }

// As Transform turns a child's offset about z.
Vec2 turned(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float c = std::cos(degrees * kRadPerDeg), s = std::sin(degrees * kRadPerDeg);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Any value other than Kinematic or Static counts as dynamic.
b2BodyType toB2(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

// The pointer is set in pushColliders when the fixture is made; the address stays valid because a
// collider drops its fixture before it goes.
BoxCollider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<BoxCollider2D*>(f->GetUserData().pointer); }
// Null for the ground body and for the own bodies of static colliders, whose definitions leave the
// user data unset. Callers use this to tell them from Rigidbody2D bodies.
Rigidbody2D* rigidbodyOf(b2Body* b) { return reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer); }

// The caller's flag limits this to one message per component, as a bad transform would otherwise
// be logged on every step.
void warnPose(Component& c, bool& warned) {
    if (warned) return;
    warned = true;
    Log::error("physics: '" + c.gameObject().name() + "' " + c.typeName() +
               ": its transform is not finite; the body keeps its last place");
}
}  // namespace

class Physics::Listener : public b2ContactListener {
public:
    explicit Listener(Physics& physics) : physics_(physics) {}
    // The world is locked here: only record.
    void BeginContact(b2Contact* contact) override { physics_.began(contact); }

private:
    Physics& physics_;
};

Physics::Physics(Engine& engine)
    : engine_(engine), world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))), listener_(std::make_unique<Listener>(*this)) {
    world_->SetContactListener(listener_.get());
    // Box2D does not wake a sleeping body when a static collider is moved onto it.
    world_->SetAllowSleeping(false);
    // A default definition makes a static body at the origin. It has no fixtures, so it never
    // collides.
    b2BodyDef ground;
    ground_ = world_->CreateBody(&ground);
}

// Components can outlive the service. With their pointers cleared, a later disable or destruction
// of a collider finds no service and does not touch the freed world.
Physics::~Physics() {
    for (auto* rb : bodies_) {
        rb->body_ = nullptr;
        rb->freeze_ = nullptr;
        rb->physics_ = nullptr;
    }
    for (auto* c : colliders_) {
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->physics_ = nullptr;
    }
    world_.reset();
}

Physics& Physics::of(Engine& engine) {
    if (auto* p = engine.service<Physics>()) return *p;
    throw std::logic_error("physics: the engine has no physics service");
}

Vec2 Physics::gravity() const { return fromB2(world_->GetGravity()); }
void Physics::setGravity(Vec2 g) { world_->SetGravity(toB2(g)); }
// Leaves out the ground body; the own bodies of static colliders are counted.
int Physics::bodyCount() const { return world_->GetBodyCount() - 1; }

// ---------------------------------------------------------------- registration

void Physics::addBody(Rigidbody2D& rb) {
    if (rb.body_) return;
    Transform& t = rb.transform();
    Vec2 p = xy(t.position());
    float a = t.eulerAngles().z;
    // There is no last place to keep yet, so a body with a non-finite transform starts at the
    // origin with no rotation.
    if (!finite(p, a)) {
        warnPose(rb, rb.warnedPose_);
        p = {};
        a = 0;
    }
    b2BodyDef def;
    def.type = toB2(rb.bodyType);
    def.position = toB2(p);
    def.angle = a * kRadPerDeg;
    // velocity_ holds what removeBody saved, so a body that is disabled and enabled again carries
    // on at its old speed.
    if (rb.bodyType != BodyType::Static) def.linearVelocity = toB2(rb.velocity_);
    def.fixedRotation = rb.freezeRotation;
    def.gravityScale = rb.gravityScale;
    def.linearDamping = rb.checkedDamping();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_->CreateBody(&def);
    rb.physics_ = this;
    // Two records of one pose: synced is what the transform reads, in degrees, and body is what
    // Box2D reads, in radians. They are kept apart because later checks compare exactly, and a
    // conversion between them could round and look like a move.
    rb.syncedPosition_ = p;
    rb.syncedAngle_ = a;
    rb.bodyPosition_ = fromB2(rb.body_->GetPosition());
    rb.bodyAngle_ = rb.body_->GetAngle();
    applyMass(rb);
    bodies_.push_back(&rb);
}

void Physics::removeBody(Rigidbody2D& rb) {
    std::erase(bodies_, &rb);
    rb.physics_ = nullptr;
    b2Body* b = rb.body_;
    if (!b) return;
    rb.velocity_ = fromB2(b->GetLinearVelocity());
    // The velocity outlives the body, but forces still waiting for a step are discarded.
    rb.force_ = {};
    // Box2D frees the fixtures with the body; their colliders wait for another body or none.
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) colliderOf(f)->fixture_ = nullptr;
    // The joint goes first: DestroyBody also frees the joints attached to a body, which would
    // leave freeze_ pointing at freed memory.
    if (rb.freeze_) world_->DestroyJoint(rb.freeze_);
    rb.freeze_ = nullptr;
    world_->DestroyBody(b);
    rb.body_ = nullptr;
}

void Physics::addCollider(BoxCollider2D& c) {
    // Registering twice keeps a single entry. No fixture is made here; the next pushColliders does
    // that.
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) colliders_.push_back(&c);
    c.physics_ = this;
}

void Physics::removeCollider(BoxCollider2D& c) {
    std::erase(colliders_, &c);
    c.physics_ = nullptr;
    // The fixture is dropped before its body, because destroying the body would free the fixture
    // and leave the pointer behind.
    dropFixture(c);
    if (c.ownBody_) world_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
}

// ---------------------------------------------------------------- the step

void Physics::fixedStep(float dt) {
    pushBodies();
    // Taken after pushBodies, which moves bodyPosition_ along with a teleport, so drawing does not
    // sweep a body across the gap it jumped.
    for (auto* rb : bodies_) rb->previousPosition_ = rb->bodyPosition_;
    pushColliders();
    // Must follow pushColliders, which marks bodies whose fixtures changed as needing a new mass.
    finishBodies();
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    pullBodies();
    report();
}

void Physics::pushBodies() {
    for (auto* rb : bodies_) {
        b2Body* b = rb->body_;
        b2BodyType type = toB2(rb->bodyType);
        if (b->GetType() != type) {
            // Box2D recomputes the mass from the fixtures on a change of type or of fixed
            // rotation, which overwrites the mass set by applyMass; hence the dirty flag here and
            // below.
            b->SetType(type);
            rb->massDirty_ = true;
        }
        if (b->IsFixedRotation() != rb->freezeRotation) {
            b->SetFixedRotation(rb->freezeRotation);
            rb->massDirty_ = true;
        }
        b->SetGravityScale(rb->gravityScale);
        b->SetLinearDamping(rb->checkedDamping());
        if (rb->mass != rb->appliedMass_) rb->massDirty_ = true;
        if (rb->freezePositionX != rb->appliedFreezeX_ || rb->freezePositionY != rb->appliedFreezeY_) rb->freezeDirty_ = true;

        Transform& t = rb->transform();
        Vec2 p = xy(t.position());
        float a = t.eulerAngles().z;
        // An exact match means nobody moved the transform since pullBodies or the last push, so
        // the body keeps its own simulated pose. NaN equals nothing and therefore reaches the
        // check below.
        if (p == rb->syncedPosition_ && a == rb->syncedAngle_) continue;
        if (!finite(p, a)) {
            warnPose(*rb, rb->warnedPose_);
            continue;
        }
        // A teleport: SetTransform keeps the velocity. What was not set stays as the body has it.
        b2Vec2 to = p == rb->syncedPosition_ ? b->GetPosition() : toB2(p);
        // Position and angle are judged apart: setting only the position leaves the simulated
        // angle exactly as it was.
        float angle = a == rb->syncedAngle_ ? b->GetAngle() : a * kRadPerDeg;
        b->SetTransform(to, angle);
        rb->syncedPosition_ = p;
        rb->syncedAngle_ = a;
        rb->bodyPosition_ = fromB2(b->GetPosition());
        rb->bodyAngle_ = b->GetAngle();
        rb->freezeDirty_ = true;  // a frozen axis holds at the new place
    }
}

void Physics::afterFixedSteps(float alpha) {
    for (auto* rb : bodies_) {
        if (!rb->interpolate || !rb->body_ || rb->body_->GetType() == b2_staticBody) continue;
        Transform& t = rb->transform();
        // Moved by code since the last step (a teleport): drawn where it was put.
        if (xy(t.position()) != rb->syncedPosition_) continue;
        Vec2 back = (rb->previousPosition_ - rb->bodyPosition_) * (1 - alpha);
        t.setDrawOffset({back.x, back.y, 0});
    }
}

// Decides which Box2D body each collider belongs on, then keeps, drops or rebuilds its fixture. A
// fixture survives only while both its body and its computed shape are unchanged, so resting
// contacts are not restarted on every step.
void Physics::pushColliders() {
    for (auto* c : colliders_) {
        Rigidbody2D* rb = c->attachedRigidbody();
        b2Body* target = nullptr;
        if (rb) {
            // A collider that was static now has a Rigidbody2D on or above it; its private body is
            // no longer needed.
            if (c->ownBody_) {
                dropFixture(*c);
                world_->DestroyBody(c->ownBody_);
                c->ownBody_ = nullptr;
            }
            target = rb->body_;  // none while the body is not simulated: no part
        } else {
            placeOwnBody(*c);
            target = c->ownBody_;
        }
        BoxCollider2D::Shape s = shapeOf(*c, rb ? rb->transform() : c->transform());
        if (c->fixture_ && (c->fixture_->GetBody() != target || !(s == c->shape_))) dropFixture(*c);
        if (c->fixture_ || !target) continue;
        b2PolygonShape box;
        box.SetAsBox(s.half.x, s.half.y, toB2(s.center), s.angle);
        b2FixtureDef def;
        def.shape = &box;
        def.density = 1;  // mass is set per body; this gives Box2D the centre and the inertia's shape
        def.friction = kFriction;
        def.isSensor = s.trigger;
        def.userData.pointer = reinterpret_cast<uintptr_t>(c);
        c->fixture_ = target->CreateFixture(&def);
        c->shape_ = s;
        // Adding a shape with density makes Box2D recompute the body's mass, so the configured one
        // has to be applied again.
        if (rb) rb->massDirty_ = true;
    }
}

// Creates the static body of a collider without a Rigidbody2D, or moves it when the transform's
// pose has changed. Scale is not looked at here; it goes into the fixture through shapeOf.
void Physics::placeOwnBody(BoxCollider2D& c) {
    Transform& t = c.transform();
    Vec2 p = xy(t.position());
    float a = t.eulerAngles().z;
    if (c.ownBody_ && p == c.syncedPosition_ && a == c.syncedAngle_) return;
    if (!finite(p, a)) {
        warnPose(c, c.warnedPose_);
        // An existing body stays where it is; a new one has no earlier place and starts at the
        // origin.
        if (c.ownBody_) return;
        p = {};
        a = 0;
    }
    if (!c.ownBody_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = toB2(p);
        def.angle = a * kRadPerDeg;
        c.ownBody_ = world_->CreateBody(&def);
    } else {
        c.ownBody_->SetTransform(toB2(p), a * kRadPerDeg);
    }
    c.syncedPosition_ = p;
    c.syncedAngle_ = a;
}

// Expresses the box in the frame of host, which must be the collider's own transform or one above
// it, since the walk up stops only there. For a size of (2, 1) and an offset of (0.5, 0) on a
// child at (1, 0) with scale 2 and z 90, half becomes (2, 1), the center (1, 1) and the angle 90
// degrees, before host's scale.
BoxCollider2D::Shape Physics::shapeOf(BoxCollider2D& c, const Transform& host) {
    Vec2 size = c.size;
    if (!(size.x > 0 && size.y > 0) && !c.warnedSize_) {
        c.warnedSize_ = true;
        Log::error("physics: '" + c.gameObject().name() + "' BoxCollider2D: size must be above 0, got [" +
                   Json(size.x).dump() + ", " + Json(size.y).dump() + "]");
    }
    Vec2 half{size.x / 2, size.y / 2};
    Vec2 center = c.offset;
    float angle = 0;
    // Composed from the local transforms between the collider and its body, so that it does not
    // change while the body moves.
    for (const Transform* t = &c.transform(); t != &host; t = t->parent()) {
        Vec3 s = t->localScale();
        float z = t->localEulerAngles().z;
        half = {half.x * s.x, half.y * s.y};
        center = turned({center.x * s.x, center.y * s.y}, z) + xy(t->localPosition());
        angle += z;
    }
    // Only host's scale is added: its position and rotation are already in the body's pose. For a
    // static collider host is the collider itself, so the loop above does not run.
    Vec3 hs = host.lossyScale();
    center = {center.x * hs.x, center.y * hs.y};
    // Negative scales mirror the box, so the extents are made positive. fmax also replaces a NaN
    // with the minimum, and a zero or tiny size still gives a shape Box2D accepts.
    half = {std::fmax(std::fabs(half.x * hs.x), kMinHalfExtent), std::fmax(std::fabs(half.y * hs.y), kMinHalfExtent)};
    // A NaN kept in the shape would never equal itself, and pushColliders would rebuild the
    // fixture on every step.
    if (!finite(center, angle)) {
        center = {};
        angle = 0;
    }
    return {half, center, angle * kRadPerDeg, c.isTrigger};
}

void Physics::dropFixture(BoxCollider2D& c) {
    if (!c.fixture_) return;
    // Read before the fixture is destroyed, because the body is still needed to flag its mass.
    b2Body* b = c.fixture_->GetBody();
    b->DestroyFixture(c.fixture_);
    c.fixture_ = nullptr;
    if (auto* rb = rigidbodyOf(b)) rb->massDirty_ = true;
}

void Physics::finishBodies() {
    for (auto* rb : bodies_) {
        // Mass comes before the freeze: applyMass can move the centre, which the joint is anchored
        // to, and so it sets freezeDirty_ itself.
        if (rb->massDirty_) applyMass(*rb);
        if (rb->freezeDirty_) rebuildFreeze(*rb);
        if (rb->force_ != Vec2{}) {
            rb->body_->ApplyForceToCenter(toB2(rb->force_), true);  // Box2D clears it after the step
            rb->force_ = {};
        }
    }
}

// Gives the body the configured mass while its shapes decide the centre and how the mass is
// spread. A 2 by 1 box at unit density has mass 2; for a mass of 10 its inertia is multiplied by
// 5.
void Physics::applyMass(Rigidbody2D& rb) {
    b2Body* b = rb.body_;
    rb.massDirty_ = false;
    rb.freezeDirty_ = true;  // the centre may have moved
    // Stores the raw field, not the checked value, because pushBodies compares it with the raw
    // field to detect a change.
    rb.appliedMass_ = rb.mass;
    if (b->GetType() != b2_dynamicBody) return;
    // Box2D's own figures from the unit-density shapes give the centre; the mass scales them.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    float m = rb.checkedMass();
    if (md.mass > 0) {
        md.I *= m / md.mass;
    } else {
        // With no mass from shapes there is nothing to scale: the body becomes a point mass at its
        // origin, without inertia.
        md.center.SetZero();
        md.I = 0;
    }
    md.mass = m;
    b->SetMassData(&md);
}

// Box2D 2.4 has no axis lock: a joint to the ground holds the body's centre on a line (one axis
// frozen: a wheel joint with no spring, which leaves the rotation free) or at a point (both frozen:
// a revolute joint). The solver then treats the frozen axis as infinitely heavy.
void Physics::rebuildFreeze(Rigidbody2D& rb) {
    rb.freezeDirty_ = false;
    rb.appliedFreezeX_ = rb.freezePositionX;
    rb.appliedFreezeY_ = rb.freezePositionY;
    // The old joint is removed in every case, including when both axes have just been released or
    // the body is no longer dynamic.
    if (rb.freeze_) world_->DestroyJoint(rb.freeze_);
    rb.freeze_ = nullptr;
    b2Body* b = rb.body_;
    if (b->GetType() != b2_dynamicBody || !(rb.freezePositionX || rb.freezePositionY)) return;
    // The centre's present place is the one to be held, which is why a teleport or a new mass
    // calls for a new joint.
    b2Vec2 anchor = b->GetWorldCenter();
    if (rb.freezePositionX && rb.freezePositionY) {
        b2RevoluteJointDef def;
        def.Initialize(ground_, b, anchor);
        rb.freeze_ = world_->CreateJoint(&def);
    } else {
        b2WheelJointDef def;
        // The axis given is the one left free: freezing y lets the centre slide along (1, 0).
        def.Initialize(ground_, b, anchor, rb.freezePositionY ? b2Vec2(1, 0) : b2Vec2(0, 1));
        rb.freeze_ = world_->CreateJoint(&def);
    }
}

void Physics::pullBodies() {
    for (auto* rb : bodies_) {
        b2Body* b = rb->body_;
        if (b->GetType() == b2_staticBody) continue;
        Vec2 p = fromB2(b->GetPosition());
        float a = b->GetAngle();
        if (p == rb->bodyPosition_ && a == rb->bodyAngle_) continue;  // unmoved: the transform stays exact
        Transform& t = rb->transform();
        // Box2D knows only x and y, so the transform keeps its own z. Position and angle are
        // written separately, to leave the unchanged one exact.
        if (p != rb->bodyPosition_) t.setPosition({p.x, p.y, t.position().z});
        if (a != rb->bodyAngle_) {
            Vec3 e = t.eulerAngles();
            t.setEulerAngles({e.x, e.y, a / kRadPerDeg});
        }
        rb->bodyPosition_ = p;
        rb->bodyAngle_ = a;
        // Read back from the transform instead of copied from the body: the trip through the
        // parents can round, and the difference would pass for a teleport in the next step.
        rb->syncedPosition_ = xy(t.position());
        rb->syncedAngle_ = t.eulerAngles().z;
    }
}

// ---------------------------------------------------------------- contacts

void Physics::began(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    // Stored as Ref handles, since a callback for an earlier contact may destroy these components
    // before this one's turn.
    began_.push_back({colliderOf(fa), colliderOf(fb), rigidbodyOf(fa->GetBody()), rigidbodyOf(fb->GetBody()),
                      fa->IsSensor() || fb->IsSensor()});
}

void Physics::report() {
    if (began_.empty()) return;
    auto contacts = std::move(began_);
    // A moved-from vector has unspecified contents, so it is emptied explicitly for the next step.
    began_.clear();
    for (auto& c : contacts) {
        BoxCollider2D* a = c.a.get();
        BoxCollider2D* b = c.b.get();
        // Repeated for each contact because callbacks run in between. A collider disabled by one
        // no longer has a fixture and is skipped.
        if (!a || !b || !a->simulated() || !b->simulated()) continue;
        // Each side: the collider's object and its body's object (the same object when the
        // collider sits on the body, or has none).
        struct Side {
            Ref<GameObject> collider, body;
        };
        auto side = [](BoxCollider2D& col, const Ref<Rigidbody2D>& rb) {
            Ref<GameObject> own(col.gameObject());
            return Side{own, rb ? Ref<GameObject>(rb->gameObject()) : own};
        };
        // Both sides are settled before any callback runs, so the second side is told about the
        // same objects even if the first one changes the hierarchy.
        Side sa = side(*a, c.bodyA), sb = side(*b, c.bodyB);
        // Say a collider on Foot, under a body on Hero, touches a static Floor. In a collision
        // Foot and Hero are told of Floor, and Floor is told of Hero. With a trigger, Floor is
        // told of Foot instead.
        auto tell = [&](const Side& self, const Side& other) {
            const Ref<GameObject>& o = c.trigger ? other.collider : other.body;
            send(self.collider, o, c.trigger);
            if (self.body != self.collider) send(self.body, o, c.trigger);
        };
        // Traced ahead of the callbacks, which may destroy the objects whose names and tags are
        // recorded.
        if (engine_.trace().on()) {
            GameObject* oa = (c.trigger ? sa.collider : sa.body).get();
            GameObject* ob = (c.trigger ? sb.collider : sb.body).get();
            if (oa && ob)
                engine_.trace().emit("contact", {{"kind", c.trigger ? "trigger" : "collision"},
                                                 {"object", oa->name()}, {"objectTag", oa->tag()},
                                                 {"other", ob->name()}, {"tag", ob->tag()}});
        }
        tell(sa, sb);
        tell(sb, sa);
    }
}

void Physics::send(const Ref<GameObject>& target, const Ref<GameObject>& other, bool trigger) {
    GameObject* t = target.get();
    if (!t) return;
    // Callbacks may add components or unload the scene: walk handles taken before the first one.
    std::vector<Ref<Component>> receivers;
    for (size_t i = 1; i < t->components().size(); ++i) receivers.emplace_back(t->components()[i].get());
    const char* callback = trigger ? "OnTriggerEnter" : "OnCollisionEnter";
    for (auto& r : receivers) {
        GameObject* o = other.get();
        // Checked before each receiver, as the previous one may have destroyed the other object;
        // the remaining receivers then get no call. A receiver that is itself gone is merely
        // skipped.
        if (!o) return;
        Component* c = r.get();
        if (!c) continue;
        engine_.dispatch(*c, callback, [&] {
            if (trigger)
                c->onTriggerEnter(*o);
            else
                c->onCollisionEnter(*o);
        });
    }
}

void registerPhysicsTypes() {
    TypeRegistry::instance().add<Rigidbody2D>("Rigidbody2D");
    TypeRegistry::instance().add<BoxCollider2D>("BoxCollider2D");
}

}  // namespace kv
