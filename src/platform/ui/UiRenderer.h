#pragma once
// Draws the UI over the cameras: every graphic of the event system's draw list, back to front, as
// images (plain, shape or image file; whole or filled) and texts.
#include "platform/core/Engine.h"
#include "platform/render/Graphics.h"

namespace kv {

class UiRenderer : public Service, public Overlay {
public:
    UiRenderer(Engine& engine, Graphics& graphics);
    ~UiRenderer() override;
    void drawOverlay(Graphics& graphics) override;

private:
    Engine& engine_;
    Graphics& graphics_;
};

}  // namespace kv
