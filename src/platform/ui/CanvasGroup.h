#pragma once
// Settings shared by a whole subtree: fades (alpha multiplies down the tree), switching the
// subtree's buttons off (interactable) and letting the pointer through it (blocksRaycasts).
// Only an enabled group counts. A group with ignoreParentGroups starts afresh from itself.
#include "platform/Component.h"

namespace ts {

class GameObject;

class CanvasGroup : public Component {
    TS_COMPONENT(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Designer fields: _alpha, _interactable, _blocksRaycasts, _ignoreParentGroups.
    void Fields(FieldSink& f) override;
    void Awake() override;

    // Clamps to 0..1; NaN is logged once and ignored.
    void SetAlpha(float a);

    // The combined effect of the groups at and above an object.
    static float EffectiveAlpha(const GameObject& go);
    static bool AllowsInteraction(const GameObject& go);
    static bool AllowsRaycasts(const GameObject& go);
};

}  // namespace ts
