/*
 * Turns anchors, pivot and size delta into a rect by walking the parent chain down from the
 * outermost canvas, or from the screen when there is none. FrameOf finds that top and recurses
 * through FrameBelow, while ChildFrame does the arithmetic for one level. No frame is stored here,
 * so a query recomputes the chain from the current Transform values. The setters run the same
 * arithmetic backwards and write sizeDelta or the Transform's local position.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"

namespace ts {

TS_REGISTER_COMPONENT(RectTransform)

void RectTransform::Fields(FieldSink& f) {
    f("_anchorMin", anchorMin);
    f("_anchorMax", anchorMax);
    f("_pivot", pivot);
    f("_sizeDelta", sizeDelta);
}

namespace {
bool Finite(const glm::vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

void RectTransform::Awake() {
    // Non-finite layout values would poison every rect below this one.
    bool bad = false;
    // One bad component resets the whole vector: sizeDelta to 0, anchors and pivot to the centre
    // value 0.5.
    for (glm::vec2* v : {&anchorMin, &anchorMax, &pivot, &sizeDelta})
        if (!Finite(*v)) {
            *v = glm::vec2(v == &sizeDelta ? 0.0f : 0.5f);
            bad = true;
        }
    if (bad) WarnOnce("nan", "non-finite layout value reset");
}

glm::vec2 RectTransform::anchoredPosition() const {
    const glm::vec3& p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(const glm::vec2& p) {
    // Layout uses x and y only, so the old z is carried over.
    const glm::vec3& old = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y, old.z});
}

UiFrame RectTransform::ChildFrame(const UiFrame& parent, const RectTransform* rt, const Transform& t) {
    if (!rt) return parent;
    const UiRect& p = parent.rect;
    const glm::vec2 aMin = p.min + rt->anchorMin * p.size();
    const glm::vec2 aMax = p.min + rt->anchorMax * p.size();
    glm::vec2 size = (aMax - aMin) + rt->sizeDelta;
    // Insets larger than the anchor spread end up here; the flag limits the warning to one per
    // component, since this runs on every layout query.
    if (size.x < 0 || size.y < 0 || !Finite(size)) {
        if (!rt->warnedSize_) {
            rt->warnedSize_ = true;
            Log::Warning("RectTransform on " + rt->gameObject().Path() + ": negative or invalid size clamped to 0");
        }
        size = Finite(size) ? glm::max(size, glm::vec2(0.0f)) : glm::vec2(0.0f);
    }
    const glm::vec3& lp = t.localPosition();
    const glm::vec3& ls = t.localScale();
    // With a parent 200 wide, anchors 0 and 1, sizeDelta -20 and pivot 0.5, the size is 180, the
    // pivot lands at 100 plus the local x, and the rect runs from -90 to 90 around it.
    const glm::vec2 pivotPos = aMin + (aMax - aMin) * rt->pivot + glm::vec2(lp.x, lp.y);
    UiFrame f;
    f.offset = parent.ToCanvas(pivotPos);
    f.scale = parent.scale * glm::vec2(ls.x, ls.y);
    f.rect = {-size * rt->pivot, size * (glm::vec2(1.0f) - rt->pivot)};
    return f;
}

namespace {
// Frame of `t` given that `top` (an ancestor or `t` itself) is the root of the layout.
UiFrame FrameBelow(const Transform& t, const Transform& top, const UiFrame& topFrame) {
    if (&t == &top) return topFrame;
    // The parent's frame must be known before the child's. FrameOf takes `top` from this same
    // parent chain, so the recursion stops before parent() can be null.
    const UiFrame parent = FrameBelow(*t.parent(), top, topFrame);
    return RectTransform::ChildFrame(parent, t.gameObject().GetComponent<RectTransform>(), t);
}
}  // namespace

UiFrame RectTransform::FrameOf(const Transform& t) {
    const Transform* top = &t;
    const Canvas* rootCanvas = nullptr;
    // The walk goes on past the first canvas, so with nested canvases the outermost one becomes
    // the root.
    for (const Transform* a = &t; a; a = a->parent()) {
        if (const Canvas* c = a->gameObject().GetComponent<Canvas>()) rootCanvas = c, top = a;
        if (!a->parent() && !rootCanvas) top = a;
    }
    if (rootCanvas) return FrameBelow(t, *top, rootCanvas->RootFrame());
    // No canvas: the topmost object stands for the screen.
    return FrameBelow(t, *top, Canvas::ScreenFrame(t.gameObject().scene().screen(), 1.0f));
}

UiFrame RectTransform::Frame() const { return FrameOf(transform()); }

void RectTransform::SetSize(const glm::vec2& s) {
    const UiFrame parent = transform().parent() ? FrameOf(*transform().parent()) : Canvas::ScreenFrame(scene().screen(), 1.0f);
    // With a parent 200 wide and anchors 0 and 1, asking for 150 stores -50.
    sizeDelta = s - (anchorMax - anchorMin) * parent.rect.size();
}

Canvas* RectTransform::canvas() const { return Canvas::RootOf(transform()); }

glm::vec2 RectTransform::UiCenter() const {
    const glm::vec2 c = rect().center();
    Canvas* cv = canvas();
    return cv ? cv->CanvasToUi(c) : c;
}

void RectTransform::SetUiPosition(const glm::vec2& uiPoint) {
    Canvas* cv = canvas();
    glm::vec2 canvasPoint = uiPoint;
    float distance = 0;
    // Without a canvas the UI point is used directly as the canvas point.
    if (cv && !cv->UiToCanvas(uiPoint, canvasPoint, distance)) return;
    const Transform* parentT = transform().parent();
    const UiFrame parent = parentT ? FrameOf(*parentT) : Canvas::ScreenFrame(scene().screen(), 1.0f);
    // Invert ChildFrame's pivot placement: pivotPos = anchorRef + anchoredPosition.
    const glm::vec2 inParent = parent.ToLocal(canvasPoint);
    const UiRect& p = parent.rect;
    const glm::vec2 aMin = p.min + anchorMin * p.size();
    const glm::vec2 aMax = p.min + anchorMax * p.size();
    SetAnchoredPosition(inParent - (aMin + (aMax - aMin) * pivot));
}

}  // namespace ts
