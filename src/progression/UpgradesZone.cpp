#include "progression/UpgradesZone.h"

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "ui/PopupsHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(UpgradesZone)

void UpgradesZone::Fields(FieldSink& f) {
    Zone::Fields(f);
    f("_ableVFX", _ableVFX);
}

UpgradesPopup* UpgradesZone::FindPopup() {
    if (_upgradesPopup) return _upgradesPopup.Get();
    if (PopupsHandler* popups = scene().FindObjectOfType<PopupsHandler>(true))
        if (ts::Popup* shown = popups->UpgradesPopup.Get())
            _upgradesPopup = shown->gameObject().GetComponent<ts::UpgradesPopup>();
    return _upgradesPopup.Get();
}

void UpgradesZone::Start() {
    UpgradesPopup* popup = FindPopup();
    if (!popup) {
        Log::WarnOnce("UpgradesZone.NoPopup:" + gameObject().Path(),
                      gameObject().Path() + ": no UpgradesPopup on PopupsHandler.UpgradesPopup; the desk opens nothing");
        return;
    }
    _affordableHandle = popup->AnyAffordableChanged.Add([this](bool any) {
        if (GameObject* fx = _ableVFX.Get()) fx->SetActive(any);
    });
    // Its panels first wake when it first opens, in the middle of play: they make their room now.
    popup->MakeRoomAhead();
    // The popup may have spoken before this desk was placed.
    if (GameObject* fx = _ableVFX.Get()) fx->SetActive(popup->AnyAffordable());
}

void UpgradesZone::OnDestroy() {
    if (UpgradesPopup* popup = _upgradesPopup.Get()) popup->AnyAffordableChanged.Remove(_affordableHandle);
    Zone::OnDestroy();
}

void UpgradesZone::SetPopupOpen(bool open) {
    UpgradesPopup* popup = _upgradesPopup.Get();
    if (!popup) return;
    for (const Ref<UpgradePanel>& ref : popup->UpgradePanels) {
        UpgradePanel* panel = ref.Get();
        if (!panel) continue;
        panel->_isPopupOpen = open;
        panel->UpdateAvailability();
    }
}

void UpgradesZone::DoAction(int) {
    // A desk switched on under the player acts in the same frame, before its start.
    UpgradesPopup* popup = FindPopup();
    if (!popup) return;
    popup->Open();
    SetPopupOpen(true);
}

void UpgradesZone::OnPlayerExit(Player* player) {
    if (player) {
        if (UpgradesPopup* popup = _upgradesPopup.Get()) popup->Close();
        SetPopupOpen(false);
    }
    Zone::OnPlayerExit(player);
}

}  // namespace ts
