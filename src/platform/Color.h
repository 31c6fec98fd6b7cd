/*
 * A plain RGBA value type that converts to and from glm vectors and offers a few constants and
 * blending.
 */
#pragma once
#include <glm/glm.hpp>

namespace ts {

// Linear RGBA in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    explicit Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    glm::vec4 vec() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
};

// Alpha is blended like the other channels and t is not clamped: red to green at 0.25 gives (0.75,
// 0.25, 0, 1).
inline Color Lerp(const Color& a, const Color& b, float t) { return Color(glm::mix(a.vec(), b.vec(), t)); }

}  // namespace ts
