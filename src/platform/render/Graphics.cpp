/*
 * Turns the engine's cameras, sprites and meshes into device calls once per frame.
 * Graphics::render decides whether the frame is needed, then drawFrame goes through the enabled
 * cameras by depth, wraps each one in its image effects and finally calls the overlays. drawCamera
 * builds an OrthoView from the camera and the current target, then sends each renderer to the
 * device as a shape or an image. Sprite and Material values come from JSON through the FieldTraits
 * readers, which check them at load time, so a missing image is reported there with its place in
 * the file.
 */
#include "platform/render/Graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraEffect.h"
#include "platform/render/OrthoView.h"
#include "platform/render/Renderers.h"
#include "platform/scene/DataFiles.h"
#include "platform/scene/SceneManager.h"

namespace kv {

// ------------------------------------------------------------------ sprites and materials

std::optional<Shape> Sprite::shape() const {
    // The match is exact, including case; any other name is taken as an image path by the callers.
    for (size_t i = 0; i < EnumNames<Shape>::names.size(); ++i)
        if (name == EnumNames<Shape>::names[i]) return static_cast<Shape>(i);
    return std::nullopt;
}

void FieldTraits<Sprite>::read(const Json& j, Sprite& out, ReadContext& ctx, const std::string& p) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string()) ctx.fail(p, "a sprite: a shape name or an image path, got " + describeJson(j));
    Sprite s{j.get<std::string>()};
    if (!s.shape()) {
        // Without a scene service the path is resolved against a plain "data" folder.
        auto* scenes = Engine::current().service<SceneManager>();
        std::string where = ctx.file() + ": " + p;
        auto path = dataPath(scenes ? scenes->dataDir() : std::filesystem::path("data"), s.name, where);
        std::error_code ec;
        // The error_code form does not throw, so a path that cannot be examined counts as no
        // image.
        if (!std::filesystem::is_regular_file(path, ec))
            ctx.fail(p, "a shape (Rectangle, RoundedRectangle, Circle, Triangle, Diamond) or an existing image, \"" +
                            s.name + "\" is neither");
    }
    out = s;
}

Color Material::color(const std::string& name, Color fallback) const {
    auto it = colors.find(name);
    return it == colors.end() ? fallback : it->second;
}

// Emission is added per channel and clamped: red 0.8 with glow 0.5 gives 1, not 1.3. Alpha comes
// from _Color alone, and a material without _EmissionColor adds nothing.
Color Material::drawColor() const {
    Color base = color("_Color");
    Color glow = color("_EmissionColor", {0, 0, 0, 0});
    return {clamp01(base.r + glow.r), clamp01(base.g + glow.g), clamp01(base.b + glow.b), base.a};
}

void FieldTraits<Material>::read(const Json& j, Material& out, ReadContext& ctx, const std::string& p) {
    if (!j.is_object()) ctx.fail(p, "a material: an object of colour properties, got " + describeJson(j));
    // Clearing first means the JSON replaces the whole material; colours from an earlier read do
    // not survive.
    out = {};
    for (auto& [name, value] : j.items()) {
        Color c;
        FieldTraits<Color>::read(value, c, ctx, pointerAppend(p, name));
        out.colors[name] = c;
    }
}

Json FieldTraits<Material>::write(const Material& m) {
    Json o = Json::object();
    for (auto& [name, c] : m.colors) o[name] = FieldTraits<Color>::write(c);
    return o;
}

// ------------------------------------------------------------------ cameras

float Camera::aspect() const {
    auto& in = engine().input();
    return in.screenHeight() > 0 ? static_cast<float>(in.screenWidth()) / static_cast<float>(in.screenHeight()) : 1.0f;
}

float Camera::drawSize() const {
    if (orthographic) return orthographicSize;
    float distance = std::abs(transform().position().z);
    // A zero distance would give a zero half height, and OrthoView divides by that to get pixels
    // per unit.
    if (distance == 0) distance = 10;
    return distance * std::tan(fieldOfView * 0.5f * 3.14159265f / 180.0f);
}

// An enabled camera tagged MainCamera wins at once; otherwise the first enabled one found is
// returned, whatever its depth. Null when none is enabled.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (auto* c : Engine::current().findObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        if (c->gameObject().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// ------------------------------------------------------------------ the service

Graphics::Graphics(Engine& engine, std::unique_ptr<RenderDevice> device, std::filesystem::path dataDir)
    : engine_(engine), device_(std::move(device)), dataDir_(std::move(dataDir)) {
    // Both helpers keep to the device made above, so it must exist before them and outlast them.
    text_ = std::make_unique<TextRenderer>(*device_);
    pool_ = std::make_unique<RenderTargetPool>(*device_);
}

Graphics::~Graphics() {
    images_.clear();
    pool_.reset();
    text_.reset();
}

void Graphics::requestScreenshot(std::string path, long long frame) { screenshots_.emplace_back(frame, std::move(path)); }

// Looks in the cache first, and a cached null is returned as it is, so a broken image is not tried
// again on every draw.
std::shared_ptr<Texture> Graphics::image(const std::string& name) {
    if (auto it = images_.find(name); it != images_.end()) return it->second;
    std::shared_ptr<Texture> tex;
    try {
        tex = device_->loadImage(dataPath(dataDir_, name, "sprite").string());
    } catch (const DataError& e) {
        Log::error(std::string("render: ") + e.what());
    }
    images_[name] = tex;  // a failure is remembered, so it is logged once
    return tex;
}

void Graphics::render() {
    long long frame = engine_.time().frameCount;
    bool shot = std::any_of(screenshots_.begin(), screenshots_.end(), [&](auto& s) { return s.first == frame; });
    if (!everyFrame_ && !shot) return;
    // Besides selecting the screen, this makes the device read the target size again, so its
    // off-screen test follows a resized window.
    device_->setTarget(nullptr);
    drawFrame();
    for (auto& [f, path] : screenshots_)
        if (f == frame) {
            device_->saveScreenshot(path);  // logs the file, or why it failed
        }
    // Served requests are dropped, which lets drawsAhead() turn false once no screenshot is
    // waiting.
    std::erase_if(screenshots_, [&](auto& s) { return s.first == frame; });
    // Comes after the screenshots, because the back buffer's content is not dependable once it has
    // been presented.
    device_->present();
    pool_->endFrame();
}

void Graphics::drawFrame() {
    auto cameras = engine_.findObjectsOfType<Camera>();
    std::erase_if(cameras, [](Camera* c) { return !c->enabled(); });
    // Stable, so cameras of equal depth keep the order in which they were found.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    if (cameras.empty()) device_->clear({0, 0, 0, 1});
    for (Camera* cam : cameras) {
        std::vector<ImageEffect*> effects;
        for (auto* e : cam->gameObject().getComponents<CameraEffect>())
            if (e->enabled()) effects.push_back(e);
        // With effects the camera draws into a pooled target of the same size, without them
        // straight to the current one; drawCamera asks the device for the size and works the same
        // either way.
        drawWithEffects(*device_, *pool_, effects, [&] { drawCamera(*cam); });
    }
    // Overlays come after every camera's effects, so a pixelated camera leaves them sharp.
    for (auto* o : overlays_) o->drawOverlay(*this);
}

void Graphics::drawCamera(Camera& camera) {
    if (camera.clear) device_->clear(camera.backgroundColor);
    Vec3 at = camera.transform().position();
    OrthoView view{{at.x, at.y}, camera.drawSize(), device_->targetSize()};
    std::vector<Renderer2D*> renderers;
    for (auto& o : engine_.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (auto* r = c->as<Renderer2D>(); r && r->enabled()) renderers.push_back(r);
    }
    // Renderers of equal sortingOrder keep the order of objects, then of components, so overlaps
    // do not flicker between frames.
    std::stable_sort(renderers.begin(), renderers.end(),
                     [](Renderer2D* a, Renderer2D* b) { return a->sortingOrder < b->sortingOrder; });
    for (Renderer2D* r : renderers) {
        Transform& t = r->transform();
        Vec3 p = t.drawnPosition(), s = t.lossyScale();
        Rect local = Rect::centred(r->size.x, r->size.y);
        float radius = r->cornerRadius;
        if (auto* sr = r->as<SpriteRenderer>()) {
            // A flip is a negative scale: scale 2 with flipX becomes -2, which mirrors the sprite
            // about its own centre.
            Transform2D world{{p.x, p.y}, {s.x * (sr->flipX ? -1.0f : 1.0f), s.y * (sr->flipY ? -1.0f : 1.0f)}, t.eulerAngles().z};
            Transform2D xf = view.toPixels(world);
            if (sr->sprite.empty()) continue;
            if (auto shape = sr->sprite.shape()) {
                device_->fillShape(*shape, local, xf, sr->tint, radius);
            } else if (auto tex = image(sr->sprite.name)) {
                device_->drawImage(*tex, local, xf, sr->tint);
            }
        } else if (auto* mr = r->as<MeshRenderer>()) {
            Transform2D xf = view.toPixels({{p.x, p.y}, {s.x, s.y}, t.eulerAngles().z});
            device_->fillShape(mr->shape, local, xf, mr->material.drawColor(), radius);
        }
    }
}

// CameraEffect is not registered because it is abstract; a new concrete effect needs its own line
// here.
void registerRenderTypes() {
    auto& r = TypeRegistry::instance();
    r.add<Camera>("Camera");
    r.add<SpriteRenderer>("SpriteRenderer");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<PixelateImageEffect>("PixelateImageEffect");
}

}  // namespace kv
