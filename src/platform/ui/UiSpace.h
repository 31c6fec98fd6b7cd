#pragma once
// Coordinates of the interface.
//
// UI points are pixels of the screen with the origin at the bottom left and y up, the way
// layout designers think (a positive vertical delta is upward). Every position in this folder
// is one: pointer input fed to the EventSystem, PointerEventData, ray casts, rects of
// screen-space canvases. The front end and Camera use top-left pixels; ScreenToUi and
// UiToScreen flip between the two.
//
// A rect of a world-space canvas is in that canvas's own plane: its local x, y, in the units of
// its RectTransform (the canvas Transform then places and scales the plane in the world).
#include <glm/glm.hpp>

#include "platform/Geometry.h"

namespace ts {

inline glm::vec2 ScreenToUi(const ScreenInfo& screen, const glm::vec2& topLeftPixels) {
    return {topLeftPixels.x, static_cast<float>(screen.height) - topLeftPixels.y};
}
inline glm::vec2 UiToScreen(const ScreenInfo& screen, const glm::vec2& uiPoint) {
    return {uiPoint.x, static_cast<float>(screen.height) - uiPoint.y};
}

struct UiRect {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    // Edges count as inside, so abutting widgets leave no gap between them.
    bool Contains(const glm::vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    UiRect Intersect(const UiRect& o) const {
        UiRect r{glm::max(min, o.min), glm::min(max, o.max)};
        r.max = glm::max(r.max, r.min);
        return r;
    }
    bool operator==(const UiRect&) const = default;
};

// Where one element's local space lies in its canvas: canvas = offset + scale * local. Local
// space has its origin at the element's pivot; `rect` is the element's own rect in it.
struct UiFrame {
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
    UiRect rect;
    glm::vec2 ToCanvas(const glm::vec2& local) const { return offset + scale * local; }
    glm::vec2 ToLocal(const glm::vec2& canvas) const {
        return {scale.x != 0 ? (canvas.x - offset.x) / scale.x : 0.0f, scale.y != 0 ? (canvas.y - offset.y) / scale.y : 0.0f};
    }
    // The rect in canvas space; a negative scale mirrors it but min stays below max.
    UiRect CanvasRect() const {
        const glm::vec2 a = ToCanvas(rect.min), b = ToCanvas(rect.max);
        return {glm::min(a, b), glm::max(a, b)};
    }
};

}  // namespace ts
