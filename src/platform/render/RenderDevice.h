#pragma once
// The render device: one SDL_Renderer and everything drawn with it. Two back ends share this
// interface: WindowRenderDevice draws into an SDL_Window given to it (vsync where the driver has it,
// at the renderer's output size in pixels, so high-DPI windows get every pixel), and
// OffscreenRenderDevice draws into an RGBA surface of its own with SDL's software renderer, for
// headless runs, screenshots and tests.
//
// All drawing goes to the current target: the screen, or a render target set with setTarget.
// Coordinates are pixels of that target (see RenderTypes.h). Every draw call takes geometry in a
// local frame, a Transform2D that places it, and a colour that multiplies it.
//
// Textures made here hold the device weakly: one that outlives its device frees nothing twice,
// but must not be drawn. One freed while drawing that uses it still waits is drawn first. Failures (a bad image file, a target the driver cannot make) are logged
// with the "render:" tag and answered with an empty pointer or false; nothing throws.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/render/Shapes.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Surface;

namespace kv {

class RenderDevice;

// A vertex of drawGeometry: pixel position, colour, texture coordinate (0..1, v down).
struct Vertex {
    Vec2 position;
    Color8 color;
    Vec2 uv;
};

// An image or a render target on the device. Targets can be drawn into (setTarget) and read like
// any image. The scale mode decides how the texture is sampled when it is stretched.
class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    PixelSize size() const { return {width_, height_}; }
    bool isTarget() const { return target_; }
    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode mode);
    SDL_Texture* sdl() const { return texture_; }

private:
    friend class RenderDevice;
    Texture(std::weak_ptr<RenderDevice*> device, SDL_Texture* texture, int w, int h, bool target, ScaleMode mode);

    std::weak_ptr<RenderDevice*> device_;
    SDL_Texture* texture_;
    int width_;
    int height_;
    bool target_;
    ScaleMode scaleMode_;
};

class RenderDevice {
public:
    virtual ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    virtual bool offscreen() const = 0;
    // Shows the frame (window) or finishes it (offscreen). Read pixels before this on a window.
    virtual void present() = 0;

    SDL_Renderer* sdl() const { return renderer_; }
    PixelSize outputSize() const;  // the screen in pixels; follows the window
    bool supportsTargets() const;  // full-screen image effects need render targets

    // Textures. An image is drawn blended; its scale mode defaults to linear.
    std::shared_ptr<Texture> createTexture(const PixelImage& image, ScaleMode mode = ScaleMode::Linear);
    std::shared_ptr<Texture> loadImage(const std::string& path);  // PNG or BMP
    // Replaces the pixels of `texture` (an image, not a target) at x, y with `image`, which must
    // lie inside it. False (logged) when it does not.
    bool updateTexture(Texture& texture, int x, int y, const PixelImage& image);
    // Contents start undefined; clear before drawing when that matters.
    std::unique_ptr<Texture> createTarget(int w, int h, ScaleMode mode);

    // The target that drawing goes to; nullptr is the screen. A target that is not a render
    // target is refused and logged.
    void setTarget(Texture* target);
    Texture* target() const { return target_; }
    PixelSize targetSize() const;
    // Drawing outside `clip` (target pixels) is discarded until setClip(nullptr).
    void setClip(const Rect* clip);

    void clear(Color color);

    // Triangles: three vertices each, or three indices each when `indices` is given. A null
    // texture draws plain colour.
    void drawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices = {});
    void fillShape(Shape shape, const Rect& local, const Transform2D& transform, Color color,
                   float cornerRadius = 0);
    // `uv` picks the part of the texture to show (0..1, v down).
    void drawImage(const Texture& image, const Rect& local, const Transform2D& transform, Color tint = {},
                   const Rect& uv = {0, 0, 1, 1});
    // The filled part of an image; a null image fills with plain colour.
    void drawFilledImage(const Texture* image, const Rect& local, const Transform2D& transform, Color tint,
                         const Fill& fill, const Rect& uv = {0, 0, 1, 1});

    // Copies all of `source` over all of `destination` (nullptr: the screen), stretched with the
    // source's scale mode, or with `mode` (which then stays set on the source). Replaces the
    // destination's pixels, alpha included. The current target is kept.
    void blit(Texture& source, Texture* destination);
    void blit(Texture& source, Texture* destination, ScaleMode mode);

    // The current target's pixels.
    PixelImage readPixels();
    bool saveScreenshot(const std::string& path);  // the current target as PNG

protected:
    explicit RenderDevice(SDL_Renderer* renderer);
    // Back ends call this in their destructor before the renderer's surface or window goes.
    void destroyRenderer();
    // Back ends call this after a present: the window may have changed size.
    void frameDone() { targetSize_ = targetSize(); }

    // Triangles of one texture (or of plain colour) wait and go to SDL in one call, until another
    // texture is drawn or the target, clip or frame changes (not on the software renderer, which
    // draws each shape as well alone and whose output stays exactly as it was). This sends what
    // waits.
    void flush();

private:
    friend class Texture;
    // Whether `local` placed by `transform` lies wholly outside the target, so that drawing it
    // would change no pixel.
    bool unseen(const Rect& local, const Transform2D& transform) const;
    void drawFan(const Fan& fan, const Texture* texture, const Transform2D& transform, Color8 color,
                 const Rect* local, const Rect* uv);

    SDL_Renderer* renderer_;
    std::shared_ptr<RenderDevice*> alive_;  // textures hold it weakly
    Texture* target_ = nullptr;
    PixelSize targetSize_;  // kept for unseen; refreshed on a target change and after each present
    bool software_ = false;
    Fan fan_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;  // of what waits; null: plain colour
    std::vector<Vertex> batchVertices_;
    std::vector<int> batchIndices_;
};

class WindowRenderDevice final : public RenderDevice {
public:
    // The window stays the caller's and must outlive the device; create it with
    // SDL_WINDOW_ALLOW_HIGHDPI for full-resolution drawing. Falls back to a renderer without vsync,
    // then to the software renderer. Null (logged) when none can be made.
    static std::unique_ptr<WindowRenderDevice> create(SDL_Window* window, bool vsync = true);
    ~WindowRenderDevice() override;

    bool offscreen() const override { return false; }
    void present() override;
    bool vsync() const { return vsync_; }

private:
    WindowRenderDevice(SDL_Renderer* renderer, bool vsync) : RenderDevice(renderer), vsync_(vsync) {}
    bool vsync_;
};

class OffscreenRenderDevice final : public RenderDevice {
public:
    // Null (logged) for a size outside 1..16384 or when SDL fails.
    static std::unique_ptr<OffscreenRenderDevice> create(int w, int h);
    ~OffscreenRenderDevice() override;

    bool offscreen() const override { return true; }
    void present() override;

private:
    using Pixels = std::unique_ptr<void, void (*)(void*)>;
    OffscreenRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface, Pixels pixels)
        : RenderDevice(renderer), pixels_(std::move(pixels)), surface_(surface) {}
    Pixels pixels_;  // the surface's, which does not own them
    SDL_Surface* surface_;
};

}  // namespace kv
