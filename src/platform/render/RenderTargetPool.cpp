/*
 * Lends temporary render targets and keeps them for reuse. get marks an entry as lent, release
 * makes it idle again with its count at zero, and endFrame ages the idle entries and frees the old
 * ones. A lent entry neither ages nor gets freed.
 */
#include "platform/render/RenderTargetPool.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace kv {

RenderTargetPool::RenderTargetPool(RenderDevice& device, int keepFrames)
    : device_(device), keepFrames_(std::max(0, keepFrames)) {}

Texture* RenderTargetPool::get(int w, int h, ScaleMode mode) {
    for (Entry& e : entries_) {
        if (!e.lent && e.target->width() == w && e.target->height() == h) {
            e.lent = true;
            e.target->setScaleMode(mode);
            return e.target.get();
        }
    }
    auto target = device_.createTarget(w, h, mode);
    if (!target) return nullptr;
    // Growing the vector moves the owning pointers, not the textures, so pointers already lent
    // stay valid.
    entries_.push_back({std::move(target), true, 0});
    return entries_.back().target.get();
}

void RenderTargetPool::release(Texture* target) {
    for (Entry& e : entries_) {
        if (e.target.get() == target && e.lent) {
            e.lent = false;
            e.idleFrames = 0;
            return;
        }
    }
    Log::error("render: released a render target that the pool had not lent");
}

void RenderTargetPool::endFrame() {
    for (Entry& e : entries_)
        if (!e.lent) ++e.idleFrames;
    // With keepFrames_ at 2, a released target survives two calls and goes on the third.
    std::erase_if(entries_, [&](const Entry& e) { return !e.lent && e.idleFrames > keepFrames_; });
}

int RenderTargetPool::lentCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.lent; }));
}

int RenderTargetPool::idleCount() const { return static_cast<int>(entries_.size()) - lentCount(); }

}  // namespace kv
