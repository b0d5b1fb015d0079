/*
 * Composes each transform's local scale, z rotation and position through its chain of parents, so
 * world values are computed on every call and nothing is cached. Setters for world values run the
 * same chain backwards and store local results. Parent and child links are kept in step on both
 * sides by setParent and the destructor.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace kv {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Counterclockwise for positive degrees: (1, 0) turned by 90 gives (0, 1). Zero returns v
// untouched, so unrotated objects pick up no rounding.
Vec3 turnZ(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Vec3 times(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// An axis with zero scale has no inverse; it yields 0 instead of infinity or NaN.
Vec3 divided(Vec3 a, Vec3 b) {
    auto safe = [](float n, float d) { return d == 0 ? 0.0f : n / d; };
    return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

Transform::~Transform() {
    if (parent_) std::erase(parent_->children_, this);
    for (auto* c : children_) c->parent_ = nullptr;
}

// Scale, then turn, then move, then the parents. With scale 2, z 90 and position (5, 0), local (1,
// 0) becomes (5, 2).
Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 p = turnZ(times(local, localScale_), localEuler_.z) + localPosition_;
    return parent_ ? parent_->transformPoint(p) : p;
}

// Undoes transformPoint in reverse: the outermost parent first, then move, turn and scale.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    return divided(turnZ(p - localPosition_, -localEuler_.z), localScale_);
}

Vec3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    drawOffset_ = {};
}

Vec3 Transform::drawnPosition() const {
    Vec3 p = position();
    for (const Transform* t = this; t; t = t->parent_) p = p + t->drawOffset_;
    return p;
}

Vec3 Transform::eulerAngles() const { return parent_ ? parent_->eulerAngles() + localEuler_ : localEuler_; }

void Transform::setEulerAngles(Vec3 world) { localEuler_ = parent_ ? world - parent_->eulerAngles() : world; }

Vec3 Transform::lossyScale() const { return parent_ ? times(parent_->lossyScale(), localScale_) : localScale_; }

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    for (auto* p = parent; p; p = p->parent_)
        if (p == this) return;  // no cycles
    // World values must be read before the links change, since they come from the old parents.
    Vec3 worldPos = position();
    Vec3 worldEuler = eulerAngles();
    Vec3 worldScale = lossyScale();
    bool wasActive = gameObject().activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    engine().hierarchyChanged();
    if (worldPositionStays) {
        setPosition(worldPos);
        setEulerAngles(worldEuler);
        // A world scale of 2 under a parent scaled by 4 becomes 0.5 locally.
        localScale_ = parent_ ? divided(worldScale, parent_->lossyScale()) : worldScale;
    }
    if (wasActive != gameObject().activeInHierarchy()) engine().activeChanged(gameObject(), wasActive);
}

Transform* Transform::find(const std::string& path) const {
    const Transform* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        // The first child with the name wins, without going back to try a later namesake.
        for (auto* c : at->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(at);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

}  // namespace kv
