#pragma once
// A pool of temporary render targets. get() lends a target of an exact size, reusing an idle one
// when it can; release() gives it back in the same frame. Targets idle for more than `keepFrames`
// calls of endFrame() are freed, so a size used once does not hold memory for good.
// The pool owns every target; a lent target's contents start undefined. Needs a RenderDevice that
// outlives it.
#include <memory>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace kv {

class RenderTargetPool {
public:
    explicit RenderTargetPool(RenderDevice& device, int keepFrames = 2);

    // Null (logged) for a size the device cannot make.
    Texture* get(int w, int h, ScaleMode mode);
    // A target this pool did not lend, or lent and already released, is logged and ignored.
    void release(Texture* target);
    void endFrame();

    int lentCount() const;
    int idleCount() const;

private:
    struct Entry {
        std::unique_ptr<Texture> target;
        bool lent = false;
        int idleFrames = 0;
    };
    RenderDevice& device_;
    int keepFrames_;
    std::vector<Entry> entries_;
};

}  // namespace kv
