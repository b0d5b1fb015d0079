#pragma once
// Full-screen image effects. A frame is drawn into a render target, then each effect in turn reads
// the previous image and writes the next; the last one writes what was the current target before
// the frame (usually the screen). PixelateEffect is the blocky pixel look: the frame copied down to
// a reduced size, then back up with nearest-pixel scaling.
#include <functional>
#include <span>

#include "platform/render/RenderDevice.h"
#include "platform/render/RenderTargetPool.h"

namespace kv {

class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    // Called once per frame with the drawn frame as `source`. Must write all of `destination`
    // (nullptr: the screen). Targets taken from `pool` go back before it returns; `source` is the
    // caller's and may have its scale mode changed.
    virtual void render(RenderDevice& device, RenderTargetPool& pool, Texture& source, Texture* destination) = 0;
};

// Runs `drawFrame` with a pooled target of the current target's size set, then the effects. With no
// effects, or a device without render targets, `drawFrame` draws straight to the current target.
// The frame's target samples linearly unless an effect changes it.
void drawWithEffects(RenderDevice& device, RenderTargetPool& pool, std::span<ImageEffect* const> effects,
                     const std::function<void()>& drawFrame);

class PixelateEffect final : public ImageEffect {
public:
    int blockSize = 8;  // the frame's width and height are divided by it (whole numbers); below 1 counts as 1
    bool useFixedResolution = false;  // reduce to fixedWidth x fixedHeight instead
    int fixedWidth = 480;
    int fixedHeight = 640;
    bool colorBlending = false;  // false: the reduction takes one source pixel per block

    // Never below 1 x 1.
    PixelSize reducedSize(PixelSize source) const;
    void render(RenderDevice& device, RenderTargetPool& pool, Texture& source, Texture* destination) override;
};

}  // namespace kv
