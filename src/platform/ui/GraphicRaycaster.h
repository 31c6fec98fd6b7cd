#pragma once
// Lets the pointer hit the graphics of its canvas. Switched off, its canvas ignores touches
// (that is how the game keeps the joystick still while a popup is open). A canvas without
// an enabled raycaster takes no pointer input.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/ui/PointerEvents.h"

namespace ts {

class Canvas;

class GraphicRaycaster : public Component {
    TS_COMPONENT(GraphicRaycaster)
public:
    // No designer fields.

    Canvas* canvas() const;

    // Appends the raycast-target graphics of this canvas under a UI point, topmost first.
    // Skips inactive objects, disabled graphics and subtrees under a CanvasGroup that does not
    // block raycasts. A disabled raycaster finds nothing.
    void Raycast(const glm::vec2& uiPoint, std::vector<RaycastResult>& results);

    // Ray cast of one root canvas; `onlyOwner` limits it to graphics whose nearest canvas is
    // that one, otherwise every graphic whose nearest canvas has an enabled raycaster counts.
    // Appends unsorted.
    static void RaycastCanvas(Canvas& root, const glm::vec2& uiPoint, const Canvas* onlyOwner,
                              std::vector<RaycastResult>& results);
    // Topmost first: overlays, higher sorting order, nearer panel, later canvas, later drawn.
    static void SortResults(std::vector<RaycastResult>::iterator begin, std::vector<RaycastResult>::iterator end);
};

}  // namespace ts
