// Draws the game's flip-book frames into PNG files: soft shapes computed per pixel, so the art is
// made by the build, not committed. `sprites OUT_DIR` writes ring0..7.png (an aura that swells and
// fades), spark0..5.png (a four-pointed twinkle) and beacon0..5.png (a ring of dots that fills).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>

#include "platform/render/ImageFile.h"
#include "platform/render/RenderTypes.h"

namespace {

using Shade = std::function<float(float x, float y)>;  // coverage 0..1 at a point of [-1, 1]²

// White with the coverage as alpha, 4 × 4 samples a pixel for smooth edges.
kv::PixelImage paint(int size, const Shade& shade) {
    kv::PixelImage image(size, size);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float sum = 0;
            for (int s = 0; s < 16; ++s) {
                float x = (px + (s % 4 + 0.5f) / 4) / size * 2 - 1;
                float y = (py + (s / 4 + 0.5f) / 4) / size * 2 - 1;
                sum += std::clamp(shade(x, y), 0.0f, 1.0f);
            }
            auto* p = &image.rgba[(static_cast<std::size_t>(py) * size + px) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(sum / 16 * 255));
        }
    return image;
}

float band(float d, float centre, float half) { return std::clamp((half - std::abs(d - centre)) / 0.04f, 0.0f, 1.0f); }

bool save(const std::filesystem::path& dir, const std::string& name, const kv::PixelImage& image) {
    std::string error;
    if (kv::writePng((dir / name).string(), image, error)) return true;
    std::fprintf(stderr, "sprites: %s: %s\n", name.c_str(), error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sprites OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool ok = true;
    for (int f = 0; f < 8; ++f) {
        const float t = f / 7.0f;  // the ring swells from the marker's edge and fades out
        const float radius = 0.45f + 0.45f * t, half = 0.1f - 0.06f * t, alpha = 1 - 0.85f * t;
        ok &= save(dir, "ring" + std::to_string(f) + ".png",
                   paint(64, [=](float x, float y) { return band(std::hypot(x, y), radius, half) * alpha; }));
    }
    for (int f = 0; f < 6; ++f) {
        const float grow = std::sin((f + 1) / 7.0f * std::numbers::pi_v<float>);  // small, large, small
        const float reach = 0.35f + 0.6f * grow;
        ok &= save(dir, "spark" + std::to_string(f) + ".png", paint(48, [=](float x, float y) {
            const float ax = std::abs(x), ay = std::abs(y);
            // Two thin diamonds crossed, and a round core.
            const float star = std::max(1 - (ax / reach + ay / (0.16f * reach)), 1 - (ay / reach + ax / (0.16f * reach)));
            const float core = 1 - std::hypot(x, y) / (0.22f * reach);
            return std::max(star, core) * 6;
        }));
    }
    for (int f = 0; f < 6; ++f) {  // a beacon: dots around a circle, lit one more each frame
        ok &= save(dir, "beacon" + std::to_string(f) + ".png", paint(64, [=](float x, float y) {
            float best = 0;
            for (int d = 0; d < 6; ++d) {
                const float a = d * std::numbers::pi_v<float> / 3;
                const float r = std::hypot(x - 0.7f * std::sin(a), y + 0.7f * std::cos(a));
                best = std::max(best, (0.16f - r) / 0.04f * (d <= f ? 1.0f : 0.3f));
            }
            return best;
        }));
    }
    return ok ? 0 : 1;
}
