/*
 * Lays out canvas roots, converts points between UI pixels, canvas space and the world, and walks
 * a canvas's tree to hand its enabled graphics to a callback in draw order. RootFrame gives the
 * starting frame; WalkNode then passes frame, opacity, clip and pointer state from parent to
 * child, so the callback need not search upwards. Point conversions asked of a nested canvas are
 * forwarded to the topmost one, found by RootOf. Enabling registers a canvas with the scene's
 * event system and disabling takes it off.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/camera/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace ts {

TS_REGISTER_COMPONENT(Canvas)

void Canvas::Fields(FieldSink& f) {
    f("_renderMode", renderMode);
    f("_sortingOrder", sortingOrder);
    f("_worldCamera", worldCamera);
    f("_referenceResolution", referenceResolution);
    f("_matchWidthOrHeight", matchWidthOrHeight);
}

void Canvas::OnEnable() {
    EventSystem& events = scene().System<EventSystem>();
    // A new serial on each enable, so switching a canvas off and on moves it above its equals.
    enableSerial_ = events.NextCanvasSerial();
    events.RegisterCanvas(this);
}

void Canvas::OnDisable() {
    if (auto* events = scene().FindSystem<EventSystem>()) events->UnregisterCanvas(this);
}

// Climbs to the top and keeps overwriting `root`, so the last canvas found wins. Switched-off
// canvases count as well.
Canvas* Canvas::RootOf(const Transform& t) {
    Canvas* root = nullptr;
    for (const Transform* a = &t; a; a = a->parent())
        if (Canvas* c = a->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

Canvas* Canvas::NearestOf(const Transform& t) {
    for (const Transform* a = &t; a; a = a->parent())
        if (Canvas* c = a->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* a = transform().parent(); a; a = a->parent())
        if (a->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

float Canvas::scaleFactor() const {
    if (renderMode != RenderMode::ScreenSpaceOverlay) return 1.0f;
    const glm::vec2 ref = referenceResolution;
    if (ref.x == 0 && ref.y == 0) return 1.0f;
    const ScreenInfo& screen = scene().screen();
    // The test is written as a negated "greater than" so that a NaN resolution fails it too. A
    // zero size must not reach the divisions and logarithms below.
    if (!(ref.x > 0 && ref.y > 0) || screen.width <= 0 || screen.height <= 0 || std::isnan(matchWidthOrHeight)) {
        if (!warnedScale_) {
            warnedScale_ = true;
            Log::Warning("Canvas on " + gameObject().Path() + ": bad reference resolution or match, not scaled");
        }
        return 1.0f;
    }
    // Blending the logarithms gives a weighted geometric mean of the two ratios. A 1600x600 screen
    // with an 800x600 reference has logW = 1 and logH = 0: match 0 gives 2, match 1 gives 1, and
    // match 0.5 gives 2^0.5, about 1.41.
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(static_cast<float>(screen.width) / ref.x);
    const float logH = std::log2(static_cast<float>(screen.height) / ref.y);
    return std::exp2(logW + (logH - logW) * m);
}

UiFrame Canvas::ScreenFrame(const ScreenInfo& screen, float scale) {
    const glm::vec2 half(static_cast<float>(std::max(screen.width, 0)) * 0.5f, static_cast<float>(std::max(screen.height, 0)) * 0.5f);
    UiFrame f;
    f.offset = half;
    f.scale = glm::vec2(scale);
    // The rect is in canvas units before scaling, so `scale` must not be 0. For a 1600x600 screen
    // at scale 2, the offset is (800, 300) and the rect runs from (-400, -150) to (400, 150).
    f.rect = {-half / scale, half / scale};
    return f;
}

UiFrame Canvas::RootFrame() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return ScreenFrame(scene().screen(), scaleFactor());
    UiFrame f;
    if (const auto* rt = GetComponent<RectTransform>()) {
        glm::vec2 size = rt->sizeDelta;
        if (!(size.x >= 0 && size.y >= 0)) {
            // The flag is shared with scaleFactor, so a canvas logs at most one of the two
            // warnings.
            if (!warnedScale_) {
                warnedScale_ = true;
                Log::Warning("Canvas on " + gameObject().Path() + ": negative or invalid panel size clamped to 0");
            }
            size = glm::vec2(std::max(size.x, 0.0f), std::max(size.y, 0.0f));
            // std::max(NaN, 0) returns its first argument, so NaN survives the clamp above and
            // needs its own check.
            if (std::isnan(size.x)) size.x = 0;
            if (std::isnan(size.y)) size.y = 0;
        }
        // The panel's origin is its pivot: size (4, 2) with pivot (0.5, 0) spans x from -2 to 2
        // and y from 0 to 2.
        f.rect = {-size * rt->pivot, size * (glm::vec2(1.0f) - rt->pivot)};
    }
    return f;
}

Camera* Canvas::eventCamera() const {
    if (Camera* c = worldCamera.Get()) return c;
    return Camera::Main(scene());
}

bool Canvas::RayToCanvas(const Ray& ray, glm::vec2& canvasPoint, float& distance) const {
    // A topmost canvas is its own root, so the forwarding ends after one step.
    if (const Canvas* root = RootOf(transform()); root && root != this) return root->RayToCanvas(ray, canvasPoint, distance);
    const Transform& t = transform();
    const glm::vec3 n = glm::normalize(t.rotation() * glm::vec3(0, 0, 1));
    const float denom = glm::dot(n, ray.direction);
    // A ray nearly parallel to the plane would divide by almost zero. The sign of `denom` is not
    // tested, so a panel can be hit from either side.
    if (std::abs(denom) < 1e-6f) return false;
    const float d = glm::dot(t.position() - ray.origin, n) / denom;
    // Rejects a plane behind the ray's origin and, through the negated form, a NaN distance.
    if (!(d >= 0)) return false;
    const glm::vec3 local = t.InverseTransformPoint(ray.GetPoint(d));
    // The plane has no edges here: a point outside the panel's rect is still a hit, and the caller
    // compares it with rects.
    canvasPoint = {local.x, local.y};
    distance = d;
    return true;
}

bool Canvas::UiToCanvas(const glm::vec2& uiPoint, glm::vec2& canvasPoint, float& distance) const {
    if (const Canvas* root = RootOf(transform()); root && root != this) return root->UiToCanvas(uiPoint, canvasPoint, distance);
    if (renderMode == RenderMode::ScreenSpaceOverlay) {
        canvasPoint = uiPoint;
        distance = 0;
        return true;
    }
    Camera* cam = eventCamera();
    if (!cam) return false;
    return RayToCanvas(cam->ScreenPointToRay(UiToScreen(scene().screen(), uiPoint)), canvasPoint, distance);
}

glm::vec3 Canvas::CanvasToWorld(const glm::vec2& p) const {
    if (const Canvas* root = RootOf(transform()); root && root != this) return root->CanvasToWorld(p);
    if (renderMode == RenderMode::ScreenSpaceOverlay) return {p.x, p.y, 0.0f};
    return transform().TransformPoint({p.x, p.y, 0.0f});
}

glm::vec2 Canvas::CanvasToUi(const glm::vec2& p) const {
    if (const Canvas* root = RootOf(transform()); root && root != this) return root->CanvasToUi(p);
    if (renderMode == RenderMode::ScreenSpaceOverlay) return p;
    Camera* cam = eventCamera();
    if (!cam) return p;
    const glm::vec3 s = cam->WorldToScreenPoint(CanvasToWorld(p));
    return ScreenToUi(scene().screen(), {s.x, s.y});
}

// ---- walking ----

namespace detail {
namespace {

// What a node hands down to its children. A child gets it by const reference and copies it before
// changing anything, so siblings do not affect each other.
struct WalkState {
    float alpha = 1.0f;
    bool blocks = true;
    bool interactable = true;
    bool clipped = false;
    UiRect clip;
    Canvas* owner = nullptr;
    bool ownerRaycasts = false;
};

struct Walker {
    Canvas* root;
    void* ctx;
    UiVisitFn fn;
    int order = 0;
};

// What a component is to the walk. Worked out once per component class with dynamic_cast and
// remembered: the walk meets the same few classes hundreds of times per ray cast.
enum class Kind : uint8_t { Other, Rect, Canvas, Group, Mask, Graphic };

// The key is the address of the component's type record. Once 64 classes are remembered, further
// ones are still classified correctly, but by casting each time.
Kind KindOf(Component* c) {
    struct Entry {
        const ComponentType* type;
        Kind kind;
    };
    static Entry cache[64];
    static int count = 0;
    const ComponentType* type = &c->Type();
    for (int i = 0; i < count; ++i)
        if (cache[i].type == type) return cache[i].kind;
    Kind k = Kind::Other;
    if (dynamic_cast<RectTransform*>(c)) k = Kind::Rect;
    else if (dynamic_cast<Canvas*>(c)) k = Kind::Canvas;
    else if (dynamic_cast<CanvasGroup*>(c)) k = Kind::Group;
    else if (dynamic_cast<RectMask2D*>(c)) k = Kind::Mask;
    else if (dynamic_cast<Graphic*>(c)) k = Kind::Graphic;
    if (count < 64) cache[count++] = {type, k};
    return k;
}

bool HasEnabledRaycaster(const GameObject& go) {
    const auto* r = go.GetComponent<GraphicRaycaster>();
    return r && r->enabled();
}

// `frame` is the parent's frame, or for the root its own; the node works out its own frame
// from its RectTransform found in the same pass over its components.
void WalkNode(Walker& w, const Transform& t, const UiFrame& parentFrame, const WalkState& inherited, bool isRoot) {
    // Most nodes change nothing: they share their parent's state and copy it only to change it.
    WalkState own;
    const WalkState* st = &inherited;
    // The first call copies the inherited state into `own` and points `st` at it; later calls
    // return the same copy. Code that writes to `own` directly must call this first, or its change
    // is lost.
    auto edit = [&]() -> WalkState& {
        if (st != &own) {
            own = inherited;
            st = &own;
        }
        return own;
    };
    const GameObject& go = t.gameObject();
    const auto& comps = go.components();
    const RectTransform* rt = nullptr;
    bool masked = false;
    // A fixed array keeps the walk free of allocation. An object with more graphics than fit is
    // handled by a second pass over its components.
    constexpr int kMaxGraphics = 4;
    Graphic* graphics[kMaxGraphics];
    int graphicCount = 0;
    bool moreGraphics = false;
    for (const auto& up : comps) {
        Component* c = up.get();
        switch (KindOf(c)) {
            case Kind::Rect:
                if (!rt) rt = static_cast<const RectTransform*>(c);
                break;
            case Kind::Canvas: {
                auto* cv = static_cast<Canvas*>(c);
                // WalkCanvas has already entered the root as owner.
                if (cv == w.root) break;
                // Nothing has been visited yet, since graphics are only collected in this loop, so
                // those listed before the canvas on this object are hidden too.
                if (!cv->enabled()) return;  // a switched-off nested canvas hides its subtree
                edit().owner = cv;
                own.ownerRaycasts = HasEnabledRaycaster(go);
                break;
            }
            case Kind::Group: {
                auto* g = static_cast<CanvasGroup*>(c);
                if (!g->enabled()) break;
                WalkState& e = edit();
                // Replaces what came from above instead of combining with it. With 0.5 inherited
                // and 0.5 here, alpha becomes 0.5 when parents are ignored and 0.25 otherwise.
                if (g->ignoreParentGroups) {
                    e.alpha = g->alpha;
                    e.blocks = g->blocksRaycasts;
                    e.interactable = g->interactable;
                } else {
                    e.alpha *= g->alpha;
                    e.blocks = e.blocks && g->blocksRaycasts;
                    e.interactable = e.interactable && g->interactable;
                }
                break;
            }
            case Kind::Mask:
                // Only noted here: the clip needs the node's frame, which needs the RectTransform,
                // and that may come later in the list.
                masked = masked || c->enabled();
                break;
            case Kind::Graphic:
                if (!c->enabled()) break;
                if (graphicCount < kMaxGraphics)
                    graphics[graphicCount++] = static_cast<Graphic*>(c);
                else
                    moreGraphics = true;
                break;
            default:
                break;
        }
    }
    const UiFrame frame = isRoot ? parentFrame : RectTransform::ChildFrame(parentFrame, rt, t);
    if (masked) {
        const UiRect r = frame.CanvasRect();
        WalkState& e = edit();
        // Nested masks narrow the clip to their overlap. This happens before the visits below, so
        // a mask also clips graphics on its own object.
        e.clip = e.clipped ? e.clip.Intersect(r) : r;
        e.clipped = true;
    }
    if (graphicCount > 0) {
        const UiRect rect = frame.CanvasRect();
        auto visit = [&](Graphic& g) {
            // The visit refers to this call's local frame, so the callback must not keep it. The
            // order counter lives in the shared Walker and so runs on through the whole tree.
            const UiVisit v{g, frame, rect, st->clip, st->clipped, st->alpha, st->blocks, st->interactable, *st->owner, st->ownerRaycasts, w.order++};
            w.fn(w.ctx, v);
        };
        if (!moreGraphics) {
            for (int i = 0; i < graphicCount; ++i) visit(*graphics[i]);
        } else {
            // Starts again from the first component instead of continuing after the array, which
            // keeps the component order.
            for (const auto& up : comps)
                if (KindOf(up.get()) == Kind::Graphic && up->enabled()) visit(*static_cast<Graphic*>(up.get()));
        }
    }
    // Children come after the node's own graphics and so get higher order numbers. An inactive
    // child is skipped with all that is below it.
    for (const Transform* child : t.children())
        if (child->gameObject().activeSelf()) WalkNode(w, *child, frame, *st, false);
}

}  // namespace

void WalkCanvas(Canvas& root, void* ctx, UiVisitFn fn) {
    if (!root.isActiveAndEnabled()) return;
    Walker w{&root, ctx, fn};
    WalkState st;
    // The owner must be set before the walk: WalkNode passes over the root's own canvas, and each
    // visit dereferences this pointer.
    st.owner = &root;
    st.ownerRaycasts = HasEnabledRaycaster(root.gameObject());
    WalkNode(w, root.transform(), root.RootFrame(), st, true);
}

}  // namespace detail

}  // namespace ts
