#pragma once
// Field types of UI components that the scene loader checks for range: a fraction in 0..1, a
// positive integer and a size whose sides are positive. Components keep them as members and hand out plain floats.
#include "platform/core/Reflection.h"

namespace kv {

struct Fraction {
    float value = 0;
    friend bool operator==(Fraction, Fraction) = default;
};

struct PositiveInt {
    int value = 1;
    friend bool operator==(PositiveInt, PositiveInt) = default;
};

struct PositiveSize {
    Vec2 value;
    friend bool operator==(PositiveSize, PositiveSize) = default;
};

template <>
struct FieldTraits<Fraction> : PlainFieldTraits<Fraction> {
    static void read(const Json& j, Fraction& out, ReadContext& ctx, const std::string& p) {
        float v = 0;
        FieldTraits<float>::read(j, v, ctx, p);
        if (v < 0 || v > 1) ctx.fail(p, "a number in 0..1, got " + j.dump());
        out.value = v;
    }
    static Json write(Fraction f) { return f.value; }
};

template <>
struct FieldTraits<PositiveInt> : PlainFieldTraits<PositiveInt> {
    static void read(const Json& j, PositiveInt& out, ReadContext& ctx, const std::string& p) {
        int v = 0;
        FieldTraits<int>::read(j, v, ctx, p);
        if (v < 1) ctx.fail(p, "an integer of at least 1, got " + j.dump());
        out.value = v;
    }
    static Json write(PositiveInt i) { return i.value; }
};

template <>
struct FieldTraits<PositiveSize> : PlainFieldTraits<PositiveSize> {
    static void read(const Json& j, PositiveSize& out, ReadContext& ctx, const std::string& p) {
        Vec2 v;
        FieldTraits<Vec2>::read(j, v, ctx, p);
        if (!(v.x > 0 && v.y > 0)) ctx.fail(p, "a size [w, h] with both sides above 0, got " + j.dump());
        out.value = v;
    }
    static Json write(PositiveSize s) { return FieldTraits<Vec2>::write(s.value); }
};

// A component of a 2-vector by axis (0: x, 1: y).
inline float& axisOf(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
inline float axisOf(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace kv
