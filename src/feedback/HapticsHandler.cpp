/*
 * Turns game events into vibration requests. Awake searches the scene for the publishers and
 * subscribes to them; their events end in Tap, which checks the player's setting and then calls
 * the Haptics system. Money goes through OnMoneyCollected first, where a flag that LateUpdate sets
 * again limits it to one tap per frame.
 */
#include "feedback/HapticsHandler.h"

#include "constructor/TerminalPopup.h"
#include "constructor/ToyPartButton.h"
#include "feedback/FeedbackSettings.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/Scene.h"
#include "progression/UpgradePanel.h"
#include "world/Container.h"
#include "world/Player.h"

namespace ts {

TS_REGISTER_COMPONENT(HapticsHandler)

namespace {
// Templates waiting among the prefabs are not part of the shop.
bool InScene(Scene& scene, const Component& c) {
    const Transform* prefabs = &scene.PrefabRoot();
    // The walk starts at the component's own transform and climbs to the root, so an object at any
    // depth below the prefab root is rejected.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (t == prefabs) return false;
    return true;
}

// Returns the first match outside the prefabs, or null when there is none.
template <class T>
T* FindInScene(Scene& scene) {
    for (T* c : scene.FindObjectsOfType<T>(true))
        if (InScene(scene, *c)) return c;
    return nullptr;
}
}  // namespace

void HapticsHandler::Awake() {
    Scene& s = scene();
    _player = FindInScene<Player>(s);
    _toyPartButtons.clear();
    for (ToyPartButton* b : s.FindObjectsOfType<ToyPartButton>(true))
        if (InScene(s, *b)) _toyPartButtons.emplace_back(b);
    _upgradePanels.clear();
    for (UpgradePanel* p : s.FindObjectsOfType<UpgradePanel>(true))
        if (InScene(s, *p)) _upgradePanels.emplace_back(p);
    _terminalPopup = FindInScene<TerminalPopup>(s);

    if (Player* player = _player.Get()) {
        _subscriptions.Listen(player, &Player::MoneyCollected, [this] { OnMoneyCollected(); });
        if (Container* stack = player->PlayerInventory.Get()) {
            _subscriptions.Listen(stack, &Container::ItemArrived, [this](IPortable*, Container*) { Tap(HapticStrength::Light); });
            _subscriptions.Listen(stack, &Container::ItemRemoved, [this](IPortable*, Container*) { Tap(HapticStrength::Light); });
        }
    }
    for (const Ref<ToyPartButton>& ref : _toyPartButtons)
        _subscriptions.Listen(ref.Get(), &ToyPartButton::Bought, [this](ToyPartButton&) { Tap(HapticStrength::Light); });
    for (const Ref<UpgradePanel>& ref : _upgradePanels)
        _subscriptions.Listen(ref.Get(), &UpgradePanel::Upgraded, [this](UpgradePanel&, int) { Tap(HapticStrength::Light); });
    // Listen ignores a null publisher, so a scene without this popup needs no check here.
    _subscriptions.Listen(_terminalPopup.Get(), &TerminalPopup::StartPressed, [this] { Tap(HapticStrength::Medium); });
}

// Late in the frame, after every pick-up of this frame had its chance.
void HapticsHandler::LateUpdate() { _canTapMoney = true; }

void HapticsHandler::OnDestroy() {
    _subscriptions.Clear();
}

// With three pick-ups in one frame the first clears the flag and taps, and the other two return
// early. The flag starts out false, so pick-ups before the first LateUpdate give no tap.
void HapticsHandler::OnMoneyCollected() {
    if (!_canTapMoney) return;
    _canTapMoney = false;
    Tap(HapticStrength::Light);
}

// The setting is read on each call, so a switch in the menu takes effect from the next event.
void HapticsHandler::Tap(HapticStrength strength) {
    if (!FeedbackSettings::IsHapticsOn(scene().preferences())) return;
    scene().System<Haptics>().Impact(strength);
}

}  // namespace ts
