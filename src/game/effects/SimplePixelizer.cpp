/*
 * Copies its settings into a kv::PixelateEffect and leaves both the size calculation and the
 * drawing to it. The effect is built anew on each call, so a field changed while running counts
 * from the next call.
 */
#include "game/effects/SimplePixelizer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Graphics.h"

void SimplePixelizer::start() {
    auto* graphics = engine().service<kv::Graphics>();
    if (!graphics || !graphics->device().supportsTargets()) setEnabled(false);
    // With a fixed resolution the reduced size does not come from pixelize, so a low value is not
    // reported then.
    if (pixelize < 1 && !useFixedResolution) {
        kv::Log::error("effects: SimplePixelizer on '" + gameObject().name() + "' has pixelize " +
                       std::to_string(pixelize) + "; it must be at least 1 and counts as 1");
    }
}

kv::PixelateEffect SimplePixelizer::effect() const {
    kv::PixelateEffect e;
    e.blockSize = pixelize;  // below 1 counts as 1 there
    e.useFixedResolution = useFixedResolution;
    e.fixedWidth = fixedWidth;
    e.fixedHeight = fixedHeight;
    e.colorBlending = colorBlending;
    return e;
}

kv::PixelSize SimplePixelizer::reducedSize(kv::PixelSize source) const { return effect().reducedSize(source); }

void SimplePixelizer::render(kv::RenderDevice& device, kv::RenderTargetPool& pool, kv::Texture& source,
                             kv::Texture* destination) {
    effect().render(device, pool, source, destination);
}
