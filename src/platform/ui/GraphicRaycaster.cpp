/*
 * Finds the graphics under a UI point. RaycastCanvas converts the point once for a root canvas and
 * filters what WalkCanvas visits; SortResults puts the hits in order. Raycast does both for a
 * single canvas, while EventSystem collects from several roots before sorting.
 */
#include "platform/ui/GraphicRaycaster.h"

#include <algorithm>
#include <tuple>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace ts {

TS_REGISTER_COMPONENT(GraphicRaycaster)

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

void GraphicRaycaster::RaycastCanvas(Canvas& root, const glm::vec2& uiPoint, const Canvas* onlyOwner,
                                     std::vector<RaycastResult>& results) {
    glm::vec2 p;
    float distance = 0;
    // UiToCanvas fills in p and distance; when it fails, nothing is appended.
    if (!root.isActiveAndEnabled() || !root.UiToCanvas(uiPoint, p, distance)) return;
    const bool world = root.isWorldSpace();
    WalkCanvas(root, [&](const UiVisit& v) {
        if (!v.graphic.raycastTarget || !v.blocksRaycasts) return;
        // With onlyOwner set, ownerRaycasts is not consulted; Raycast has checked its own
        // raycaster by then.
        if (onlyOwner ? &v.owner != onlyOwner : !v.ownerRaycasts) return;
        if (!v.rect.Contains(p) || (v.clipped && !v.clip.Contains(p))) return;
        RaycastResult r;
        r.gameObject = &v.graphic.gameObject();
        r.graphic = &v.graphic;
        r.canvas = &root;
        r.canvasPosition = p;
        r.distance = distance;
        r.sortingOrder = root.sortingOrder;
        r.order = v.order;
        r.canvasSerial = root.enableSerial();
        r.worldSpace = world;
        results.push_back(r);
    });
}

void GraphicRaycaster::SortResults(std::vector<RaycastResult>::iterator begin, std::vector<RaycastResult>::iterator end) {
    std::sort(begin, end, [](const RaycastResult& a, const RaycastResult& b) {
        // Ascending order, so fields where the larger value wins are negated: sorting orders 5 and
        // 2 compare as -5 and -2. Widening first keeps the unsigned serial from wrapping when
        // negated.
        return std::make_tuple(a.worldSpace, -static_cast<int64_t>(a.sortingOrder), a.distance, -static_cast<int64_t>(a.canvasSerial), -a.order) <
               std::make_tuple(b.worldSpace, -static_cast<int64_t>(b.sortingOrder), b.distance, -static_cast<int64_t>(b.canvasSerial), -b.order);
    });
}

void GraphicRaycaster::Raycast(const glm::vec2& uiPoint, std::vector<RaycastResult>& results) {
    Canvas* own = canvas();
    if (!own || !isActiveAndEnabled()) return;
    Canvas* root = Canvas::RootOf(own->transform());
    // The caller's list may already hold results; only those appended here are sorted.
    const size_t first = results.size();
    RaycastCanvas(*root, uiPoint, own, results);
    SortResults(results.begin() + static_cast<std::ptrdiff_t>(first), results.end());
}

}  // namespace ts
