/*
 * Moves the content in response to drags, then lets it glide or spring back once per frame.
 * GetBounds puts view and content into the content parent's units, and Offset tells how far the
 * content must shift to cover the view again; dragging, springing and clamping all build on these
 * two. OnBeginDrag records the start points that OnDrag measures from. LateUpdate moves released
 * content, samples velocity while a drag is on, and raises the change event last, so listeners get
 * the position after that frame's motion.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace ts {

TS_REGISTER_COMPONENT(ScrollRect)

void ScrollRect::Fields(FieldSink& f) {
    f("_content", content);
    f("_viewport", viewport);
    f("_horizontal", horizontal);
    f("_vertical", vertical);
    f("_movementType", movementType);
    f("_elasticity", elasticity);
    f("_inertia", inertia);
    f("_decelerationRate", decelerationRate);
}

void ScrollRect::Awake() {
    // The comparisons are negated so that NaN fails them too; NaN then gets the default value,
    // other numbers the nearest limit.
    if (!(elasticity >= 0) || !(decelerationRate >= 0 && decelerationRate <= 1)) {
        WarnOnce("values", "elasticity or deceleration rate out of range, clamped");
        elasticity = std::isnan(elasticity) ? 0.1f : std::max(elasticity, 0.0f);
        decelerationRate = std::isnan(decelerationRate) ? 0.135f : std::clamp(decelerationRate, 0.0f, 1.0f);
    }
}

// Forgetting the previous position keeps a move made while disabled from counting as speed or
// raising the event after re-enabling.
void ScrollRect::OnDisable() {
    dragging_ = false;
    hasPrev_ = false;
    velocity = glm::vec2(0.0f);
}

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

namespace {
// A negative parent scale swaps the corners, so min and max are sorted again after the conversion.
UiRect ToLocalRect(const UiFrame& parent, const UiRect& canvasRect) {
    const glm::vec2 a = parent.ToLocal(canvasRect.min), b = parent.ToLocal(canvasRect.max);
    return {glm::min(a, b), glm::max(a, b)};
}

// Maps an overshoot of any length to a visible one that stays below the view size, with the same
// sign. For a view of 100, an overshoot of 20 gives 100 * (1 - 1 / 1.11), about 9.9.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards `target` (the usual smooth-damp formula).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // The floor keeps an elasticity of 0 from dividing by zero; it then acts as a nearly instant
    // snap.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((target - current > 0) == (out > target)) {  // overshot
        out = target;
        speed = 0;
    }
    return out;
}
}  // namespace

bool ScrollRect::GetBounds(Bounds2& b) const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) {
        if (!warned_) {
            warned_ = true;
            Log::Warning("ScrollRect on " + gameObject().Path() + ": no content or viewport, not scrolling");
        }
        return false;
    }
    const Transform* parentT = c->transform().parent();
    const UiFrame parent = parentT ? RectTransform::FrameOf(*parentT) : Canvas::ScreenFrame(scene().screen(), 1.0f);
    // Sharing the parent's units with anchoredPosition lets callers add differences between these
    // rects straight to the content's position.
    b.content = ToLocalRect(parent, RectTransform::ChildFrame(parent, c, c->transform()).CanvasRect());
    b.view = ToLocalRect(parent, v->rect());
    return true;
}

glm::vec2 ScrollRect::Offset(const Bounds2& b, const glm::vec2& delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    const RectTransform* c = content.Get();
    const glm::vec2 pivot = c ? c->pivot : glm::vec2(0.5f);
    glm::vec2 cMin = b.content.min + delta, cMax = b.content.max + delta;
    // A content smaller than the view may sit anywhere inside it: grow its bounds to the
    // view's size about its pivot, so the edges below stop it at the pivot side.
    const glm::vec2 excess = b.view.size() - (cMax - cMin);
    for (int a = 0; a < 2; ++a)
        if (excess[a] > 0) {
            // With a view of 0..100, content at 10..50 and pivot 0.5, the bounds grow to -20..80;
            // the offset is then +20 and the content settles centred at 30..70.
            cMin[a] -= excess[a] * pivot[a];
            cMax[a] += excess[a] * (1 - pivot[a]);
        }
    const bool axisOn[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axisOn[a]) continue;
        if (cMin[a] > b.view.min[a])
            offset[a] = b.view.min[a] - cMin[a];
        else if (cMax[a] < b.view.max[a])
            offset[a] = b.view.max[a] - cMax[a];
    }
    return offset;
}

bool ScrollRect::PointerToParent(const glm::vec2& uiPoint, glm::vec2& out) const {
    RectTransform* c = content.Get();
    if (!c) return false;
    glm::vec2 canvasPoint = uiPoint;
    float distance = 0;
    if (Canvas* cv = c->canvas(); cv && !cv->UiToCanvas(uiPoint, canvasPoint, distance)) return false;
    const Transform* parentT = c->transform().parent();
    const UiFrame parent = parentT ? RectTransform::FrameOf(*parentT) : Canvas::ScreenFrame(scene().screen(), 1.0f);
    // The parent's space does not move with the content, so points taken at different times of a
    // drag can be subtracted.
    out = parent.ToLocal(canvasPoint);
    return true;
}

void ScrollRect::SetContentPosition(glm::vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    const glm::vec2 now = c->anchoredPosition();
    // A switched-off axis keeps its current position, whatever the drag or glide worked out for
    // it.
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p != now) c->SetAnchoredPosition(p);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    // If the pointer cannot be placed on the canvas, dragging_ stays false and the drag events
    // that follow are ignored.
    if (!PointerToParent(e.position, pointerStart_)) return;
    contentStart_ = content->anchoredPosition();
    velocity = glm::vec2(0.0f);
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled()) return;
    glm::vec2 local;
    Bounds2 b;
    if (!PointerToParent(e.position, local) || !GetBounds(b)) return;
    // Measuring from the drag's start rather than adding up steps keeps the rubber resistance from
    // compounding with each event.
    glm::vec2 pos = contentStart_ + (local - pointerStart_);
    // The bounds show the content where it is now, so Offset needs the distance from there to the
    // wanted position.
    const glm::vec2 offset = Offset(b, pos - content->anchoredPosition());
    pos += offset;
    if (movementType == MovementType::Elastic)
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) pos[a] -= RubberDelta(offset[a], b.view.size()[a]);
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    Bounds2 b;
    if (!c || !GetBounds(b)) return;
    const float dt = time().unscaledDeltaTime;
    const glm::vec2 offset = Offset(b, glm::vec2(0.0f));
    if (!dragging_ && dt > 0 && (offset != glm::vec2(0.0f) || velocity != glm::vec2(0.0f))) {
        glm::vec2 pos = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = velocity[a];
                // The spring starts from the glide's velocity, so content that flies over an edge
                // slows and turns back smoothly.
                pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], speed, elasticity, dt);
                velocity[a] = std::abs(speed) < 1 ? 0 : speed;
            } else if (inertia) {
                // Raising to dt makes the slowdown independent of frame rate: at 0.135, a speed of
                // 1000 drops to 135 after one second. Below 1 unit per second it is cut to 0 so
                // the glide ends.
                velocity[a] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity[a]) < 1) velocity[a] = 0;
                pos[a] += velocity[a] * dt;
            } else {
                velocity[a] = 0;
            }
        }
        // `b` was measured before this move, so the move is passed as the delta.
        if (movementType == MovementType::Clamped) pos += Offset(b, pos - c->anchoredPosition());
        SetContentPosition(pos);
    }
    const glm::vec2 now = c->anchoredPosition();
    // Blending evens out jerky pointer steps: a frame of 0.02 s takes 20% of the new speed, one of
    // 0.1 s or more takes all of it. The result is the glide speed on release.
    if (dragging_ && inertia && dt > 0 && hasPrev_) velocity = glm::mix(velocity, (now - prevPosition_) / dt, std::min(dt * 10, 1.0f));
    // The first frame only records a baseline. Later frames compare positions, so moves made by
    // other code through the Transform raise the event as well.
    if (!hasPrev_ || now != prevPosition_) {
        const bool moved = hasPrev_;
        prevPosition_ = now;
        hasPrev_ = true;
        if (moved) onValueChanged.Raise(normalizedPosition());
    }
}

glm::vec2 ScrollRect::normalizedPosition() const {
    Bounds2 b;
    if (!GetBounds(b)) return glm::vec2(0.0f);
    glm::vec2 n(0.0f);
    for (int a = 0; a < 2; ++a) {
        const float hidden = b.content.size()[a] - b.view.size()[a];
        // With a view of 0..100 and content at -50..250, 200 units are hidden and 50 lie below the
        // view's start, giving 0.25. Content pulled past an edge reads below 0 or above 1.
        n[a] = hidden > 0 ? (b.view.min[a] - b.content.min[a]) / hidden : 0.0f;
    }
    return n;
}

void ScrollRect::SetNormalized(int axis, float value) {
    Bounds2 b;
    RectTransform* c = content.Get();
    if (!c || !GetBounds(b) || std::isnan(value)) return;
    const float hidden = b.content.size()[axis] - b.view.size()[axis];
    if (hidden <= 0) return;
    const float wantMin = b.view.min[axis] - std::clamp(value, 0.0f, 1.0f) * hidden;
    glm::vec2 pos = c->anchoredPosition();
    pos[axis] += wantMin - b.content.min[axis];
    // Writes the position directly, so this works on an axis that is switched off for dragging.
    // The event follows from LateUpdate, which notices the change.
    c->SetAnchoredPosition(pos);
    velocity[axis] = 0;
}

void ScrollRect::SetNormalizedPosition(const glm::vec2& n) {
    SetNormalized(0, n.x);
    SetNormalized(1, n.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalized(0, x); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalized(1, y); }

}  // namespace ts
