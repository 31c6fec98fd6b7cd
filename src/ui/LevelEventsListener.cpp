/*
 * Caps the scene's frame rate and keeps the HUD's money in step with the player. Awake subscribes
 * to MoneyChanged and Start pushes the current amount once; both go through ShowMoney, which does
 * nothing without a HUD.
 */
#include "ui/LevelEventsListener.h"

#include "constructor/ConstructorStates.h"
#include "constructor/ToyTemplate.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "ui/HUDHandler.h"
#include "world/Player.h"

namespace ts {

TS_REGISTER_COMPONENT(LevelEventsListener)

void LevelEventsListener::Fields(FieldSink& f) {
    f("_player", _player);
    f("_hudHandler", _hudHandler);
    f("ToyTemplate", ToyTemplate);
    f("ConstructorStates", ConstructorStates);
}

void LevelEventsListener::Awake() {
    // Set before the player check, so the cap holds in a scene without a player too.
    scene().clock().targetFrameRate = kTargetFrameRate;
    Player* player = _player.Get();
    if (!player) {
        WarnOnce("noPlayer", "_player is not set; the HUD shows no money");
        return;
    }
    _moneyChanged = player->MoneyChanged.Add([this](int amount) { ShowMoney(amount); });
}

void LevelEventsListener::Start() {
    // The player may have announced its starting money before this listener existed.
    if (Player* player = _player.Get()) ShowMoney(player->GetMoney());
}

void LevelEventsListener::OnDestroy() {
    // The handler captures this, so it must not stay on a player that outlives the listener.
    if (Player* player = _player.Get()) player->MoneyChanged.Remove(_moneyChanged);
}

void LevelEventsListener::ShowMoney(int amount) {
    if (HUDHandler* hud = _hudHandler.Get()) hud->SetMoney(amount);
}

}  // namespace ts
