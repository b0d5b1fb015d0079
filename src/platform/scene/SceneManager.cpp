/*
 * Reads the build list, replaces the running scene and caches templates. A list entry leads
 * through file reading and JSON parsing to a SceneLoader, which builds the object tree; the engine
 * then swaps it in. Loaders call back into loadTemplate for the templates a scene or another
 * template names, so loads can nest, and the cache and the stack of loads in progress are shared
 * between them. The build list has to be loaded before a scene can be loaded by index.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/DataFiles.h"
#include "platform/scene/SceneLoader.h"

namespace kv {

SceneManager::SceneManager(Engine& engine, std::filesystem::path dataDir)
    : engine_(engine), dataDir_(std::move(dataDir)) {}

namespace {

// Whatever a loader throws becomes a DataError naming the file, so no load ends the game.
template <typename F>
auto asDataError(const std::string& file, F&& load) {
    try {
        return load();
    } catch (const DataError&) {
        // Passed on as it is; only other exceptions still need the file name put in front.
        throw;
    } catch (const std::exception& e) {
        throw DataError(file + ": /: expected data that can be loaded (" + e.what() + ")");
    }
}

}  // namespace

void SceneManager::loadBuildList(const std::string& file) {
    asDataError(file, [&] { readBuildList(file); });
}

void SceneManager::readBuildList(const std::string& file) {
    // The list is parsed in full before the assignment, so a throw leaves the former list in
    // place.
    scenes_ = parseBuildList(readDataFile(dataDir_, file, file), file, dataDir_);
}

std::vector<std::string> parseBuildList(const std::string& text, const std::string& file,
                                        const std::filesystem::path& dataDir) {
    auto j = parseJson(text, file);
    // Text that is not a JSON object gives the same end() as a missing key, so one check reports
    // both.
    auto it = j.is_object() ? j.find("scenes") : j.end();
    if (it == j.end() || !it->is_array()) throw DataError(file + ": /scenes: expected a list of scene paths");
    std::vector<std::string> scenes;
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& s = (*it)[i];
        std::string where = file + ": /scenes/" + std::to_string(i);
        if (s.is_null()) {  // an index kept free for a scene still to come
            // The empty string keeps later indices in step: ["a.json", null, "b.json"] leaves
            // "b.json" at index 2.
            scenes.emplace_back();
            continue;
        }
        if (!s.is_string()) throw DataError(where + ": expected a scene path or null, got " + describeJson(s));
        dataPath(dataDir, s.get<std::string>(), where);  // refuses paths that leave data/
        scenes.push_back(s.get<std::string>());
    }
    return scenes;
}

void SceneManager::loadScene(int buildIndex) {
    // The index is checked when the request runs, against the list as it stands then. Failures are
    // caught inside the request, since the caller of loadScene has moved on by that time.
    engine_.requestLoad([this, buildIndex] {
        try {
            loadSceneNow(buildIndex);
        } catch (const std::exception& e) {
            Log::error(std::string("scene: ") + e.what());
        }
    });
}

void SceneManager::loadSceneNow(int buildIndex) {
    // Checked before scenePath, whose at() would throw std::out_of_range without naming the build
    // list. With 3 scenes, 0 to 2 pass.
    if (buildIndex < 0 || buildIndex >= sceneCount())
        throw DataError("build.json: /scenes: expected a scene at build index " + std::to_string(buildIndex) +
                        ", the list has " + std::to_string(sceneCount()));
    const std::string& file = scenePath(buildIndex);
    std::string where = "build.json: /scenes/" + std::to_string(buildIndex);
    if (file.empty()) throw DataError(where + ": expected a scene at build index " + std::to_string(buildIndex) + ", the list keeps it free (null)");
    asDataError(file, [&] {
        // The reader is given the list entry as the referrer, the parser the scene file itself.
        auto json = parseJson(readDataFile(dataDir_, file, where), file);
        // The scene's name is its file name without folder and extension: "scenes/a.json" becomes
        // "a".
        replaceScene(json, file, std::filesystem::path(file).stem().string(), buildIndex);
    });
}

void SceneManager::loadSceneText(const std::string& json, const std::string& name, int buildIndex) {
    // No file is involved, so the name also stands in for the file in error messages.
    asDataError(name, [&] { replaceScene(parseJson(json, name), name, name, buildIndex); });
}

void SceneManager::replaceScene(const nlohmann::json& scene, const std::string& file, const std::string& name, int index) {
    SceneLoader loader(engine_, [this](const std::string& p, const std::string& w) { return loadTemplate(p, w); });
    // Built aside first, so a scene that fails leaves the current one as it was.
    auto roots = loader.buildScene(scene, file);
    // From here on the old scene is gone. Index and name change before the new roots are woken,
    // and all roots are promoted before the first one wakes.
    engine_.unloadScene();
    activeIndex_ = index;
    activeName_ = name;
    for (auto* r : roots) engine_.promote(*r);
    for (auto* r : roots) engine_.wake(*r);
    engine_.trace().emit("scene", {{"index", index}, {"name", name}});
}

Template SceneManager::loadTemplate(const std::string& path, const std::string& where) {
    // An entry whose prototype has been destroyed does not count as cached; the template is loaded
    // again and overwrites it.
    if (auto it = templates_.find(path); it != templates_.end() && it->second.root) return it->second;
    // The cache cannot catch a cycle, because a template enters it only once built. If a.json
    // holds b.json and b.json holds a.json, the stack is [a.json, b.json] when a.json is asked for
    // again, and this throws instead of recursing without end.
    if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), path) != loadingTemplates_.end())
        throw DataError(where + ": expected a template that does not contain itself, \"" + path + "\" does");
    auto json = parseJson(readDataFile(dataDir_, path, where), path);
    // Pushed only after reading and parsing, so a failure there leaves nothing to pop. Nested
    // loads remove their own entries, so this path is at the back again when the build returns.
    loadingTemplates_.push_back(path);
    SceneLoader loader(engine_, [this](const std::string& p, const std::string& w) { return loadTemplate(p, w); });
    try {
        GameObject& root = loader.buildTemplate(json, path);
        loadingTemplates_.pop_back();
        Template t{path, Ref<GameObject>(root)};
        templates_[path] = t;
        return t;
    } catch (...) {
        loadingTemplates_.pop_back();
        throw;
    }
}

void FieldTraits<Template>::read(const Json& j, Template& out, ReadContext& ctx, const std::string& p) {
    if (j.is_null()) {
        out = {};
        return;
    }
    // The code after this check and the next one counts on ctx.fail not returning.
    if (!j.is_string()) ctx.fail(p, "a template path, got " + describeJson(j));
    auto* scenes = Engine::current().service<SceneManager>();
    if (!scenes) ctx.fail(p, "a template, but no scene manager is running");
    out = scenes->loadTemplate(j.get<std::string>(), ctx.file() + ": " + p);
}

}  // namespace kv
