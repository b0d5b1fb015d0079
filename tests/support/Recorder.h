/*
 * Provides a component that logs its lifecycle callbacks and bound operations, so tests can check
 * their order across objects. Each callback goes through note, which adds a line to the one
 * Journal that all recorders share. Tests register the type before loading a scene that names it,
 * then read the lines whole or by prefix. The journal outlives any single game, so lines from an
 * earlier test remain until clear is called.
 */
#pragma once
// Test components that write every callback they receive into one shared journal.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/scene/SceneManager.h"

namespace kvtest {

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    // Lines that start with `prefix`, in order.
    std::vector<std::string> with(const std::string& prefix) const {
        // The match is plain text: "Play" also finds lines of an object called "Player", while
        // "Play." keeps to the one object.
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    void clear() { lines.clear(); }
    static Journal& get() {
        // Created on first use and shared by every source file that includes this header.
        static Journal j;
        return j;
    }
};

// Records "<object>.<Callback>" for each lifecycle callback.
class Recorder : public kv::Component {
public:
    bool fixed = false;  // also record fixedUpdate
    // Nothing in this class reads `other`, `peer`, `list` or `text`; they are reflected fields for
    // scenes to fill and tests to inspect.
    kv::Ref<kv::GameObject> other;
    kv::Ref<Recorder> peer;
    std::vector<kv::Ref<kv::GameObject>> list;
    int number = 0;
    std::string text;
    kv::Template spawn;  // cloned at start when set
    bool loadNext = false;  // loads the next build index at start

    static void reflect(kv::TypeBuilder<Recorder>& t) {
        t.field("fixed", &Recorder::fixed).field("other", &Recorder::other).field("peer", &Recorder::peer)
            .field("list", &Recorder::list).field("number", &Recorder::number).field("text", &Recorder::text)
            .field("spawn", &Recorder::spawn).field("loadNext", &Recorder::loadNext)
            .op("Ping", &Recorder::Ping).op("SetNumber", &Recorder::SetNumber);
    }
    void Ping() { note("Ping"); }
    // Stores the value before logging it; an argument of 5 on object A gives "A.SetNumber 5".
    void SetNumber(int n) {
        number = n;
        note("SetNumber " + std::to_string(n));
    }

    void awake() override { note("Awake"); }
    void onEnable() override { note("OnEnable"); }
    void start() override {
        // Logged before the clone or the scene load, so this object's Start comes ahead of any
        // lines those cause.
        note("Start");
        if (spawn) engine().instantiate(*spawn.root, kv::Vec3{0, 20, 0});
        if (loadNext) {
            auto* scenes = engine().service<kv::SceneManager>();
            scenes->loadScene(scenes->activeSceneIndex() + 1);
        }
    }
    void update() override { note("Update"); }
    void fixedUpdate() override {
        // Opt-in, so that fixed steps do not crowd journals that are about other callbacks.
        if (fixed) note("FixedUpdate");
    }
    void onGUI() override { note("OnGUI"); }
    void onDisable() override { note("OnDisable"); }
    void onDestroy() override { note("OnDestroy"); }

    // The name is read at the time of the call, so renaming an object changes the prefix of its
    // later lines only.
    void note(const std::string& what) { Journal::get().add(gameObject().name() + "." + what); }
};

inline void registerTestTypes() { kv::TypeRegistry::instance().add<Recorder>("Recorder"); }

}  // namespace kvtest
