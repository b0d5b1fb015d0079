#pragma once
// Scene management: the build list (data/build.json: {"scenes": ["scenes/a.json", ...]}, index → file;
// null keeps an index free, and loading it is a logged error),
// loading a scene by build index at the end of the frame, the active scene's index and name, and the
// cache of templates. A scene that fails to load is logged and the current scene stays.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/Template.h"

namespace kv {

class SceneManager : public Service {
public:
    SceneManager(Engine& engine, std::filesystem::path dataDir);

    const std::filesystem::path& dataDir() const { return dataDir_; }
    // Throws DataError.
    void loadBuildList(const std::string& file = "build.json");
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    // "" for an index the list keeps free.
    const std::string& scenePath(int buildIndex) const { return scenes_.at(static_cast<size_t>(buildIndex)); }

    // At the end of this frame; a bad index or a failing scene is logged and changes nothing.
    void loadScene(int buildIndex);
    // Now, throwing DataError on failure (start-up, tests). The current scene stays if it fails.
    void loadSceneNow(int buildIndex);
    // A scene from JSON text, now (tests).
    void loadSceneText(const std::string& json, const std::string& name, int buildIndex = -1);

    int activeSceneIndex() const { return activeIndex_; }
    const std::string& activeSceneName() const { return activeName_; }

    // The template at `path` under data/, loaded once. `where` names the referrer in errors.
    Template loadTemplate(const std::string& path, const std::string& where);

private:
    void readBuildList(const std::string& file);
    void replaceScene(const nlohmann::json& scene, const std::string& file, const std::string& name, int index);

    Engine& engine_;
    std::filesystem::path dataDir_;
    std::vector<std::string> scenes_;
    std::map<std::string, Template> templates_;
    std::vector<std::string> loadingTemplates_;
    int activeIndex_ = -1;
    std::string activeName_;
};

// The scene paths of a build list's text; throws DataError naming `file` and the place.
std::vector<std::string> parseBuildList(const std::string& text, const std::string& file,
                                        const std::filesystem::path& dataDir);

}  // namespace kv
