/*
 * Plain value types with componentwise arithmetic, plus interpolation helpers. Operators return
 * new values and leave their operands alone. The equality operators compare floats exactly, so
 * results that differ by rounding are unequal.
 */
#pragma once
// Small value types shared by every module: vectors, colours and the clamp/lerp helpers.
#include <algorithm>
#include <cmath>

namespace kv {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3, Vec3) = default;
};

// Channels 0..1, not premultiplied, as scenes write them.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    // Divides by 255 without clamping: rgb8(255, 51, 0) gives red 1, green 0.2, blue 0 and full
    // alpha.
    static constexpr Color rgb8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // Tints channel by channel, alpha included; white with alpha 1 leaves a colour unchanged.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    friend bool operator==(Color, Color) = default;
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Clamps t, so lerp(2, 6, 1.5) stops at 6.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
// Goes past the ends: the same arguments give 8 here.
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace kv
