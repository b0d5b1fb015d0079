/*
 * Turns parsed JSON into trees of dormant game objects. Each build creates one FileContext, which
 * holds the finished roots and the postponed work, and one Builder, which walks the JSON
 * recursively and records what it creates. Field readers may defer work through the context; it
 * runs once all top-level objects are in roots, since path lookup starts there. If anything throws
 * on the way, the recorded objects are discarded and the exception goes on to the caller.
 */
#include "platform/scene/SceneLoader.h"

#include "platform/core/Log.h"

namespace kv {
namespace {

class FileContext : public ReadContext {
public:
    explicit FileContext(std::string file) : file_(std::move(file)) {}
    const std::string& file() const override { return file_; }
    // Keeps work that needs the whole tree, such as looking up an object further down the file,
    // until runFixups.
    void defer(std::function<void()> fixup) override { fixups_.push_back(std::move(fixup)); }
    // "Canvas/GameOver/Retry" picks roots named "Canvas" and searches "GameOver/Retry" below them.
    // When several roots share the name, the first one containing the rest wins; a path without a
    // slash gives the first root of that name. Names count as they stand at the time of the call,
    // and no match gives null.
    Object* resolve(const std::string& path) override {
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (auto* r : roots) {
            if (r->name() != first) continue;
            if (slash == std::string::npos) return r;
            if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    void runFixups() {
        for (size_t i = 0; i < fixups_.size(); ++i) fixups_[i]();  // fixups may add more
        fixups_.clear();
    }
    // A top-level object is added only once it is completely built, so resolve cannot find it or
    // its children before that.
    std::vector<GameObject*> roots;

private:
    std::string file_;
    std::vector<std::function<void()>> fixups_;
};

// Builds the objects of one file. Every check reports through ctx_.fail, and the code after a
// check relies on that call not returning. The p arguments carry the JSON pointer of the value
// being read, for use in messages.
class Builder {
public:
    Builder(Engine& e, SceneLoader::TemplateSource& t, FileContext& ctx) : engine_(e), templates_(t), ctx_(ctx) {}

    // Builds one object and, through recursion, its children. Keys that are absent leave the value
    // from creation or from the template untouched.
    GameObject& object(const Json& j, const std::string& p, Transform* parent) {
        if (!j.is_object()) ctx_.fail(p, "an object, got " + describeJson(j));
        // Unknown keys are refused before anything is created, so a misspelt "positon" is reported
        // at its place instead of being ignored.
        for (auto& [key, value] : j.items()) {
            static const char* known[] = {"name", "tag", "active", "position", "rotation", "scale",
                                          "surviveLoads", "components", "children", "template", "set"};
            bool ok = false;
            for (auto* k : known) ok |= key == k;
            if (!ok)
                ctx_.fail(pointerAppend(p, key), "one of name, tag, active, position, rotation, scale, surviveLoads, "
                                                 "components, children, template, set");
        }
        GameObject* o;
        auto tpl = j.find("template");
        if (tpl != j.end()) {
            if (!tpl->is_string()) ctx_.fail(p + "/template", "a template path, got " + describeJson(*tpl));
            if (j.contains("components")) ctx_.fail(p + "/components", "no components beside a template (use \"set\")");
            // The template is fetched before this object exists, so a failure there leaves nothing
            // of this object to discard. t stays in scope until its root has been cloned.
            Template t = templates_(tpl->get<std::string>(), ctx_.file() + ": " + p + "/template");
            o = &engine_.cloneDormant(*t.root, true);
        } else {
            o = &engine_.createDormant("GameObject", true);
        }
        // Recorded before the remaining keys are read, because any of them may fail and the object
        // must then be found for discarding.
        created_.push_back(o);
        if (parent) o->transform().setParent(parent, false);
        if (auto it = j.find("name"); it != j.end()) o->setName(str(*it, p + "/name"));
        if (auto it = j.find("tag"); it != j.end()) o->setTag(str(*it, p + "/tag"));
        if (auto it = j.find("active"); it != j.end()) o->setActive(boolean(*it, p + "/active"));
        // false is checked for its type but has no effect; it does not revoke an earlier call.
        if (auto it = j.find("surviveLoads"); it != j.end() && boolean(*it, p + "/surviveLoads"))
            engine_.dontDestroyOnLoad(*o);
        transform(j, p, o->transform());
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) ctx_.fail(p + "/components", "a list of components, got " + describeJson(*it));
            for (size_t i = 0; i < it->size(); ++i) component((*it)[i], p + "/components/" + std::to_string(i), *o);
        }
        // Runs after "components" and before "children": the paths in "set" can reach the object's
        // own components and a template's inner objects, but not the objects listed under
        // "children".
        if (auto it = j.find("set"); it != j.end()) overrides(*it, p + "/set", *o);
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) ctx_.fail(p + "/children", "a list of objects, got " + describeJson(*it));
            for (size_t i = 0; i < it->size(); ++i) object((*it)[i], p + "/children/" + std::to_string(i), &o->transform());
        }
        return *o;
    }

    // In order of creation, with children included but not the inner objects of cloned templates,
    // which belong to their clone. Public because the callers of object() need it to discard after
    // a failure.
    std::vector<GameObject*> created_;

private:
    std::string str(const Json& j, const std::string& p) {
        if (!j.is_string()) ctx_.fail(p, "a string, got " + describeJson(j));
        return j.get<std::string>();
    }
    bool boolean(const Json& j, const std::string& p) {
        if (!j.is_boolean()) ctx_.fail(p, "a bool, got " + describeJson(j));
        return j.get<bool>();
    }

    // Writes local values, so they are relative to the parent set earlier. Each key is
    // independent: a template instance giving only "position" keeps the template's rotation and
    // scale.
    void transform(const Json& j, const std::string& p, Transform& t) {
        if (auto it = j.find("position"); it != j.end()) {
            Vec3 v;
            FieldTraits<Vec3>::read(*it, v, ctx_, p + "/position");
            t.setLocalPosition(v);
        }
        if (auto it = j.find("rotation"); it != j.end()) {
            Vec3 v;
            // A plain number suits 2D scenes: 45 becomes the Euler angles (0, 0, 45).
            if (it->is_number()) FieldTraits<float>::read(*it, v.z, ctx_, p + "/rotation");  // degrees about z
            else FieldTraits<Vec3>::read(*it, v, ctx_, p + "/rotation");
            t.setLocalEulerAngles(v);
        }
        if (auto it = j.find("scale"); it != j.end()) {
            Vec3 v{1, 1, 1};
            FieldTraits<Vec3>::read(*it, v, ctx_, p + "/scale");
            // [2, 3] gives (2, 3, 1), also when the template's own z scale was different.
            if (it->size() == 2) v.z = 1;  // [x, y] keeps z at 1
            t.setLocalScale(v);
        }
    }

    void component(const Json& j, const std::string& p, GameObject& o) {
        if (!j.is_object()) ctx_.fail(p, "a component object, got " + describeJson(j));
        auto type = j.find("type");
        if (type == j.end() || !type->is_string()) ctx_.fail(p + "/type", "a component type name");
        const TypeInfo* info = TypeRegistry::instance().find(type->get<std::string>());
        // Transform is refused because every object already has one; position, rotation and scale
        // are set by the object's own keys. A type registered without a create function cannot be
        // made from JSON either.
        if (!info || !info->create || info->name == "Transform")
            ctx_.fail(p + "/type", "a registered component type, got " + type->dump());
        Component& c = o.attach(info->create());
        if (auto it = j.find("enabled"); it != j.end()) c.setEnabled(boolean(*it, p + "/enabled"));
        // The last argument names the keys already dealt with here, which are not fields of the
        // component.
        info->readFields(&c, j, ctx_, p, {"type", "enabled"});
    }

    // Applies "set": the outer keys are paths below root, with the empty path meaning root itself,
    // and the inner keys are component types or one of four reserved words. The reserved words are
    // tested first, so a component type called "name" or "tag" could not be addressed here.
    void overrides(const Json& j, const std::string& p, GameObject& root) {
        if (!j.is_object()) ctx_.fail(p, "an object of paths, got " + describeJson(j));
        for (auto& [path, sets] : j.items()) {
            std::string pp = pointerAppend(p, path);
            Transform* t = path.empty() ? &root.transform() : root.transform().find(path);
            if (!t) ctx_.fail(pp, "a path below the template's root, \"" + path + "\" is not one");
            if (!sets.is_object()) ctx_.fail(pp, "an object of component overrides, got " + describeJson(sets));
            GameObject& target = t->gameObject();
            for (auto& [typeName, fields] : sets.items()) {
                std::string cp = pointerAppend(pp, typeName);
                if (typeName == "active") {
                    target.setActive(boolean(fields, cp));
                    continue;
                }
                if (typeName == "name") {
                    target.setName(str(fields, cp));
                    continue;
                }
                if (typeName == "tag") {
                    target.setTag(str(fields, cp));
                    continue;
                }
                if (typeName == "children") {  // more objects below a template's inner object
                    if (!fields.is_array()) ctx_.fail(cp, "a list of objects, got " + describeJson(fields));
                    // Goes through object(), so added objects follow the same rules, may use
                    // templates themselves and are recorded in created_.
                    for (size_t i = 0; i < fields.size(); ++i) object(fields[i], cp + "/" + std::to_string(i), &target.transform());
                    continue;
                }
                Component* c = target.getComponent(typeName);
                if (!c) ctx_.fail(cp, "a component of \"" + (path.empty() ? target.name() : path) + "\", it has no " + typeName);
                if (!fields.is_object()) ctx_.fail(cp, "an object of fields, got " + describeJson(fields));
                // Looked up by the component's dynamic type, so the fields read are those of the
                // actual class whatever name found it.
                const TypeInfo* info = TypeRegistry::instance().find(typeid(*c));
                if (auto it = fields.find("enabled"); it != fields.end()) c->setEnabled(boolean(*it, cp + "/enabled"));
                info->readFields(c, fields, ctx_, cp, {"enabled"});
            }
        }
    }

    Engine& engine_;
    SceneLoader::TemplateSource& templates_;
    FileContext& ctx_;
};

// Drops every root built so far (their children go with them).
void discardAll(Engine& engine, const std::vector<GameObject*>& created) {
    // Roots are picked before any is dropped: dropping one frees the children listed after it.
    std::vector<GameObject*> roots;
    // An object with a parent goes when its root is dropped; discarding it separately would touch
    // it twice.
    for (auto* o : created)
        if (!o->transform().parent()) roots.push_back(o);
    for (auto* r : roots) engine.discard(*r);
}

}  // namespace

// pointer is the place of list in the file: with "/objects", the second entry reports its errors
// below "/objects/1". The roots come back in list order.
std::vector<GameObject*> SceneLoader::build(const Json& list, const std::string& file, const std::string& pointer) {
    FileContext ctx(file);
    Builder b(engine_, templates_, ctx);
    try {
        if (!list.is_array()) ctx.fail(pointer, "a list of objects, got " + describeJson(list));
        for (size_t i = 0; i < list.size(); ++i)
            ctx.roots.push_back(&b.object(list[i], pointer + "/" + std::to_string(i), nullptr));
        // Must follow the loop: an object may refer to a root that comes later in the list. It
        // stays inside the try, since a reference that fails here also has to undo the whole
        // build.
        ctx.runFixups();
    } catch (...) {
        discardAll(engine_, b.created_);
        throw;
    }
    return ctx.roots;
}

// Unknown keys are reported before a missing "objects", so {"object": []} names the wrong key,
// while {} reports the missing list.
std::vector<GameObject*> SceneLoader::buildScene(const Json& scene, const std::string& file) {
    if (!scene.is_object()) throw DataError(file + ": /: expected a scene object {\"objects\": [...]}");
    for (auto& [key, value] : scene.items())
        if (key != "objects") throw DataError(file + ": " + pointerAppend("", key) + ": expected only \"objects\"");
    auto it = scene.find("objects");
    if (it == scene.end()) throw DataError(file + ": /objects: expected a list of objects, it is missing");
    return build(*it, file, "/objects");
}

// The single object is the whole document, so its pointer is empty and errors read like
// "/components/0/type". It is also the only root, so references inside a template must start with
// that object's name and cannot reach the scene using it.
GameObject& SceneLoader::buildTemplate(const Json& object, const std::string& file) {
    FileContext ctx(file);
    Builder b(engine_, templates_, ctx);
    try {
        ctx.roots.push_back(&b.object(object, "", nullptr));
        ctx.runFixups();
    } catch (...) {
        discardAll(engine_, b.created_);
        throw;
    }
    return *ctx.roots.front();
}

}  // namespace kv
