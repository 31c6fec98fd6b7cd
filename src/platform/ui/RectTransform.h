#pragma once
// The layout rect of an interface element, next to its Transform.
//
// The rect hangs from its parent's rect: the anchors are fractions of the parent rect (0,0 its
// bottom-left, 1,1 its top-right); the pivot is the fraction of this rect that sits at the
// anchored position. Equal anchors give a fixed-size rect of `sizeDelta`; spread anchors
// stretch with the parent and `sizeDelta` is added to the spread (negative insets it).
//
// The anchored position is the Transform's local x, y, measured from the anchor reference
// point (the point between the anchors at the pivot's fractions), so position tweens on the
// Transform move interface elements too. The Transform's local scale scales the rect about
// its pivot, children included; rotation is not used by layout or ray casts.
//
// Under a root canvas the rect is in that canvas's space (UiSpace.h). An object under the
// canvas without a RectTransform passes its parent's rect on unchanged.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/ui/UiSpace.h"

namespace ts {

class Canvas;

class RectTransform : public Component {
    TS_COMPONENT(RectTransform)
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};

    // Designer fields: _anchorMin, _anchorMax, _pivot, _sizeDelta. The anchored position is the
    // object's "position" in the scene file.
    void Fields(FieldSink& f) override;
    void Awake() override;

    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& p);

    // Where this element lies in its root canvas's space, computed from the parent chain.
    UiFrame Frame() const;
    // The rect in canvas space (scaled).
    UiRect rect() const { return Frame().CanvasRect(); }
    // The size in own units, before scale: anchor spread times parent size, plus sizeDelta.
    glm::vec2 size() const { return Frame().rect.size(); }
    // Sets sizeDelta so that the rect has this size under the current anchors.
    void SetSize(const glm::vec2& size);

    // The root canvas above (or on) this object; nullptr outside any canvas.
    Canvas* canvas() const;
    // The UI point where the rect's centre shows on screen (for a world-space canvas through
    // its camera). What a tap on this element presses.
    glm::vec2 UiCenter() const;
    // Moves the element so its pivot shows at a UI point (world-space canvases: where the
    // pointer ray meets the canvas plane). Does nothing when the point cannot be placed.
    void SetUiPosition(const glm::vec2& uiPoint);

    // Layout of a child of `parent`; `rt` may be null (a plain object passes the rect on).
    static UiFrame ChildFrame(const UiFrame& parent, const RectTransform* rt, const Transform& t);
    // The frame of any object, under its root canvas or, outside one, under the screen.
    static UiFrame FrameOf(const Transform& t);

private:
    mutable bool warnedSize_ = false;
};

}  // namespace ts
