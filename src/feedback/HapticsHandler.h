#pragma once
// Short vibrations on the same kinds of events that have sounds: a light tap for money, toys
// and purchases, a medium one for starting production. Many money pick-ups within one frame
// give a single tap. The player can switch taps off in the settings.
#include <vector>

#include "platform/Component.h"
#include "feedback/Subscriptions.h"
#include "platform/Object.h"

namespace ts {

class Player;
class TerminalPopup;
class ToyPartButton;
class UpgradePanel;
enum class HapticStrength;

class HapticsHandler : public Component {
    TS_COMPONENT(HapticsHandler)
public:
    // Run-time: found in the scene when the handler is created. Part buttons and upgrade panels
    // made later (the carriers' panels) are not felt.
    Ref<Player> _player;
    std::vector<Ref<ToyPartButton>> _toyPartButtons;
    std::vector<Ref<UpgradePanel>> _upgradePanels;
    Ref<TerminalPopup> _terminalPopup;
    // A money pick-up may tap; cleared by the tap, set again once a frame.
    bool _canTapMoney = false;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Tap(HapticStrength strength);
    void OnMoneyCollected();

    Subscriptions _subscriptions;
};

}  // namespace ts
