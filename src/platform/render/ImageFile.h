#pragma once
// Image files to and from RGBA pixels: PNG (libpng) both ways, BMP (SDL) for reading. The kind of
// a file is told by its first bytes, not its name. Errors name the file and what failed; nothing
// is logged here, so callers decide how loud a failure is.
#include <optional>
#include <string>

#include "platform/render/RenderTypes.h"

namespace kv {

// Images larger than this on a side are refused, so a corrupt header cannot ask for gigabytes.
inline constexpr int kMaxImageSide = 16384;

std::optional<PixelImage> readImageFile(const std::string& path, std::string& error);
std::optional<PixelImage> readPng(const std::string& path, std::string& error);
std::optional<PixelImage> readBmp(const std::string& path, std::string& error);
bool writePng(const std::string& path, const PixelImage& image, std::string& error);

}  // namespace kv
