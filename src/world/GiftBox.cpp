/*
 * Moves a wrapped box to its holder, works its lid through one animator flag, swaps its material
 * for a random one and destroys it on release. The flight itself is left to StartFlight, which
 * gets this item's own rules. A missing holder, animator, renderer or skin is reported and leaves
 * the box as it was.
 */
#include "world/GiftBox.h"

#include <utility>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/media/Animator.h"
#include "platform/media/Material.h"
#include "platform/media/SkinnedMeshRenderer.h"
#include "world/ItemFlight.h"

namespace ts {

TS_REGISTER_COMPONENT(GiftBox)

void GiftBox::Fields(FieldSink& f) {
    f("_giftBoxAnimator", _giftBoxAnimator);
    f("_meshRenderer", _meshRenderer);
    f("_boxSkins", _boxSkins);
    f("_price", _price);
}

void GiftBox::MoveTo(Transform* holder, float duration, std::function<void()> onArrived, TransferType transferType,
                     bool) {
    if (!holder) {
        WarnOnce("MoveTo.noHolder", "no holder; not moved");
        return;
    }
    // Turns at half the flight's pace like a toy, but jumps to the holder's moving origin.
    static constexpr FlightRules kRules{2.0f, true, false};
    // The turn outlasts the travel: a 0.3 second flight turns for 0.6, so onArrived runs while the
    // box is still rotating.
    StartFlight(transform(), *holder, duration, std::move(onArrived), transferType, kRules);
}

void GiftBox::Release() {
    // Tweens are killed first so that none keeps driving an object on its way out.
    scene().tweens().Kill(gameObject());
    scene().Destroy(gameObject());
}

void GiftBox::Open() { SetOpen(true); }

void GiftBox::Close() { SetOpen(false); }

void GiftBox::SetOpen(bool open) {
    Animator* animator = _giftBoxAnimator.Get();
    if (!animator) {
        WarnOnce("noAnimator", "no _giftBoxAnimator; the lid stays as it is");
        return;
    }
    animator->SetBool("IsOpen", open);
}

void GiftBox::PickRandomSkin() {
    if (_boxSkins.empty()) return;  // the scene has not supplied any: the box keeps its look
    SkinnedMeshRenderer* renderer = _meshRenderer.Get();
    if (!renderer) {
        WarnOnce("noRenderer", "no _meshRenderer; skin not changed");
        return;
    }
    // The size is an exclusive bound: three skins give index 0, 1 or 2.
    const int index = Random::Global().Range(0, static_cast<int>(_boxSkins.size()));
    Material* skin = _boxSkins[static_cast<size_t>(index)].Get();
    if (!skin) {
        WarnOnce("nullSkin", "_boxSkins[" + std::to_string(index) + "] is missing; skin not changed");
        return;
    }
    renderer->SetSharedMaterial(skin);
}

}  // namespace ts
