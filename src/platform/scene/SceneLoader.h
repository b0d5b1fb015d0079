#pragma once
// Builds object trees from scene and template JSON. Objects are built as prototypes (dormant, out of
// the scene); handles are resolved once every object of the file exists. A failure throws DataError
// and leaves nothing behind.
//
// An object:   {"name", "tag", "active", "position", "rotation", "scale", "surviveLoads",
//               "components": [{"type": "T", "enabled": true, <field>: <value>...}], "children": [...]}
// or one made from a template: {"template": "templates/x.json", <name/tag/active/transform keys>,
//               "set": {"<path below the template root, \"\" for the root>": {"active": false,
//                       "<ComponentType>": {<field>: <value>}, "children": [...]}}, "children": [...]}
// ("children" inside "set" adds objects below that inner object of the template.)
// A scene file: {"objects": [...]}. A template file: one object.
// References are paths from the file's top-level objects ("Canvas/GameOver/Retry"), with an optional
// ":ComponentType".
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/Template.h"

namespace kv {

class SceneLoader {
public:
    using TemplateSource = std::function<Template(const std::string& path, const std::string& where)>;
    SceneLoader(Engine& engine, TemplateSource templates) : engine_(engine), templates_(std::move(templates)) {}

    std::vector<GameObject*> buildScene(const Json& scene, const std::string& file);
    GameObject& buildTemplate(const Json& object, const std::string& file);

private:
    std::vector<GameObject*> build(const Json& list, const std::string& file, const std::string& pointer);
    Engine& engine_;
    TemplateSource templates_;
};

}  // namespace kv
