#pragma once
// The pixel look as an image effect on a camera: the frame is copied down to a reduced size (the
// screen ÷ `pixelize`, or `fixedWidth` × `fixedHeight`) through a pooled render target with
// nearest-pixel filtering, and back up to the screen. Disables itself before its first frame when
// the renderer has no render targets. A `pixelize` below 1 is reported once and counts as 1.
#include "platform/core/Reflection.h"
#include "platform/render/CameraEffect.h"
#include "platform/render/ImageEffect.h"

class SimplePixelizer : public kv::CameraEffect {
public:
    bool colorBlending = false;
    int pixelize = 8;
    bool useFixedResolution = false;
    int fixedHeight = 640;
    int fixedWidth = 480;

    static void reflect(kv::TypeBuilder<SimplePixelizer>& t) {
        t.field("colorBlending", &SimplePixelizer::colorBlending)
            .field("pixelize", &SimplePixelizer::pixelize)
            .field("useFixedResolution", &SimplePixelizer::useFixedResolution)
            .field("fixedHeight", &SimplePixelizer::fixedHeight)
            .field("fixedWidth", &SimplePixelizer::fixedWidth);
    }

    void start() override;
    void render(kv::RenderDevice& device, kv::RenderTargetPool& pool, kv::Texture& source,
                kv::Texture* destination) override;

    // The size the frame is reduced to for a source of `source` pixels.
    kv::PixelSize reducedSize(kv::PixelSize source) const;

private:
    kv::PixelateEffect effect() const;
};
