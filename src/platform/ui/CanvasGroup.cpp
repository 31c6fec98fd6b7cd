/*
 * Folds the settings of nested groups into one answer for an object. The static queries share
 * ForEachGroup, which climbs the transform parents and hands over the enabled groups it meets.
 * Nothing is cached, so a changed field counts from the next query.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/ComponentCast.h"
#include "platform/Fields.h"
#include "platform/Log.h"

namespace ts {

TS_REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::Fields(FieldSink& f) {
    f("_alpha", alpha);
    f("_interactable", interactable);
    f("_blocksRaycasts", blocksRaycasts);
    f("_ignoreParentGroups", ignoreParentGroups);
}

// Fields exposes alpha itself, so a loaded value is first clamped here: 1.5 becomes 1.
void CanvasGroup::Awake() {
    const float loaded = alpha;
    alpha = 1.0f;  // what a NaN from the scene leaves behind
    SetAlpha(loaded);
}

void CanvasGroup::SetAlpha(float a) {
    // Tested before the clamp, whose comparisons are false for NaN and would let it through.
    if (std::isnan(a)) {
        WarnOnce("alpha", "alpha is not a number, ignored");
        return;
    }
    alpha = std::clamp(a, 0.0f, 1.0f);
}

namespace {
// Walks the enabled groups from `go` upward until one ignores its parents.
template <class Fn>
void ForEachGroup(const GameObject& go, Fn&& fn) {
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* g = detail::ComponentCast<CanvasGroup>(c.get());
            if (!g || !g->enabled()) continue;
            fn(*g);
            // Checked after fn, so the group that cuts off its parents still counts itself.
            if (g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
    float a = 1.0f;
    // Two nested groups at 0.5 give 0.25; no group gives 1.
    ForEachGroup(go, [&](CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
    bool on = true;
    ForEachGroup(go, [&](CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& go) {
    bool on = true;
    ForEachGroup(go, [&](CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace ts
