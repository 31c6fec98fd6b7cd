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
    enableSerial_ = events.NextCanvasSerial();
    events.RegisterCanvas(this);
}

void Canvas::OnDisable() {
    if (auto* events = scene().FindSystem<EventSystem>()) events->UnregisterCanvas(this);
}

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
    if (!(ref.x > 0 && ref.y > 0) || screen.width <= 0 || screen.height <= 0 || std::isnan(matchWidthOrHeight)) {
        if (!warnedScale_) {
            warnedScale_ = true;
            Log::Warning("Canvas on " + gameObject().Path() + ": bad reference resolution or match, not scaled");
        }
        return 1.0f;
    }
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
    f.rect = {-half / scale, half / scale};
    return f;
}

UiFrame Canvas::RootFrame() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return ScreenFrame(scene().screen(), scaleFactor());
    UiFrame f;
    if (const auto* rt = GetComponent<RectTransform>()) {
        glm::vec2 size = rt->sizeDelta;
        if (!(size.x >= 0 && size.y >= 0)) {
            if (!warnedScale_) {
                warnedScale_ = true;
                Log::Warning("Canvas on " + gameObject().Path() + ": negative or invalid panel size clamped to 0");
            }
            size = glm::vec2(std::max(size.x, 0.0f), std::max(size.y, 0.0f));
            if (std::isnan(size.x)) size.x = 0;
            if (std::isnan(size.y)) size.y = 0;
        }
        f.rect = {-size * rt->pivot, size * (glm::vec2(1.0f) - rt->pivot)};
    }
    return f;
}

Camera* Canvas::eventCamera() const {
    if (Camera* c = worldCamera.Get()) return c;
    return Camera::Main(scene());
}

bool Canvas::RayToCanvas(const Ray& ray, glm::vec2& canvasPoint, float& distance) const {
    const Transform& t = transform();
    const glm::vec3 n = glm::normalize(t.rotation() * glm::vec3(0, 0, 1));
    const float denom = glm::dot(n, ray.direction);
    if (std::abs(denom) < 1e-6f) return false;
    const float d = glm::dot(t.position() - ray.origin, n) / denom;
    if (!(d >= 0)) return false;
    const glm::vec3 local = t.InverseTransformPoint(ray.GetPoint(d));
    canvasPoint = {local.x, local.y};
    distance = d;
    return true;
}

bool Canvas::UiToCanvas(const glm::vec2& uiPoint, glm::vec2& canvasPoint, float& distance) const {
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
    if (renderMode == RenderMode::ScreenSpaceOverlay) return {p.x, p.y, 0.0f};
    return transform().TransformPoint({p.x, p.y, 0.0f});
}

glm::vec2 Canvas::CanvasToUi(const glm::vec2& p) const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return p;
    Camera* cam = eventCamera();
    if (!cam) return p;
    const glm::vec3 s = cam->WorldToScreenPoint(CanvasToWorld(p));
    return ScreenToUi(scene().screen(), {s.x, s.y});
}

// ---- walking ----

namespace detail {
namespace {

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

bool HasEnabledRaycaster(const GameObject& go) {
    const auto* r = go.GetComponent<GraphicRaycaster>();
    return r && r->enabled();
}

void WalkNode(Walker& w, const Transform& t, const UiFrame& frame, WalkState st) {
    const GameObject& go = t.gameObject();
    const auto& comps = go.components();
    for (const auto& up : comps) {
        Component* c = up.get();
        if (auto* cv = dynamic_cast<Canvas*>(c)) {
            if (cv == w.root) continue;
            if (!cv->enabled()) return;  // a switched-off nested canvas hides its subtree
            st.owner = cv;
            st.ownerRaycasts = HasEnabledRaycaster(go);
        } else if (!c->enabled()) {
            continue;
        } else if (auto* g = dynamic_cast<CanvasGroup*>(c)) {
            if (g->ignoreParentGroups) {
                st.alpha = g->alpha;
                st.blocks = g->blocksRaycasts;
                st.interactable = g->interactable;
            } else {
                st.alpha *= g->alpha;
                st.blocks = st.blocks && g->blocksRaycasts;
                st.interactable = st.interactable && g->interactable;
            }
        } else if (dynamic_cast<RectMask2D*>(c)) {
            const UiRect r = frame.CanvasRect();
            st.clip = st.clipped ? st.clip.Intersect(r) : r;
            st.clipped = true;
        }
    }
    const UiRect rect = frame.CanvasRect();
    for (size_t i = 0; i < comps.size(); ++i) {
        auto* g = dynamic_cast<Graphic*>(comps[i].get());
        if (!g || !g->enabled()) continue;
        const UiVisit v{*g, frame, rect, st.clip, st.clipped, st.alpha, st.blocks, st.interactable, *st.owner, st.ownerRaycasts, w.order++};
        w.fn(w.ctx, v);
    }
    for (const Transform* child : t.children()) {
        const GameObject& cg = child->gameObject();
        if (!cg.activeSelf()) continue;
        WalkNode(w, *child, RectTransform::ChildFrame(frame, cg.GetComponent<RectTransform>(), *child), st);
    }
}

}  // namespace

void WalkCanvas(Canvas& root, void* ctx, UiVisitFn fn) {
    if (!root.isActiveAndEnabled()) return;
    Walker w{&root, ctx, fn};
    WalkState st;
    st.owner = &root;
    st.ownerRaycasts = HasEnabledRaycaster(root.gameObject());
    WalkNode(w, root.transform(), root.RootFrame(), st);
}

}  // namespace detail

}  // namespace ts
