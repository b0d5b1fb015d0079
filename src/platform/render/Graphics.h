#pragma once
// The drawing service: at the render step each enabled camera (in depth order) clears to its
// background and draws the sprite and mesh renderers of active objects, its image effects run, then
// the overlays (the UI canvas) draw on top. A window draws every frame; headless runs draw only the
// frames a screenshot is asked for, into an offscreen renderer.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderTargetPool.h"
#include "platform/render/TextRenderer.h"

namespace kv {

class Graphics;
class Camera;

// Something drawn over every camera, in pixels of the screen (the UI canvas).
class Overlay {
public:
    virtual ~Overlay() = default;
    virtual void drawOverlay(Graphics& graphics) = 0;
};

class Graphics : public Service {
public:
    Graphics(Engine& engine, std::unique_ptr<RenderDevice> device, std::filesystem::path dataDir);
    ~Graphics() override;

    RenderDevice& device() { return *device_; }
    TextRenderer& text() { return *text_; }
    RenderTargetPool& pool() { return *pool_; }
    PixelSize screen() const { return device_->outputSize(); }

    void setDrawEveryFrame(bool on) { everyFrame_ = on; }
    // Writes a PNG of frame `frame` (headless).
    void requestScreenshot(std::string path, long long frame);
    // Whether a frame from now on will be drawn: every frame in a window, headless only while a
    // screenshot is still to come.
    bool drawsAhead() const { return everyFrame_ || !screenshots_.empty(); }
    // An image sprite under data/, loaded once; null (logged once) when it cannot be.
    std::shared_ptr<Texture> image(const std::string& name);
    void addOverlay(Overlay* overlay) { overlays_.push_back(overlay); }
    void removeOverlay(Overlay* overlay) { std::erase(overlays_, overlay); }

    void render() override;
    // Draws the whole frame into the current target now.
    void drawFrame();

private:
    void drawCamera(Camera& camera);

    Engine& engine_;
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<RenderTargetPool> pool_;
    std::filesystem::path dataDir_;
    std::map<std::string, std::shared_ptr<Texture>> images_;
    std::vector<Overlay*> overlays_;
    std::vector<std::pair<long long, std::string>> screenshots_;
    bool everyFrame_ = false;
};

void registerRenderTypes();

}  // namespace kv
