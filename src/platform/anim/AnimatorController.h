#pragma once
// Animator controllers: the parsed, immutable form of a data/anim/*.json file, shared by every
// animator that names it. Owns its states, clips, transitions and the names of its triggers; knows
// nothing of scene objects (the Animator binds tracks to them).
//
// The file:
//   {"default": "Idle",
//    "states": [{"name": "Idle", "clip": {"length": 1, "loop": true,
//                 "tracks": [{"path": "Child/Icon", "property": "alpha", "keys": [[0, 1], [0.5, 0]]}],
//                 "events": [{"time": 0.5, "op": "Open"}, {"time": 1, "op": "Step", "arg": 2}]}}],
//    "transitions": [{"from": "*", "to": "Flash", "trigger": "Flash"},
//                    {"from": "Flash", "to": "Idle", "exitTime": 1}]}
// Track properties: position, scale (3-vectors; [x, y] leaves z 0), position.x/.y/.z, scale.x/.y/.z,
// rotation.z, color (a colour), alpha, fill (numbers), active (a bool, stepped).
// A transition needs a trigger, an exit time (normalized, ≥ 0) or both; "from": "*" is any state.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace kv {

enum class AnimProperty { Position, PositionX, PositionY, PositionZ, Scale, ScaleX, ScaleY, ScaleZ, RotationZ, Color, Alpha, Fill, Active };

// How many numbers one key of the property holds (3 for vectors, 4 for a colour, else 1).
int channelCount(AnimProperty p);

struct AnimKey {
    float time = 0;
    std::array<float, 4> value{};
};

struct AnimTrack {
    std::string path;  // below the animated object; "" is the object itself
    AnimProperty property = AnimProperty::PositionX;
    std::vector<AnimKey> keys;  // at least one, in time order

    // Linear between keys (stepped for active); held before the first key and after the last.
    std::array<float, 4> sample(float time) const;
};

struct AnimEvent {
    float time = 0;
    std::string op;
    Arg arg;  // none, or the bool, int, float or string the file gives
};

struct AnimClip {
    float length = 1;  // seconds, > 0
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;  // in time order
};

struct AnimTransition {
    int to = 0;                      // state index
    int trigger = -1;                // trigger index, -1 for none
    std::optional<float> exitTime;  // normalized time of the source state
};

struct AnimState {
    std::string name;
    AnimClip clip;
    std::vector<AnimTransition> transitions;  // from this state, in file order
};

struct AnimatorController {
    std::string file;  // as named in data ("anim/door.json")
    std::vector<AnimState> states;
    int defaultState = 0;
    std::vector<std::string> triggers;          // every trigger a transition uses
    std::vector<AnimTransition> anyTransitions;  // from any state; checked before a state's own

    int findState(const std::string& name) const;    // -1 if absent
    int findTrigger(const std::string& name) const;  // -1 if absent
};

// Parses a controller; `file` names it in errors. Throws DataError naming the file and JSON pointer.
AnimatorController parseController(const Json& json, const std::string& file);

}  // namespace kv
