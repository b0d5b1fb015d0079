/*
 * Paints the event system's draw list over the rendered scene, then the focus ring on top. The
 * constructor registers the object as an overlay with Graphics, which calls drawOverlay(); each
 * item is flipped to device coordinates and drawn as an image or a text.
 */
#include "platform/ui/UiRenderer.h"

#include <algorithm>

#include "platform/render/Sprite.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kv {

UiRenderer::UiRenderer(Engine& engine, Graphics& graphics) : engine_(engine), graphics_(graphics) {
    graphics_.addOverlay(this);
}

// Graphics was given a raw pointer to this object, so it must be withdrawn before the object goes
// away.
UiRenderer::~UiRenderer() { graphics_.removeOverlay(this); }

void UiRenderer::drawOverlay(Graphics& g) {
    auto* events = engine_.service<EventSystem>();
    if (!events) return;
    RenderDevice& device = g.device();
    // Needed for the flip below: on a 1080-pixel target, an item at y 100 with height 50 starts at
    // 930.
    float screenH = static_cast<float>(device.targetSize().h);
    for (const UiDrawItem& item : events->drawList()) {
        // UI rectangles have y up from the bottom edge; the device's pixels have y down.
        Rect local{item.rect.x, screenH - (item.rect.y + item.rect.h), item.rect.w, item.rect.h};
        if (!(item.scale.x > 0 && item.scale.y > 0)) continue;  // scaled to nothing: nothing shows
        Color color = item.graphic->color();
        if (const Image* img = item.image) {
            Sprite sprite{img->sprite()};
            auto shape = sprite.empty() ? std::optional<Shape>(Shape::Rectangle) : sprite.shape();
            // An image file is requested only when the sprite is no built-in shape; an empty
            // sprite counts as a rectangle.
            std::shared_ptr<Texture> tex = shape ? nullptr : g.image(sprite.name);
            if (img->type() == ImageType::Filled) {
                Fill fill{img->fillMethod(), img->fillStart(), img->fillAmount(), img->fillClockwise()};
                device.drawFilledImage(tex.get(), local, {}, color, fill);
            } else if (shape) {
                float radius = std::min(local.w, local.h) * 0.25f;
                device.fillShape(*shape, local, {}, color, radius);
            } else if (tex) {
                device.drawImage(*tex, local, {}, color);
            }
        } else if (const Text* text = item.text) {
            // TextAnchor runs row by row, three per row, so MiddleRight (5) splits into column 2
            // and row 1. Reordering that enum, HAlign or VAlign breaks this.
            int anchor = static_cast<int>(text->alignment());
            TextStyle style;
            // Adding 0.5 rounds to the nearest pixel: size 15 at scale 1.5 becomes 23.
            style.size = std::clamp(static_cast<int>(text->fontSize() * item.scale.y + 0.5f), 1, 512);
            style.color = color;
            style.horizontal = static_cast<HAlign>(anchor % 3);
            style.vertical = static_cast<VAlign>(anchor / 3);
            style.wrap = true;
            g.text().draw(text->text(), local, style);
        }
    }
    // The keyboard focus: a ring just outside the focused control.
    if (auto r = events->focusRect()) {
        float t = std::max(3.0f, screenH / 320.0f);
        // Starts 1.5 t outside the control, so strips t thick leave a gap of half t.
        Rect o{r->x - 1.5f * t, screenH - (r->y + r->h) - 1.5f * t, r->w + 3 * t, r->h + 3 * t};
        Color ring{1.0f, 0.85f, 0.35f, 1.0f};
        device.fillShape(Shape::Rectangle, {o.x, o.y, o.w, t}, {}, ring, 0);
        device.fillShape(Shape::Rectangle, {o.x, o.y + o.h - t, o.w, t}, {}, ring, 0);
        device.fillShape(Shape::Rectangle, {o.x, o.y, t, o.h}, {}, ring, 0);
        device.fillShape(Shape::Rectangle, {o.x + o.w - t, o.y, t, o.h}, {}, ring, 0);
    }
}

}  // namespace kv
