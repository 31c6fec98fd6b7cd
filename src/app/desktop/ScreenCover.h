#pragma once
// Which screen rows a set of opaque rectangles hides completely, so that what is drawn before
// them can skip those rows. Header-only and free of GL so tests can hold it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/glm.hpp>

namespace ts::gfx {

constexpr size_t kMostCoverRects = 64;

// The tallest band of whole rows [top, bottom) of a `width` x `height` picture that the
// rectangles (min x, min y, max x, max y in pixels, top-left origin; at most kMostCoverRects
// are looked at) cover from edge to edge. Rectangles that only touch leave no gap: a pixel on
// a shared edge belongs to one of them. False when no row is covered.
inline bool CoveredRows(const glm::vec4* rects, size_t count, int width, int height, int& top, int& bottom) {
    count = std::min(count, kMostCoverRects);
    if (count == 0) return false;
    // The rectangles' top and bottom edges cut the screen into stretches; a stretch is covered
    // when the rectangles across it leave no gap from x = 0 to the right edge.
    std::array<float, 2 * kMostCoverRects> ys{};
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) ys[n++] = rects[i].y, ys[n++] = rects[i].w;
    std::sort(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n));
    std::array<glm::vec2, kMostCoverRects> spans{};
    const float w = static_cast<float>(width);
    float bestTop = 0, bestBottom = 0, runTop = 0;
    bool inRun = false;
    for (size_t i = 0; i + 1 < n; ++i) {
        const float y0 = ys[i], y1 = ys[i + 1];
        if (!(y1 > y0)) continue;
        const float mid = (y0 + y1) * 0.5f;
        size_t m = 0;
        for (size_t k = 0; k < count; ++k)
            if (rects[k].y <= mid && rects[k].w >= mid) spans[m++] = {rects[k].x, rects[k].z};
        std::sort(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(m),
                  [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
        bool covered = m > 0 && spans[0].x <= 0.0f;
        float reach = 0.0f;
        for (size_t k = 0; covered && k < m; ++k) {
            if (spans[k].x > reach) covered = false;
            reach = std::max(reach, spans[k].y);
        }
        covered = covered && reach >= w;
        if (covered && !inRun) runTop = y0, inRun = true;
        if (!covered) inRun = false;
        if (inRun && y1 - runTop > bestBottom - bestTop) bestTop = runTop, bestBottom = y1;
    }
    // Whole rows only: those whose pixels lie inside the band.
    top = std::max(0, static_cast<int>(std::ceil(bestTop)));
    bottom = std::min(height, static_cast<int>(std::floor(bestBottom)));
    return bottom > top;
}

}  // namespace ts::gfx
