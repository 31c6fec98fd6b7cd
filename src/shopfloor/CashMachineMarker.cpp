/*
 * Watches a cash machine's container and its zone while enabled. When the container reports itself
 * full, a popup grows into view and its own animation starts once the growth ends; the next item
 * taken hides it. Separately, changes in the zone are remembered until the player leaves, and then
 * passed on as one PlayerLeftAfterChange. OnEnable and OnDisable must stay paired, since they add
 * and remove the same four listeners.
 */
#include "shopfloor/CashMachineMarker.h"

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TweenAnimation.h"
#include "shopfloor/ContainerZone.h"
#include "world/Container.h"

namespace ts {

TS_REGISTER_COMPONENT(CashMachineMarker)

namespace {
constexpr float kPopupGrowSeconds = 0.5f;
}  // namespace

void CashMachineMarker::Fields(FieldSink& f) {
    f("_standPoint", _standPoint);
    f("_fullCashPopup", _fullCashPopup);
    f("_container", _container);
    f("_containerZone", _containerZone);
}

void CashMachineMarker::OnEnable() {
    if (Container* container = _container.Get()) {
        // Kept apart from _container so that OnDisable removes the handles from the object they
        // were added to, even if the field has been changed since.
        _listenedContainer = container;
        _filledHandle = container->Filled.Add([this] { ShowFullPopup(); });
        _takenHandle = container->ItemTaken.Add([this] { HideFullPopup(); });
    } else {
        WarnOnce("NoContainer", "no _container; the full popup never shows");
    }
    if (ContainerZone* zone = _containerZone.Get()) {
        _listenedZone = zone;
        _itemsChangedHandle = zone->AddItemsChangedListener([this](ContainerZone*, int) { _trayChanged = true; });
        _playerLeftHandle = zone->AddPlayerLeftListener([this](ContainerZone*, int) {
            // The flag is cleared before the event, so a change made by a listener counts towards
            // the next visit. Three changes and one departure give one event; leaving again
            // without a change gives none.
            const bool changed = _trayChanged;
            _trayChanged = false;
            if (changed) PlayerLeftAfterChange.Raise();
        });
    } else {
        WarnOnce("NoZone", "no _containerZone");
    }
}

void CashMachineMarker::OnDisable() {
    if (Container* container = _listenedContainer.Get()) {
        container->Filled.Remove(_filledHandle);
        container->ItemTaken.Remove(_takenHandle);
    }
    if (ContainerZone* zone = _listenedZone.Get()) {
        zone->RemoveItemsChangedListener(_itemsChangedHandle);
        zone->RemovePlayerLeftListener(_playerLeftHandle);
    }
    _listenedContainer = nullptr;
    _listenedZone = nullptr;
}

void CashMachineMarker::NotifyCustomerWaiting() { CustomerWaiting.Raise(this); }

void CashMachineMarker::ShowFullPopup() {
    // Further Filled events while the popup is up must not restart the growth from zero.
    if (_isFullPopupShown) return;
    _isFullPopupShown = true;
    Transform* popup = _fullCashPopup.Get();
    if (!popup) return;
    GameObject& object = popup->gameObject();
    Ref<TweenAnimation> animation = object.GetComponent<TweenAnimation>();
    if (animation) animation->DOPause();
    popup->SetLocalScale(glm::vec3(0.0f));
    object.SetActive(true);
    // Coming back on screen resumes an animation that was playing when it was hidden; it waits
    // for the grow like a first showing does.
    if (TweenAnimation* a = animation.Get()) a->DOPause();
    _popupTween.Kill();
    _popupTween = scene().tweens().Scale(*popup, glm::vec3(1.0f), kPopupGrowSeconds);
    _popupTween.OnComplete([animation] {
        if (TweenAnimation* a = animation.Get()) a->DOPlay();
    });
}

void CashMachineMarker::HideFullPopup() {
    if (!_isFullPopupShown) return;
    _isFullPopupShown = false;
    // A grow still under way must not resume the animation of a hidden popup.
    _popupTween.Kill();
    if (Transform* popup = _fullCashPopup.Get()) popup->gameObject().SetActive(false);
}

}  // namespace ts
