/*
 * Builds one dormant object tree per chart step and caches the result by chart path and practice
 * flag. `ChartLibrary::load` reads and parses the file on a cache miss, then `compileChart` runs a
 * Compiler over the steps. Each step clones the root template, hangs clones for its items below it
 * and fills their fields by name through the type registry, so item templates can use any
 * component with the right fields. Step roots are recorded as they are made, and an exception
 * discards them all before it travels on.
 */
#include "game/levels/ChartCompiler.h"

#include <functional>
#include <map>

#include "game/run/Obstacle.h"
#include "platform/scene/DataFiles.h"

namespace levels {
namespace {

// Field values the compiler writes through reflection; errors name the chart's line.
class ValueContext : public kv::ReadContext {
public:
    explicit ValueContext(std::string file) : file_(std::move(file)) {}
    const std::string& file() const override { return file_; }
    // Runs the fixup at once, since no later pass would do it. The values written here are plain
    // numbers, so `resolve` has no object to offer.
    void defer(std::function<void()> fixup) override { fixup(); }
    kv::Object* resolve(const std::string&) override { return nullptr; }

private:
    std::string file_;
};

// Visits a parent before its children, which is why `withFields` prefers the root.
void forTree(kv::GameObject& root, const std::function<void(kv::GameObject&)>& fn) {
    fn(root);
    for (auto* child : root.transform().children()) forTree(child->gameObject(), fn);
}

// The first component in the tree (the root first) whose type has every one of `fields`.
kv::Component* withFields(kv::GameObject& root, std::initializer_list<const char*> fields) {
    kv::Component* found = nullptr;
    forTree(root, [&](kv::GameObject& o) {
        for (auto& c : o.components()) {
            // Leaves only this visit; the walk goes on through the other objects, but the first
            // match stands.
            if (found) return;
            // typeid of the dereferenced pointer gives the component's actual class. An
            // unregistered one has no info, and `all` then starts false, which keeps the loop from
            // touching the null pointer.
            const kv::TypeInfo* info = kv::TypeRegistry::instance().find(typeid(*c));
            bool all = info != nullptr;
            for (const char* f : fields) all = all && info->field(f);
            if (all) found = c.get();
        }
    });
    return found;
}

// The component must come from `withFields` with this field in its list, because neither lookup is
// checked here.
void setField(kv::Component& c, const char* field, const kv::Json& value, kv::ReadContext& ctx) {
    const kv::TypeInfo* info = kv::TypeRegistry::instance().find(typeid(c));
    info->field(field)->read(&c, value, ctx, std::string("/") + field);
}

// Left of the line is negative x.
float sign(Side s) { return s == Side::Left ? -1.0f : 1.0f; }

class Compiler {
public:
    Compiler(const Chart& chart, kv::Engine& engine, kv::SceneManager& scenes, bool practice)
        : chart_(chart), engine_(engine), scenes_(scenes), practice_(practice) {}

    ObstacleList run() {
        ObstacleList out;
        try {
            for (size_t i = 0; i < chart_.steps.size(); ++i) out.push_back(step(chart_.steps[i], static_cast<int>(i)));
        } catch (...) {
            // Covers the step that failed as well, since its root is recorded before its items are
            // added.
            for (auto* r : made_) engine_.discard(*r);
            throw;
        }
        return out;
    }

private:
    std::string at(int line) const { return chart_.file + ":" + std::to_string(line); }

    // A chart names the same few templates for every step: each is looked up once.
    kv::Template library(const std::string& path, int line, const char* what) {
        // Keyed by path alone, so an error in loading names the first step that uses the template.
        if (auto it = library_.find(path); it != library_.end()) return it->second;
        return library_[path] = scenes_.loadTemplate(path, at(line) + ": the " + std::string(what) + " template");
    }

    kv::GameObject& child(const kv::Template& t, kv::GameObject& parent, kv::Vec3 at) {
        kv::GameObject& o = engine_.cloneDormant(*t.root, true);
        o.transform().setParent(&parent.transform(), false);
        // Set after the parent, so the position counts from the step's root.
        o.transform().setLocalPosition(at);
        return o;
    }

    kv::Template step(const ChartStep& s, int index) {
        kv::Template rootTemplate = library(chart_.stepTemplate, s.line, "step");
        // Checked before the clone, so a wrong template fails with no object made for this step.
        if (!rootTemplate.root->getComponent<Obstacle>())
            throw kv::DataError(at(s.line) + ": expected a step template with the Obstacle component on its root, " +
                                chart_.stepTemplate + " has none");
        kv::GameObject& root = engine_.cloneDormant(*rootTemplate.root, true);
        // Recorded right after the clone: the item code below can throw, and `run` must then find
        // this root.
        made_.push_back(&root);
        root.setName("Step " + s.label);
        root.setTag("Obstacle");
        const float unit = chart_.unit();
        ValueContext ctx(at(s.line));

        for (const ChartBlock& b : s.blocks) {
            kv::Template t = library(b.templatePath, s.line, "block");
            float width = b.to - b.from;
            // A block is placed by its centre. The range 0.1..0.8 has width 0.7 and centre 0.1 +
            // 0.35 = 0.45, or -0.45 on the left; offset 0.5 at a unit of 5 with length 1 gives 2.5
            // + 0.5 = 3.
            kv::GameObject& block = child(t, root, {sign(b.side) * (b.from + width / 2), b.offset * unit + b.length / 2, 0});
            block.transform().setLocalScale({width, b.length, 1});
            forTree(block, [&](kv::GameObject& o) { o.setTag(b.tag); });
        }
        for (const ChartCrystal& c : s.crystals) {
            kv::Template t = library(chart_.crystalTemplate, s.line, "crystal");
            // The chart gives a crystal's centre, so no half size is added as for blocks.
            kv::GameObject& crystal = child(t, root, {sign(c.side) * c.distance, c.offset * unit, 0});
            kv::Component* holder = withFields(crystal, {"index"});
            if (!holder)
                throw kv::DataError(at(s.line) + ": expected a crystal template with an `index` field, " +
                                    chart_.crystalTemplate + " has none");
            setField(*holder, "index", c.index, ctx);
        }
        if (s.finish) child(library(chart_.finishTemplate, s.line, "finish"), root, {0, *s.finish * unit, 0});
        if (s.checkpoint && practice_) {
            kv::GameObject& mark = child(library(chart_.checkpointTemplate, s.line, "checkpoint"), root,
                                         {0, *s.checkpoint * unit, 0});
            kv::Component* holder = withFields(mark, {"index", "TimeProgress"});
            if (!holder)
                throw kv::DataError(at(s.line) + ": expected a checkpoint template with the fields `index` and "
                                    "`TimeProgress`, " + chart_.checkpointTemplate + " has none");
            setField(*holder, "index", index, ctx);
            // Seconds from the chart's start: step index 4 with offset 0.5 and a wait of 0.5 gives
            // 4.5 * 0.5 = 2.25. The index counts from 0 and is not the bar.beat label.
            setField(*holder, "TimeProgress", (static_cast<float>(index) + *s.checkpoint) * chart_.wait, ctx);
        }
        if (s.glitch && practice_) child(library(chart_.glitchTemplate, s.line, "glitch"), root, {0, *s.glitch * unit, 0});
        return kv::Template{at(s.line), kv::Ref<kv::GameObject>(root)};
    }

    const Chart& chart_;
    kv::Engine& engine_;
    kv::SceneManager& scenes_;
    bool practice_;
    std::vector<kv::GameObject*> made_;
    std::map<std::string, kv::Template> library_;
};

}  // namespace

ObstacleList compileChart(const Chart& chart, kv::Engine& engine, kv::SceneManager& scenes, bool practice) {
    ObstacleList list = Compiler(chart, engine, scenes, practice).run();
    // Kept so that the list can be written back as a reference to its chart instead of as
    // templates.
    list.chart = chart.file;
    list.practice = practice;
    return list;
}

ChartLibrary& ChartLibrary::of(kv::Engine& engine) {
    if (auto* lib = engine.service<ChartLibrary>()) return *lib;
    auto* scenes = engine.service<kv::SceneManager>();
    if (!scenes) throw kv::DataError("levels: a chart needs the scene manager, and none is running");
    return engine.addService(std::make_unique<ChartLibrary>(*scenes));
}

const ObstacleList& ChartLibrary::load(kv::Engine& engine, const std::string& path, bool practice,
                                       const std::string& where) {
    // The practice flag is part of the key because the same chart compiles to different trees with
    // and without it.
    auto key = std::make_pair(path, practice);
    // A hit returns before the file is read, so edits to a chart don't show while this library
    // lives.
    if (auto it = charts_.find(key); it != charts_.end()) return it->second;
    std::string text = kv::readDataFile(scenes_.dataDir(), path, where);
    Chart chart = parseChart(text, path);
    // The right side is evaluated first, so a failed compile leaves no empty entry to be served
    // next time.
    return charts_[key] = compileChart(chart, engine, scenes_, practice);
}

}  // namespace levels
