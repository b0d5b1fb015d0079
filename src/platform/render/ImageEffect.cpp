/*
 * Passes a drawn frame through a chain of image effects using pooled render targets.
 * drawWithEffects remembers the target that was current, draws the frame into a pooled one and
 * hands each effect's output to the next, the last writing to the remembered target.
 * PixelateEffect is one such link, shrinking the image and enlarging it again.
 */
#include "platform/render/ImageEffect.h"

#include <algorithm>

namespace kv {

void drawWithEffects(RenderDevice& device, RenderTargetPool& pool, std::span<ImageEffect* const> effects,
                     const std::function<void()>& drawFrame) {
    Texture* const final = device.target();
    const PixelSize size = device.targetSize();
    Texture* frame = effects.empty() || !device.supportsTargets() ? nullptr
                                                                  : pool.get(size.w, size.h, ScaleMode::Linear);
    // Also reached when the pool has no target to give: the frame is then shown without its
    // effects rather than lost.
    if (!frame) {
        drawFrame();
        return;
    }
    device.setTarget(frame);
    drawFrame();
    device.setTarget(final);
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const bool last = i + 1 == effects.size();
        Texture* next = last ? final : pool.get(size.w, size.h, ScaleMode::Linear);
        if (!last && !next) next = final;  // out of targets: this effect writes the end result
        effects[i]->render(device, pool, *frame, next);
        // An effect may leave another target set; going back to the final one also ensures that
        // the frame being released is not still drawn into.
        device.setTarget(final);
        pool.release(frame);
        // True after the last effect, and also when the pool ran out and an earlier effect wrote
        // the end result.
        if (next == final) return;
        frame = next;
    }
}

// Whole-number division: 1280 x 720 with a block of 8 gives 160 x 90, and a 5 pixel side gives 1,
// not 0.
PixelSize PixelateEffect::reducedSize(PixelSize source) const {
    if (useFixedResolution) return {std::max(1, fixedWidth), std::max(1, fixedHeight)};
    const int block = std::max(1, blockSize);
    return {std::max(1, source.w / block), std::max(1, source.h / block)};
}

void PixelateEffect::render(RenderDevice& device, RenderTargetPool& pool, Texture& source, Texture* destination) {
    const PixelSize reduced = reducedSize(source.size());
    Texture* small = pool.get(reduced.w, reduced.h, ScaleMode::Nearest);
    if (!small) {
        // Without a small target the frame is copied unchanged, as the destination must be written
        // in any case.
        device.blit(source, destination);
        return;
    }
    // The first copy samples `source`, so its scale mode decides whether a block takes one pixel
    // or a filtered mix; the second copy samples `small`.
    if (!colorBlending) source.setScaleMode(ScaleMode::Nearest);
    device.blit(source, small);
    device.blit(*small, destination);
    pool.release(small);
}

}  // namespace kv
