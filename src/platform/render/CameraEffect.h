#pragma once
// A full-screen image effect on a camera: a component on the camera's object that gets the camera's
// drawn frame as `source` and writes all of `destination` (nullptr: the screen). Effects of one camera
// run in component order. PixelateImageEffect is the engine's own blocky look.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/ImageEffect.h"

namespace kv {

class CameraEffect : public Component, public ImageEffect {};

class PixelateImageEffect : public CameraEffect {
public:
    int blockSize = 8;
    static void reflect(TypeBuilder<PixelateImageEffect>& t) { t.field("blockSize", &PixelateImageEffect::blockSize); }
    void render(RenderDevice& device, RenderTargetPool& pool, Texture& source, Texture* destination) override {
        effect_.blockSize = blockSize;
        effect_.render(device, pool, source, destination);
    }

private:
    PixelateEffect effect_;
};

}  // namespace kv
