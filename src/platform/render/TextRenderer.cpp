/*
 * Turns UTF-8 strings into textured quads and measures them without drawing. Both measure and draw
 * open the font for a size, then run layout, which decodes the text into codepoints_ and fills
 * lines_ with ranges into it. These two vectors are scratch space overwritten by the next layout
 * call, so they describe the latest text only. Glyph lookups go through one cache; a miss
 * rasterises the glyph and packs it into the last atlas page. Since layout needs advances, it
 * already fills the cache that draw then reads.
 */
#include "platform/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"

namespace kv {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
// font() clamps to this limit, and measure and draw clamp again before building glyph keys, so a
// key holds the size its font was really opened at.
constexpr int kMaxSize = 512;
// A power of two, so that glyph corners fall on exact texture coordinates and the software renderer
// copies exactly the glyph's pixels. Glyphs keep a transparent pixel between them, so that a scaled
// glyph does not pick up its neighbour's edge.
constexpr int kPageSide = 512;
constexpr int kGap = 1;
}  // namespace

// The lead byte gives the length and the smallest value that length may encode; each continuation
// byte adds six bits. For E2 82 AC, cp starts at 2, becomes 2*64+2 = 130, then 130*64+44 = 8364,
// which is U+20AC.
void decodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte or a lead of F8 and above: one replacement per byte.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // j counts the bytes taken, lead included. The loop also ends at the end of the text or at
        // a byte that is no continuation, which leaves j short of extra + 1.
        std::size_t j = 1;
        for (; j <= static_cast<std::size_t>(extra) && i + j < n && (s[i + j] & 0xC0) == 0x80; ++j)
            cp = (cp << 6) | (s[i + j] & 0x3F);
        // Refuses cut-off sequences, overlong forms (C0 80 gives 0, below 0x80), values past
        // U+10FFFF and surrogates. E2 82 followed by 'A' gives one replacement, and decoding
        // resumes at 'A'.
        if (j != static_cast<std::size_t>(extra) + 1 || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            i += j;  // skip the broken sequence, not the byte after it
            continue;
        }
        out.push_back(cp);
        i += j;
    }
}

std::string TextRenderer::defaultFontPath() {
#ifdef KELVANE_DEFAULT_FONT
    return KELVANE_DEFAULT_FONT;
#else
    return {};
#endif
}

// Every size of the font reads the one mapping: opened by path, each size would read the file again
// through its own handle, a seek and a read for every table and glyph (thousands at a start). Only
// the pages FreeType touches come into memory.
struct TextRenderer::MappedFile {
    void* data = MAP_FAILED;
    std::size_t size = 0;

    // On failure data stays MAP_FAILED and ok() is false. The mapping stays valid after the
    // descriptor is closed.
    explicit MappedFile(const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        // mmap refuses a length of zero, and SDL_RWFromConstMem takes the size as an int, hence
        // both bounds.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < INT_MAX) {
            size = static_cast<std::size_t>(st.st_size);
            data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data != MAP_FAILED) ::munmap(data, size);
    }
    bool ok() const { return data != MAP_FAILED; }
};

TextRenderer::TextRenderer(RenderDevice& device, std::string fontPath) : device_(device), path_(std::move(fontPath)) {
    if (TTF_Init() != 0) Log::error(std::string("render: SDL_ttf does not start: ") + TTF_GetError());
}

// Glyphs share ownership of the page textures, so both containers must be emptied to release them.
// Fonts close before TTF_Quit, as closing needs the library still running; null entries are sizes
// that failed to open.
TextRenderer::~TextRenderer() {
    glyphs_.clear();
    pages_.clear();
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
    TTF_Quit();
}  // the mapping goes after the fonts that read it

// Both go together: pages without glyphs would keep their space occupied, and glyphs without pages
// would keep the old textures alive. Pointers returned by glyph() dangle afterwards; open fonts
// stay.
void TextRenderer::clearCache() {
    glyphs_.clear();
    pages_.clear();
}

// On failure g.texture stays null and the page's cursor does not advance, so the glyph is cached
// as a blank that still moves the pen. A 10x20 glyph on a fresh page lands at (1, 1) and leaves x
// = 11 and rowHeight = 21; the next one starts at 12, one pixel clear of it.
void TextRenderer::place(const PixelImage& image, Glyph& g) {
    g.width = image.width;
    g.height = image.height;
    // Up to 511 pixels a side fit a page with the gap; a larger glyph gets its own texture,
    // sampled whole.
    if (image.width > kPageSide - kGap || image.height > kPageSide - kGap) {
        g.texture = device_.createTexture(image, ScaleMode::Linear);
        g.uv = {0, 0, 1, 1};
        return;
    }
    // Only the newest page is filled; space left on earlier ones is not revisited.
    Page* page = pages_.empty() ? nullptr : &pages_.back();
    if (page && page->x + image.width + kGap > kPageSide) {  // the next row
        page->x = 0;
        page->y += page->rowHeight;
        page->rowHeight = 0;
    }
    // The size check above guarantees that a new page has room. emplace_back may move the pages,
    // so the pointer is taken from its result.
    if (!page || page->y + image.height + kGap > kPageSide) {
        auto texture = device_.createTexture(PixelImage(kPageSide, kPageSide), ScaleMode::Linear);
        if (!texture) return;
        page = &pages_.emplace_back(Page{std::move(texture)});
    }
    const int x = page->x + kGap, y = page->y + kGap;
    if (!device_.updateTexture(*page->texture, x, y, image)) return;
    g.texture = page->texture;
    constexpr float side = kPageSide;
    g.uv = {x / side, y / side, image.width / side, image.height / side};
    page->x += image.width + kGap;
    page->rowHeight = std::max(page->rowHeight, image.height + kGap);
}

// A failed open is stored as null too, so it is neither retried nor logged again; callers must
// check for null.
TTF_Font* TextRenderer::font(int size) {
    size = std::clamp(size, 1, kMaxSize);
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    if (!file_) file_ = std::make_unique<MappedFile>(path_);
    SDL_RWops* rw = file_->ok() ? SDL_RWFromConstMem(file_->data, static_cast<int>(file_->size)) : nullptr;
    // The 1 hands rw to SDL_ttf, which closes it. The stream reads file_'s memory in place, so
    // file_ must outlive the font.
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, size) : TTF_OpenFont(path_.c_str(), size);  // unmapped: by path, for its error
    if (!f)
        Log::error("render: cannot open font '" + path_ + "' at size " + std::to_string(size) + ": " + TTF_GetError());
    fonts_.emplace(size, f);
    return f;
}

// Size fills the upper 32 bits of the key: size 14 and 'A' give 0xE00000041. The result is never
// null, and it survives later insertions because unordered_map does not move its elements.
const TextRenderer::Glyph* TextRenderer::glyph(TTF_Font* f, int size, char32_t cp) {
    const std::uint64_t key = (static_cast<std::uint64_t>(size) << 32) | cp;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &g.advance) == 0) {
        // A glyph surface starts at the pen unless the glyph reaches left of it.
        g.offsetX = std::min(0, minx);
    }
    if (SDL_Surface* s = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255})) {
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0)) {
            PixelImage image(rgba->w, rgba->h);
            const auto row = static_cast<std::size_t>(rgba->w) * 4;
            // Row by row, because a surface's pitch may be larger than width * 4.
            for (int y = 0; y < rgba->h; ++y)
                std::memcpy(&image.rgba[y * row], static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, row);
            if (!image.empty()) place(image, g);
            SDL_FreeSurface(rgba);
        }
        SDL_FreeSurface(s);
    }
    return &glyphs_.emplace(key, std::move(g)).first->second;
}

// prev is 0 at the start of a line, where no kerning applies. The glyph lookup means that even
// measuring rasterises glyphs not yet cached.
float TextRenderer::advance(TTF_Font* f, int size, char32_t prev, char32_t cp) {
    const int kern = prev ? TTF_GetFontKerningSizeGlyphs32(f, prev, cp) : 0;
    return static_cast<float>(kern + glyph(f, size, cp)->advance);
}

// Leaves at least one line, even for empty text, so callers can subtract 1 from the line count.
// With advances of 10, no kerning and a wrapWidth of 45, "aaa bbb" reaches 50 at the first 'b':
// the line {0, 3, 30} is stored, and {4, 7, 30} follows at the end.
void TextRenderer::layout(TTF_Font* f, int size, std::string_view text, float wrapWidth) {
    decodeUtf8(text, codepoints_);
    lines_.clear();
    const std::size_t n = codepoints_.size();
    std::size_t start = 0;
    std::size_t space = n;  // the last space of the current line, n for none
    float width = 0, widthAtSpace = 0;
    char32_t prev = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t cp = codepoints_[i];
        if (cp == U'\n') {
            lines_.push_back({start, i, width});
            start = i + 1, space = n, width = 0, prev = 0;
            continue;
        }
        // Taken before the space's own advance, so a line broken here does not count the space in
        // its width.
        if (cp == U' ') space = i, widthAtSpace = width;
        width += advance(f, size, prev, cp);
        prev = cp;
        // A space itself does not trigger a break, and without an earlier space on the line the
        // word runs over.
        if (wrapWidth > 0 && cp != U' ' && width > wrapWidth && space != n) {
            lines_.push_back({start, space, widthAtSpace});
            start = space + 1, space = n, width = 0, prev = 0;
            // The characters after the break are measured afresh, since the first one no longer
            // has a left neighbour to kern against.
            for (std::size_t k = start; k <= i; ++k) width += advance(f, size, prev, codepoints_[k]), prev = codepoints_[k];
        }
    }
    lines_.push_back({start, n, width});
}

Vec2 TextRenderer::measure(std::string_view text, int size, float wrapWidth) {
    TTF_Font* f = font(size);
    if (!f) return {};
    size = std::clamp(size, 1, kMaxSize);
    layout(f, size, text, wrapWidth);
    float w = 0;
    for (const Line& l : lines_) w = std::max(w, l.width);
    // The last line counts its full height rather than a skip: three lines with skip 17 and height
    // 16 give 17*2 + 16 = 50. This matches draw at a lineSpacing of 1.
    const float h = static_cast<float>(TTF_FontLineSkip(f)) * (lines_.size() - 1) + TTF_FontHeight(f);
    return {w, h};
}

void TextRenderer::draw(std::string_view text, const Rect& local, const TextStyle& style, const Transform2D& transform) {
    if (text.empty()) return;
    TTF_Font* f = font(style.size);
    if (!f) return;
    const int size = std::clamp(style.size, 1, kMaxSize);
    layout(f, size, text, style.wrap ? local.w : 0);
    const float skip = static_cast<float>(TTF_FontLineSkip(f)) * style.lineSpacing;
    const float blockHeight = skip * (lines_.size() - 1) + TTF_FontHeight(f);
    float y = local.y;
    // A block taller than the rectangle makes the offset negative, so Middle overflows at both
    // ends and Bottom at the top.
    if (style.vertical == VAlign::Middle) y += (local.h - blockHeight) / 2;
    if (style.vertical == VAlign::Bottom) y += local.h - blockHeight;
    for (const Line& line : lines_) {
        float x = local.x;
        if (style.horizontal == HAlign::Centre) x += (local.w - line.width) / 2;
        if (style.horizontal == HAlign::Right) x += local.w - line.width;
        // Whole pixels keep unscaled glyphs sharp.
        float pen = std::round(x);
        // Only the drawn position is rounded; y keeps its fraction, so rounding errors do not add
        // up over many lines.
        const float top = std::round(y);
        char32_t prev = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const char32_t cp = codepoints_[i];
            // Kerning and advance must be summed as in advance(), or the drawn line would not
            // match the width used for aligning it.
            if (prev) pen += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, prev, cp));
            const Glyph* g = glyph(f, size, cp);
            if (g->texture) {
                const Rect quad{pen + g->offsetX, top, static_cast<float>(g->width), static_cast<float>(g->height)};
                device_.drawImage(*g->texture, quad, transform, style.color, g->uv);
            }
            pen += static_cast<float>(g->advance);
            prev = cp;
        }
        y += skip;
    }
}

}  // namespace kv
