// The JSON loaders of data/: each input is tried as a scene, as a template and as an animation
// controller. Every outcome must be a load or a DataError, and the game goes on.
#include "FuzzSession.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Errors.h"
#include "platform/scene/DataFiles.h"
#include "platform/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::Session& s = kvfuzz::session();
    std::string text = kvfuzz::text(data, size);
    try {
        s.scenes().loadSceneText(text, "scenes/fuzz.json");
    } catch (const kv::DataError&) {
    }
    try {
        kv::Json json = kv::parseJson(text, "fuzz.json");
        try {
            kv::SceneLoader loader(s.engine(), [&](const std::string& p, const std::string& w) {
                return s.scenes().loadTemplate(p, w);
            });
            s.engine().discard(loader.buildTemplate(json, "templates/fuzz.json"));
        } catch (const kv::DataError&) {
        }
        try {
            kv::parseController(json, "anim/fuzz.json");
        } catch (const kv::DataError&) {
        }
    } catch (const kv::DataError&) {
    }
    return 0;
}
