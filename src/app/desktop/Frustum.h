#pragma once
// What a camera can see, as six planes taken from its view-projection matrix, and the bounding
// spheres the renderer tests against them. Header-only and free of GL so tests can hold it.
#include <algorithm>
#include <array>
#include <cmath>
#include <glm/glm.hpp>
#include <limits>

namespace ts::gfx {

struct BoundingSphere {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};

// A sphere of `localRadius` around the local origin, carried through `model`. The radius grows
// by the model's largest stretch: the square root of the top eigenvalue of A^T A (A the 3x3
// part), bounded by its largest absolute row sum. That is exact for scale and rotation and still
// holds for the shear a rotated child of an unevenly scaled parent gets. WorldStretch is that
// factor alone, for whoever keeps it while the model stays put.
inline float WorldStretch(const glm::mat4& model) {
    const glm::mat3 a(model);
    const glm::mat3 g = glm::transpose(a) * a;
    float stretch = 0.0f;
    for (int row = 0; row < 3; ++row)
        stretch = std::max(stretch, std::abs(g[0][row]) + std::abs(g[1][row]) + std::abs(g[2][row]));
    return std::sqrt(stretch);
}
inline BoundingSphere WorldSphere(const glm::mat4& model, float localRadius) {
    return {glm::vec3(model[3]), localRadius * WorldStretch(model)};
}

// About how many pixels the sphere's radius spans on screen: its radius times `pixelsPerUnit`
// (the projection's vertical scale times half the picture's height) over its depth, the clip w
// of its centre. Infinite when the sphere reaches the camera's plane, where size has no bound.
inline float ScreenRadius(const glm::mat4& viewProjection, float pixelsPerUnit, const BoundingSphere& s) {
    const glm::mat4& m = viewProjection;
    const float depth = m[0][3] * s.center.x + m[1][3] * s.center.y + m[2][3] * s.center.z + m[3][3];
    if (!(depth > s.radius)) return std::numeric_limits<float>::infinity();
    return s.radius * pixelsPerUnit / depth;
}

// Whether a rect of a world-space canvas lies wholly in front of the camera's near plane:
// corners (x, y) in the canvas's own plane, `canvasToView` taking them to view space (looking
// down -Z). Depth is affine across the plane, so three corners give the fourth.
inline bool RectInFront(const glm::mat4& canvasToView, float nearClip, glm::vec2 min, glm::vec2 max) {
    auto depth = [&](float x, float y) { return -(canvasToView * glm::vec4(x, y, 0.0f, 1.0f)).z; };
    const float a = depth(min.x, min.y), b = depth(max.x, max.y), c = depth(min.x, max.y);
    return std::min({a, b, c, a + b - c}) >= nearClip;
}

// The GL rows (counted from the bottom of a picture `width` x `height`) whose every pixel
// centre the level rectangle [min.x, max.x] x [min.y, max.y] of the world plane at height `y`
// covers with more than a pixel to spare each way, as `viewProjection` draws it: [first, last],
// one run, or false when there is none. Only a rectangle wholly between the near and far planes
// counts, so its picture is a convex quad that no clipping changes.
inline bool CoveredRowSpan(const glm::mat4& viewProjection, float y, glm::vec2 min, glm::vec2 max, int width, int height,
                           int& first, int& last) {
    if (width <= 0 || height <= 0) return false;
    std::array<glm::vec2, 4> at;
    const std::array<glm::vec2, 4> corners{min, glm::vec2(max.x, min.y), max, glm::vec2(min.x, max.y)};
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec4 c = viewProjection * glm::vec4(corners[i].x, y, corners[i].y, 1.0f);
        if (!(c.w > 1e-4f) || !(std::abs(c.z) <= 0.999f * c.w)) return false;
        at[i] = {(c.x / c.w + 1.0f) * 0.5f * static_cast<float>(width), (c.y / c.w + 1.0f) * 0.5f * static_cast<float>(height)};
        if (!std::isfinite(at[i].x) || !std::isfinite(at[i].y)) return false;
    }
    // Whether the quad's cut along the line at height h reaches a pixel past both sides.
    auto spans = [&](float h) {
        float lo = std::numeric_limits<float>::infinity(), hi = -lo;
        for (size_t i = 0; i < 4; ++i) {
            const glm::vec2 p = at[i], q = at[(i + 1) % 4];
            if ((p.y - h) * (q.y - h) > 0.0f || p.y == q.y) continue;
            const float x = p.x + (q.x - p.x) * (h - p.y) / (q.y - p.y);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        return lo <= -1.0f && hi >= static_cast<float>(width) + 1.0f;
    };
    // A row counts when the lines a pixel above and below its centres both span the picture:
    // the quad is convex, so it then holds the band between them, a pixel round every centre.
    auto covered = [&](int r) { return spans(static_cast<float>(r) - 0.5f) && spans(static_cast<float>(r) + 1.5f); };
    const float top = std::max({at[0].y, at[1].y, at[2].y, at[3].y}), bottom = std::min({at[0].y, at[1].y, at[2].y, at[3].y});
    const int lowest = std::max(0, static_cast<int>(std::floor(bottom))), highest = std::min(height - 1, static_cast<int>(std::ceil(top)));
    // A quad narrower than the picture covers no row: most floors seen in part end here.
    if (std::min({at[0].x, at[1].x, at[2].x, at[3].x}) > -1.0f ||
        std::max({at[0].x, at[1].x, at[2].x, at[3].x}) < static_cast<float>(width) + 1.0f)
        return false;
    // The rows whose cut spans the picture are one run (a convex quad's cuts widen, then
    // narrow), so one covered row found, its run's ends are searched for by halves. A run of
    // kStep rows or more is always found; a shorter one may be missed, leaving less out.
    constexpr int kStep = 4;
    int seed = -1;
    for (int r = lowest; r <= highest && seed < 0; r += kStep)
        if (covered(r)) seed = r;
    if (seed < 0) return false;
    int lo = lowest, hi = seed;  // the run's first row lies in (lo - 1, hi]
    if (covered(lo)) hi = lo;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (covered(mid) ? hi : lo) = mid;
    }
    first = hi;
    lo = seed, hi = highest;  // its last row lies in [lo, hi + 1)
    if (covered(hi)) lo = hi;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (covered(mid) ? lo : hi) = mid;
    }
    last = lo;
    return true;
}

class Frustum {
public:
    // Planes of clip space (-w <= x, y, z <= w), pointing inwards, normalised so a plane's
    // value at a point is its distance in world units.
    explicit Frustum(const glm::mat4& viewProjection) {
        const glm::mat4 t = glm::transpose(viewProjection);  // rows of the matrix as columns
        planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (glm::vec4& p : planes_) {
            const float n = glm::length(glm::vec3(p));
            if (n > 0.0f) p /= n;
        }
    }

    // False only when the sphere lies wholly outside one plane; a sphere across a corner
    // outside two planes counts as seen, which costs a draw and never a missing object.
    bool Sees(const BoundingSphere& s) const {
        if (!std::isfinite(s.radius) || !std::isfinite(s.center.x + s.center.y + s.center.z)) return true;
        for (const glm::vec4& p : planes_)
            if (glm::dot(glm::vec3(p), s.center) + p.w < -s.radius) return false;
        return true;
    }

    // True only when the whole sphere lies inside every plane.
    bool Holds(const BoundingSphere& s) const {
        if (!std::isfinite(s.radius) || !std::isfinite(s.center.x + s.center.y + s.center.z)) return false;
        for (const glm::vec4& p : planes_)
            if (glm::dot(glm::vec3(p), s.center) + p.w < s.radius) return false;
        return true;
    }

    // The part of the view that falls on screen rows [top, bottom) of a picture `height` rows
    // tall (top-left origin): clip space squeezed so those rows span it from edge to edge.
    static Frustum OfRows(const glm::mat4& viewProjection, int top, int bottom, int height) {
        const float h = static_cast<float>(height);
        const float hi = 1.0f - 2.0f * static_cast<float>(top) / h, lo = 1.0f - 2.0f * static_cast<float>(bottom) / h;
        glm::mat4 squeeze(1.0f);
        squeeze[1][1] = 2.0f / (hi - lo);
        squeeze[3][1] = -(hi + lo) / (hi - lo);
        return Frustum(squeeze * viewProjection);
    }

private:
    std::array<glm::vec4, 6> planes_{};
};

}  // namespace ts::gfx
