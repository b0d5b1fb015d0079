/*
 * Reads PNG and BMP files into tightly packed RGBA pixels and writes such pixels as PNG.
 * readImageFile looks at the first bytes and passes the path on to the matching reader, which
 * opens the file again itself. Each function reports failure through its empty or false result
 * together with `error`, which is left alone on success.
 */
#include "platform/render/ImageFile.h"

#include <SDL.h>
#include <png.h>

#include <array>
#include <cstring>
#include <fstream>

namespace kv {

namespace {

bool sizeOk(const std::string& path, int w, int h, std::string& error) {
    if (w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide) return true;
    error = "image '" + path + "': size " + std::to_string(w) + " x " + std::to_string(h) +
            " is outside 1.." + std::to_string(kMaxImageSide);
    return false;
}

}  // namespace

std::optional<PixelImage> readImageFile(const std::string& path, std::string& error) {
    std::array<unsigned char, 8> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "image '" + path + "': cannot open the file";
        return std::nullopt;
    }
    // A file shorter than eight bytes is no error here; gcount tells how many bytes the tests
    // below may rely on.
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == head.size() && png_sig_cmp(head.data(), 0, head.size()) == 0) return readPng(path, error);
    if (got >= 2 && head[0] == 'B' && head[1] == 'M') return readBmp(path, error);
    error = "image '" + path + "': neither a PNG nor a BMP file (at byte 0)";
    return std::nullopt;
}

std::optional<PixelImage> readPng(const std::string& path, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    // Only the header is read at this point, so the size can be checked before any pixel memory is
    // allocated.
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = "image '" + path + "': " + png.message;
        return std::nullopt;
    }
    const int w = static_cast<int>(png.width);
    const int h = static_cast<int>(png.height);
    if (!sizeOk(path, w, h, error)) {
        png_image_free(&png);
        return std::nullopt;
    }
    // Asking for RGBA makes libpng convert palette, grey and 16-bit images to four 8-bit channels.
    png.format = PNG_FORMAT_RGBA;
    PixelImage image(w, h);
    // A row stride of 0 means rows without padding, width * 4 bytes each, which is how PixelImage
    // is laid out.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        error = "image '" + path + "': " + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

std::optional<PixelImage> readBmp(const std::string& path, std::string& error) {
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (!loaded) {
        error = "image '" + path + "': " + SDL_GetError();
        return std::nullopt;
    }
    // RGBA32 is the byte order R, G, B, A on any machine, unlike SDL's packed formats.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = "image '" + path + "': " + SDL_GetError();
        return std::nullopt;
    }
    std::optional<PixelImage> result;
    if (sizeOk(path, rgba->w, rgba->h, error)) {
        result.emplace(rgba->w, rgba->h);
        const auto row = static_cast<std::size_t>(rgba->w) * 4;
        // Copied row by row because a surface's pitch may be larger than width * 4.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(&result->rgba[y * row], static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                        row);
    }
    // Reached for a refused size too, where `result` is still empty and `error` is set.
    SDL_FreeSurface(rgba);
    return result;
}

bool writePng(const std::string& path, const PixelImage& image, std::string& error) {
    // libpng gets only a pointer and the dimensions, so a short buffer would be read past its end.
    // The cast comes first so the product is computed in size_t, not int.
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "png '" + path + "': the image has no pixels or a wrong buffer size";
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        error = "png '" + path + "': " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace kv
