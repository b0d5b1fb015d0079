/*
 * Draws shapes, images and copies through an SDL renderer. Shapes and images become triangle fans,
 * then vertices in pixels, which drawGeometry queues while the texture stays the same; a software
 * renderer gets them at once instead. Whatever changes the state that queued triangles depend on,
 * such as target, clip, texture pixels or scale mode, must flush first, or they would come out
 * with the new state. Textures hold a weak link to the device, so either may go first. The window
 * and offscreen devices differ in how they make, present and destroy the renderer.
 */
#include "platform/render/RenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/render/ImageFile.h"

namespace kv {

// The draw calls cast Color8 pointers to SDL_Color, so a change to either layout has to stop the
// build.
static_assert(sizeof(Color8) == sizeof(SDL_Color) && offsetof(Color8, a) == offsetof(SDL_Color, a),
              "vertex colours are handed to SDL as they are");

namespace {

SDL_ScaleMode toSdl(ScaleMode mode) {
    return mode == ScaleMode::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
}

// Call it right after the failing SDL call, since SDL_GetError gives the latest message.
void logSdl(const std::string& what) { Log::error("render: " + what + ": " + SDL_GetError()); }

}  // namespace

// --- Texture ---

Texture::Texture(std::weak_ptr<RenderDevice*> device, SDL_Texture* texture, int w, int h, bool target, ScaleMode mode)
    : device_(std::move(device)), texture_(texture), width_(w), height_(h), target_(target), scaleMode_(mode) {
    // Set explicitly because setScaleMode skips a mode equal to scaleMode_; the field and SDL's
    // state must agree from the start.
    SDL_SetTextureScaleMode(texture_, toSdl(mode));
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
}

Texture::~Texture() {
    // The renderer frees its textures itself when it goes first.
    if (auto device = device_.lock()) {
        // The queue holds the raw SDL pointer, so triangles using this texture are drawn before it
        // is destroyed.
        if ((*device)->batchTexture_ == texture_) (*device)->flush();
        SDL_DestroyTexture(texture_);
    }
}

void Texture::setScaleMode(ScaleMode mode) {
    if (mode == scaleMode_) return;
    // SDL applies the scale mode when the triangles are submitted; those already queued must still
    // get the old one.
    if (auto device = device_.lock(); device && (*device)->batchTexture_ == texture_) (*device)->flush();
    scaleMode_ = mode;
    SDL_SetTextureScaleMode(texture_, toSdl(mode));
}

// --- RenderDevice ---

RenderDevice::RenderDevice(SDL_Renderer* renderer)
    : renderer_(renderer), alive_(std::make_shared<RenderDevice*>(this)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    // Chooses between queued and immediate drawing in drawGeometry.
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    targetSize_ = outputSize();
}

RenderDevice::~RenderDevice() { destroyRenderer(); }

// Queued triangles are dropped, not drawn. alive_ goes before the renderer, so textures that
// outlive it find no device and leave the freeing to SDL. The null pointer at the end makes a
// second call harmless: derived destructors call this first and the base destructor calls it
// again.
void RenderDevice::destroyRenderer() {
    batchVertices_.clear();
    batchIndices_.clear();
    alive_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

PixelSize RenderDevice::outputSize() const {
    PixelSize s;
    SDL_GetRendererOutputSize(renderer_, &s.w, &s.h);
    return s;
}

bool RenderDevice::supportsTargets() const { return SDL_RenderTargetSupported(renderer_) == SDL_TRUE; }

std::shared_ptr<Texture> RenderDevice::createTexture(const PixelImage& image, ScaleMode mode) {
    if (image.empty()) {
        Log::error("render: cannot make a texture from an empty image");
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                                       image.height);
    if (!t) {
        logSdl("cannot make a " + std::to_string(image.width) + " x " + std::to_string(image.height) + " texture");
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
    // The `false` marks an image texture, which setTarget and blit refuse to draw into.
    return std::shared_ptr<Texture>(new Texture(alive_, t, image.width, image.height, false, mode));
}

std::shared_ptr<Texture> RenderDevice::loadImage(const std::string& path) {
    std::string error;
    auto image = readImageFile(path, error);
    if (!image) {
        Log::error("render: " + error);
        return nullptr;
    }
    return createTexture(*image);
}

// The image must fit as a whole, nothing is cropped: 64 pixels at x = 200 in a 256 wide texture
// would end at 264 and is refused.
bool RenderDevice::updateTexture(Texture& texture, int x, int y, const PixelImage& image) {
    if (texture.isTarget() || x < 0 || y < 0 || image.empty() || x + image.width > texture.width() ||
        y + image.height > texture.height()) {
        Log::error("render: cannot put a " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                   " image at " + std::to_string(x) + ", " + std::to_string(y) + " into a " +
                   std::to_string(texture.width()) + " x " + std::to_string(texture.height()) +
                   (texture.isTarget() ? " render target" : " texture"));
        return false;
    }
    // Triangles already queued were meant to show the old pixels.
    if (batchTexture_ == texture.sdl()) flush();
    const SDL_Rect r{x, y, image.width, image.height};
    if (SDL_UpdateTexture(texture.sdl(), &r, image.rgba.data(), image.width * 4) != 0) {
        logSdl("cannot update a texture");
        return false;
    }
    return true;
}

// The content of a new target is undefined until something clears it or covers it.
std::unique_ptr<Texture> RenderDevice::createTarget(int w, int h, ScaleMode mode) {
    if (w <= 0 || h <= 0) {
        Log::error("render: a render target needs a positive size, not " + std::to_string(w) + " x " +
                   std::to_string(h));
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        logSdl("cannot make a " + std::to_string(w) + " x " + std::to_string(h) + " render target");
        return nullptr;
    }
    return std::unique_ptr<Texture>(new Texture(alive_, t, w, h, true, mode));
}

// Null selects the renderer's own output. When the switch is refused or fails, the previous target
// stays current. target_ is a plain pointer, so switch away from a target before destroying it.
void RenderDevice::setTarget(Texture* target) {
    flush();
    if (target && !target->isTarget()) {
        Log::error("render: an image texture cannot be a render target");
        return;
    }
    if (SDL_SetRenderTarget(renderer_, target ? target->sdl() : nullptr) != 0) {
        logSdl("cannot switch the render target");
        return;
    }
    target_ = target;
    // Cached so that unseen() need not ask SDL for every shape; setting the same target again
    // refreshes it.
    targetSize_ = targetSize();
}

PixelSize RenderDevice::targetSize() const { return target_ ? target_->size() : outputSize(); }

// Edges are rounded outwards so partly covered pixels stay visible: x = 10.3 with w = 5.2 becomes
// 10 to 16. Null removes the clip.
void RenderDevice::setClip(const Rect* clip) {
    flush();
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
    const int x1 = static_cast<int>(std::ceil(clip->x + clip->w)), y1 = static_cast<int>(std::ceil(clip->y + clip->h));
    const SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void RenderDevice::clear(Color color) {
    // Keeps the order of calls: earlier drawing has to be wiped by the clear, not land on top of
    // it.
    flush();
    const Color8 c = toColor8(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

// Without indices each three vertices in a row form a triangle. On the queued path the data is
// copied, so the spans need only live for the call.
void RenderDevice::drawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) {
    if (vertices.empty()) return;
    SDL_Texture* t = texture ? texture->sdl() : nullptr;
    if (!software_) {
        // One batch has one texture, so a different one sends off what is waiting.
        if (t != batchTexture_) flush();
        batchTexture_ = t;
        // Indices count from the caller's first vertex and must be shifted: with 4 vertices
        // queued, 0, 1, 2 become 4, 5, 6.
        const int base = static_cast<int>(batchVertices_.size());
        batchVertices_.insert(batchVertices_.end(), vertices.begin(), vertices.end());
        // Unindexed vertices get explicit indices, because the whole batch is submitted as one
        // indexed call.
        if (indices.empty())
            for (int i = 0; i < static_cast<int>(vertices.size()); ++i) batchIndices_.push_back(base + i);
        for (int i : indices) batchIndices_.push_back(base + i);
        return;
    }
    flush();
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // SDL's software triangles blend through a temporary surface per triangle; opaque plain colour
    // needs no blending, and writing it directly is several times faster.
    bool opaque = software_ && !t;
    // A single vertex with alpha below 255 is enough to keep blending on.
    for (std::size_t i = 0; opaque && i < vertices.size(); ++i) opaque = vertices[i].color.a == 255;
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const Vertex& v0 = vertices.front();
    // SDL walks position, colour and uv inside the same Vertex array, each with a stride of one
    // Vertex.
    SDL_RenderGeometryRaw(renderer_, t, &v0.position.x, sizeof(Vertex), reinterpret_cast<const SDL_Color*>(&v0.color),
                          sizeof(Vertex), t ? &v0.uv.x : nullptr, sizeof(Vertex), static_cast<int>(vertices.size()),
                          indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()), sizeof(int));
    // Other drawing counts on blending being the renderer's normal state.
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// A closed fan is a filled outline made from its rim alone; an open one joins its hub to each rim
// edge. With `local` null the rim is already in local coordinates; otherwise it lies in the unit
// square, and `uv` must be given too.
void RenderDevice::drawFan(const Fan& fan, const Texture* texture, const Transform2D& transform, Color8 color,
                           const Rect* local, const Rect* uv) {
    const std::size_t n = fan.rim.size();
    if (n < 2 || (fan.closed && n < 3)) return;
    // Member buffers are reused so that a draw seldom allocates; their content is valid only until
    // the next drawFan.
    vertices_.clear();
    indices_.clear();
    // Fill outlines come in unit-square coordinates and are spread over `local` and `uv`.
    auto push = [&](Vec2 p) {
        Vertex v{p, color, {}};
        if (local) {
            // For local {-2, -1, 4, 2} and a full uv of {0, 0, 1, 1}, the point (0.5, 0) gets
            // position (0, -1) and uv (0.5, 0).
            v.position = {local->x + p.x * local->w, local->y + p.y * local->h};
            v.uv = {uv->x + p.x * uv->w, uv->y + p.y * uv->h};
        }
        v.position = transform.apply(v.position);
        vertices_.push_back(v);
    };
    if (fan.closed) {
        for (Vec2 p : fan.rim) push(p);
        // Quads as SDL itself splits them (its software renderer turns axis-aligned ones into
        // plain copies); longer rims as a zig-zag strip, whose triangles' bounding boxes, which
        // that renderer walks, overlap less than a fan's.
        if (n == 4) {
            indices_ = {0, 1, 2, 0, 2, 3};
        } else {
            // Rim order 0, 1, n-1, 2, n-2, ...; each triangle is the last three.
            int a = 0, b = 1, lo = 2, hi = static_cast<int>(n) - 1;
            // Taking turns from the high and low end, six rim points give (0, 1, 5), (1, 5, 2),
            // (5, 2, 4), (2, 4, 3): always n - 2 triangles.
            for (bool high = true; lo <= hi; high = !high) {
                const int c = high ? hi-- : lo++;
                indices_.insert(indices_.end(), {a, b, c});
                a = b, b = c;
            }
        }
    } else {
        push(fan.hub);
        for (Vec2 p : fan.rim) push(p);
        // The hub is vertex 0, so rim points start at 1: three of them give (0, 1, 2) and (0, 2,
        // 3). The last point is not joined back to the first.
        for (int i = 1; i < static_cast<int>(n); ++i) indices_.insert(indices_.end(), {0, i, i + 1});
    }
    drawGeometry(texture, vertices_, indices_);
}

// A cheap test that errs towards drawing: something just outside a corner may still be submitted,
// but nothing visible is skipped.
bool RenderDevice::unseen(const Rect& local, const Transform2D& transform) const {
    // The circle round the rectangle holds it however it is turned; a pixel of margin covers rounding.
    const Vec2 c = transform.apply(local.centre());
    // A 4 x 3 rectangle at scale 10 has a diagonal of 50 pixels, so r is 26 and it is skipped once
    // its centre is more than 26 pixels beyond an edge.
    const float r = 0.5f * std::hypot(local.w * transform.scale.x, local.h * transform.scale.y) + 1;
    return c.x + r < 0 || c.y + r < 0 || c.x - r > static_cast<float>(targetSize_.w) ||
           c.y - r > static_cast<float>(targetSize_.h);
}

void RenderDevice::fillShape(Shape shape, const Rect& local, const Transform2D& transform, Color color,
                             float cornerRadius) {
    if (unseen(local, transform)) return;
    // The larger axis decides, so a stretched shape gets enough arc segments for its longer side.
    const float scale = std::max(std::abs(transform.scale.x), std::abs(transform.scale.y));
    const float radius = shape == Shape::Circle ? std::max(std::abs(local.w), std::abs(local.h)) / 2 : cornerRadius;
    // The segment count follows the radius in pixels: a circle one unit wide at 72 pixels per unit
    // counts as 36, so zooming in keeps it round.
    shapeOutline(shape, local, cornerRadius, arcSegments(radius * scale), fan_);
    drawFan(fan_, nullptr, transform, toColor8(color), nullptr, nullptr);
}

void RenderDevice::drawImage(const Texture& image, const Rect& local, const Transform2D& transform, Color tint,
                             const Rect& uv) {
    // A plain image is a fill with amount 1, so both kinds share the same outline and vertex code.
    drawFilledImage(&image, local, transform, tint, Fill{FillMethod::Horizontal, FillOrigin::Left, 1, true}, uv);
}

// A null image gives the same outline filled with the tint alone.
void RenderDevice::drawFilledImage(const Texture* image, const Rect& local, const Transform2D& transform, Color tint,
                                   const Fill& fill, const Rect& uv) {
    if (unseen(local, transform)) return;
    fillOutline(fill, fan_);
    drawFan(fan_, image, transform, toColor8(tint), &local, &uv);
}

void RenderDevice::flush() {
    if (batchVertices_.empty()) return;
    SDL_Texture* t = batchTexture_;
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    const Vertex& v0 = batchVertices_.front();
    SDL_RenderGeometryRaw(renderer_, t, &v0.position.x, sizeof(Vertex), reinterpret_cast<const SDL_Color*>(&v0.color),
                          sizeof(Vertex), t ? &v0.uv.x : nullptr, sizeof(Vertex), static_cast<int>(batchVertices_.size()),
                          batchIndices_.data(), static_cast<int>(batchIndices_.size()), sizeof(int));
    // Cleared along with the vertices, so later checks against batchTexture_ do not match a
    // texture that has nothing waiting.
    batchTexture_ = nullptr;
    batchVertices_.clear();
    batchIndices_.clear();
}

// Stretches the whole source over the whole destination, sampling with the source's scale mode,
// and puts the previous target back afterwards.
void RenderDevice::blit(Texture& source, Texture* destination) {
    // The source may be the target that queued triangles belong to; they have to be in it before
    // it is read.
    flush();
    if (destination && !destination->isTarget()) {
        Log::error("render: cannot copy into an image texture");
        return;
    }
    Texture* previous = target_;
    if (destination != previous) setTarget(destination);
    // With blending off the copy replaces colour and alpha. Blended, transparent parts of the
    // source would let the destination's old content through.
    SDL_SetTextureBlendMode(source.sdl(), SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, source.sdl(), nullptr, nullptr);
    SDL_SetTextureBlendMode(source.sdl(), SDL_BLENDMODE_BLEND);
    if (destination != previous) setTarget(previous);
}

void RenderDevice::blit(Texture& source, Texture* destination, ScaleMode mode) {
    // The mode stays on the source after the copy.
    source.setScaleMode(mode);
    blit(source, destination);
}

// Reads the current target, not necessarily the screen. The result is empty when the target has no
// size or the read fails.
PixelImage RenderDevice::readPixels() {
    flush();
    const PixelSize s = targetSize();
    PixelImage image(s.w, s.h);
    if (image.empty()) return image;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), s.w * 4) != 0) {
        logSdl("cannot read the pixels back");
        return PixelImage();
    }
    return image;
}

bool RenderDevice::saveScreenshot(const std::string& path) {
    PixelImage image = readPixels();
    std::string error;
    // A failed read has left `error` empty, which is why the message falls back to "no pixels".
    if (image.empty() || !writePng(path, image, error)) {
        Log::error("render: screenshot not saved: " + (error.empty() ? "no pixels" : error));
        return false;
    }
    Log::info("render: screenshot " + path);
    return true;
}

// --- WindowRenderDevice ---

std::unique_ptr<WindowRenderDevice> WindowRenderDevice::create(SDL_Window* window, bool vsync) {
    if (!window) {
        Log::error("render: no window to draw into");
        return nullptr;
    }
    const Uint32 base = SDL_RENDERER_TARGETTEXTURE;
    // From best to plainest: accelerated with vsync if wanted, accelerated without it, then
    // software, so a driver that refuses vsync still gets a window.
    const Uint32 tries[] = {base | SDL_RENDERER_ACCELERATED | (vsync ? Uint32{SDL_RENDERER_PRESENTVSYNC} : 0u),
                            base | SDL_RENDERER_ACCELERATED, base | SDL_RENDERER_SOFTWARE};
    for (Uint32 flags : tries) {
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags)) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(r, &info);
            // Taken from the renderer that was made, since asking for vsync does not prove it was
            // granted.
            const bool synced = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(r, &w, &h);
            Log::info(std::string("render: ") + info.name + " renderer, " + std::to_string(w) + " x " +
                      std::to_string(h) + " pixels" + (synced ? ", vsync" : ""));
            return std::unique_ptr<WindowRenderDevice>(new WindowRenderDevice(r, synced));
        }
    }
    logSdl("cannot make a renderer for the window");
    return nullptr;
}

WindowRenderDevice::~WindowRenderDevice() { destroyRenderer(); }

void WindowRenderDevice::present() {
    // The last batch is still waiting here and would miss this frame.
    flush();
    SDL_RenderPresent(sdl());
    frameDone();
}

// --- OffscreenRenderDevice ---

std::unique_ptr<OffscreenRenderDevice> OffscreenRenderDevice::create(int w, int h) {
    // The limit also keeps the pitch within int: 16384 * 4 is 65536 bytes a row.
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        Log::error("render: an offscreen screen needs a size in 1.." + std::to_string(kMaxImageSide) + ", not " +
                   std::to_string(w) + " x " + std::to_string(h));
        return nullptr;
    }
    // Pixels from calloc rather than SDL's cleared allocation: the zero pages are only touched where
    // something draws, and a headless run without screenshots draws nothing.
    const int pitch = w * 4;
    Pixels pixels(std::calloc(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h), 1), std::free);
    // The surface only borrows this memory and SDL will not free it, so `pixels` must outlive the
    // surface.
    SDL_Surface* surface =
        pixels ? SDL_CreateRGBSurfaceWithFormatFrom(pixels.get(), w, h, 32, pitch, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (!surface) {
        logSdl("cannot make an offscreen surface");
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        logSdl("cannot make the software renderer");
        // The renderer would not have owned the surface either; the pixels are freed after it when
        // the function returns.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<OffscreenRenderDevice>(new OffscreenRenderDevice(r, surface, std::move(pixels)));
}

OffscreenRenderDevice::~OffscreenRenderDevice() {
    // The software renderer draws into the surface, and the surface uses the pixels, so they are
    // taken down in that order.
    destroyRenderer();
    SDL_FreeSurface(surface_);  // pixels_ goes after it
}

// Nothing to show; this only runs the queued drawing.
void OffscreenRenderDevice::present() {
    flush();
    // SDL keeps a command queue of its own; flushing it makes the drawing reach the surface's
    // memory.
    SDL_RenderFlush(sdl());
    frameDone();
}

}  // namespace kv
