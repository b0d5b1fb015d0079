#pragma once
// Position, rotation (degrees about each axis) and scale, local to the parent, with ordered children.
// World values compose through the parents; rotation about z turns children's offsets (x and y
// rotations are kept for components that read them but do not turn children).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kv {

class Transform : public Component {
public:
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        drawOffset_ = {};
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(Vec3 e) { localEuler_ = e; }

    Vec3 position() const;
    void setPosition(Vec3 world);
    // Where the object is drawn: its position plus the draw offsets of it and its parents, which
    // physics sets to show a body between two steps. Moving the transform clears its own offset.
    Vec3 drawnPosition() const;
    void setDrawOffset(Vec3 worldOffset) { drawOffset_ = worldOffset; }
    Vec3 eulerAngles() const;  // world angles: the sum through the parents
    void setEulerAngles(Vec3 world);
    Vec3 lossyScale() const;
    // A local offset turned, scaled and moved into world space.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return parent_; }
    // Keeps the world position when `worldPositionStays`, as a reparented object does by default.
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const { return children_.at(static_cast<size_t>(index)); }
    // A descendant by "a/b/c" path of names, or nullptr.
    Transform* find(const std::string& path) const;
    Transform& root();

    ~Transform() override;

private:
    friend class Engine;
    Vec3 localPosition_;
    Vec3 drawOffset_;
    Vec3 localScale_{1, 1, 1};
    Vec3 localEuler_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace kv
