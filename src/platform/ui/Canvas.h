#pragma once
// The root of an interface tree: where its elements are laid out and in which order canvases
// are drawn and hit.
//
// ScreenSpaceOverlay: covers the screen, drawn over the 3D view; its space is UI pixels
// (UiSpace.h). With a reference resolution the canvas is scaled so that layout written for that
// resolution fits the real screen: scale = (w / refW)^(1 - match) * (h / refH)^match; rects are
// still reported in pixels, only sizes and positions below the canvas are multiplied.
// WorldSpace: a flat panel in the 3D world; its RectTransform size is in world units and its
// Transform places, turns and scales it. Taps reach it along the camera's pointer ray.
//
// Overlay canvases are above world-space ones; within each kind, a higher sortingOrder is on
// top, then (world space) the nearer panel, then the canvas enabled later. Inside a canvas a
// later sibling draws over the earlier ones and children over their parent.
//
// A Canvas below another canvas is a nested canvas: it is laid out as a plain element of the
// outer one (its own mode, order and resolution are not used; its space, and the conversions
// below, are the root's); switching it off hides its subtree, and its own GraphicRaycaster
// decides whether its elements take the pointer.
#include <cstdint>
#include <glm/glm.hpp>
#include <type_traits>

#include "platform/Enum.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/UiSpace.h"

namespace ts {

class Camera;
class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
template <>
struct EnumInfo<RenderMode> {
    static constexpr std::string_view names[] = {"ScreenSpaceOverlay", "WorldSpace"};
};

class Canvas : public Component {
    TS_COMPONENT(Canvas)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    Ref<Camera> worldCamera;  // world space: the camera taps come through; empty = the main one
    glm::vec2 referenceResolution{0.0f};  // overlay: 0 = no scaling
    float matchWidthOrHeight = 0.0f;      // 0 = match width, 1 = match height

    // Designer fields: _renderMode, _sortingOrder, _worldCamera, _referenceResolution,
    // _matchWidthOrHeight.
    void Fields(FieldSink& f) override;
    void OnEnable() override;
    void OnDisable() override;

    bool isRootCanvas() const;
    // The topmost canvas at or above `t`; nullptr if none.
    static Canvas* RootOf(const Transform& t);
    // The nearest canvas at or above `t` (the one whose raycaster serves it).
    static Canvas* NearestOf(const Transform& t);
    bool isWorldSpace() const { return renderMode == RenderMode::WorldSpace; }

    // Overlay: how much the canvas is scaled from its reference resolution (1 without one).
    float scaleFactor() const;
    // The frame of this canvas as a root; children lay out inside it.
    UiFrame RootFrame() const;
    // A full-screen frame with its origin at the centre, as an overlay canvas's.
    static UiFrame ScreenFrame(const ScreenInfo& screen, float scale);

    // The camera world-space taps come through (nullptr if there is none).
    Camera* eventCamera() const;
    // A UI point to this canvas's space: identity for overlays; world space through the
    // camera ray, with `distance` along it. False when the ray misses the panel's plane.
    bool UiToCanvas(const glm::vec2& uiPoint, glm::vec2& canvasPoint, float& distance) const;
    // A point of this canvas's space to the UI point where it shows.
    glm::vec2 CanvasToUi(const glm::vec2& canvasPoint) const;
    // World space: a point of the canvas plane in the world (for overlays, z = 0).
    glm::vec3 CanvasToWorld(const glm::vec2& canvasPoint) const;
    // Where a ray meets the panel's plane, in canvas space; false if parallel or behind.
    bool RayToCanvas(const Ray& ray, glm::vec2& canvasPoint, float& distance) const;

    // Registration order with the event system; later canvases are on top of equal ones.
    uint32_t enableSerial() const { return enableSerial_; }

private:
    uint32_t enableSerial_ = 0;
    mutable bool warnedScale_ = false;
};

// One graphic met while walking a canvas, with everything that decides how it draws and
// whether it takes the pointer.
struct UiVisit {
    Graphic& graphic;
    const UiFrame& frame;
    UiRect rect;          // canvas space
    UiRect clip;          // canvas space; meaningful when clipped
    bool clipped;         // under a RectMask2D
    float alpha;          // product of the CanvasGroup alphas above
    bool blocksRaycasts;  // false under a CanvasGroup that lets the pointer through
    bool interactable;    // false under a CanvasGroup that is not interactable
    Canvas& owner;        // the nearest canvas
    bool ownerRaycasts;   // the owner has an enabled GraphicRaycaster
    int order;            // draw order in the canvas, 0 first (bottom)
};

namespace detail {
using UiVisitFn = void (*)(void* ctx, const UiVisit& visit);
void WalkCanvas(Canvas& root, void* ctx, UiVisitFn fn);
}  // namespace detail

// Calls `fn(const UiVisit&)` for every enabled graphic of an active, enabled root canvas, in
// draw order, skipping inactive objects and switched-off nested canvases. Allocates nothing.
template <class Fn>
void WalkCanvas(Canvas& root, Fn&& fn) {
    detail::WalkCanvas(root, &fn, [](void* ctx, const UiVisit& v) { (*static_cast<std::remove_reference_t<Fn>*>(ctx))(v); });
}

}  // namespace ts
