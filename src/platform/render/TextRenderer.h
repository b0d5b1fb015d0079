#pragma once
// Text with SDL_ttf: one TrueType file, opened lazily at each pixel size asked for. Every glyph is
// rasterised once per size, white, into a shared atlas texture and cached; a draw lays the glyphs
// out with the font's advances and kerning and tints them, so texts that change every frame
// (counters) cost no rasterising once their glyphs are known, and the glyphs of all texts go to the
// device as quads of one texture, which it draws in one call on a hardware renderer.
//
// Layout: lines break at '\n' and, with `wrap`, between words that would cross the rectangle's width
// (a word longer than the width overflows). The block of lines is aligned inside the rectangle;
// text that does not fit overflows it. Text is UTF-8; bad bytes show as U+FFFD.
//
// Needs a RenderDevice that outlives it. A font that cannot be opened is logged once per size and
// draws nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderDevice.h"

struct _TTF_Font;

namespace kv {

enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    int size = 14;  // pixels, 1..512
    Color color{};
    HAlign horizontal = HAlign::Left;
    VAlign vertical = VAlign::Top;
    bool wrap = false;
    float lineSpacing = 1;  // times the font's line height
};

class TextRenderer {
public:
    // The font found when the build was configured (DejaVu Sans from fonts-dejavu-core).
    static std::string defaultFontPath();

    explicit TextRenderer(RenderDevice& device, std::string fontPath = defaultFontPath());
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Size of the laid-out block; `wrapWidth` > 0 wraps as a draw with `wrap` would.
    Vec2 measure(std::string_view text, int size, float wrapWidth = 0);
    // Draws into `local` placed by `transform` (pixel space when the transform is the identity).
    void draw(std::string_view text, const Rect& local, const TextStyle& style, const Transform2D& transform = {});

    std::size_t cachedGlyphs() const { return glyphs_.size(); }
    void clearCache();

private:
    struct Glyph {
        std::shared_ptr<Texture> texture;  // an atlas page, or its own for a big glyph; null for blank glyphs
        Rect uv;                           // where it lies in `texture`
        int width = 0, height = 0;
        int offsetX = 0;
        int advance = 0;
    };
    // Glyphs are packed left to right in rows (shelves) as tall as their tallest glyph.
    struct Page {
        std::shared_ptr<Texture> texture;
        int x = 0, y = 0, rowHeight = 0;
    };
    struct Line {
        std::size_t begin = 0, end = 0;  // into codepoints_
        float width = 0;
    };

    _TTF_Font* font(int size);
    const Glyph* glyph(_TTF_Font* f, int size, char32_t codepoint);
    float advance(_TTF_Font* f, int size, char32_t prev, char32_t codepoint);
    void place(const PixelImage& image, Glyph& g);
    void layout(_TTF_Font* f, int size, std::string_view text, float wrapWidth);

    struct MappedFile;

    RenderDevice& device_;
    std::string path_;
    std::unique_ptr<MappedFile> file_;  // the font file, mapped once for every size
    std::map<int, _TTF_Font*> fonts_;   // null: failed to open at that size
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<Page> pages_;
    std::vector<char32_t> codepoints_;
    std::vector<Line> lines_;
};

// UTF-8 to code points; every byte that does not start or continue a valid sequence gives U+FFFD.
void decodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace kv
