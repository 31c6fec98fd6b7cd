/*
 * Gathers upgrade panels and reports whether any of them can be bought. Each panel, from the scene
 * or copied for a carrier, is announced through PanelAdded and then listened to; whenever one
 * refreshes its availability, the popup checks the list and raises AnyAffordableChanged with the
 * answer. _listening records which panels are already followed and holds the handles that
 * OnDestroy needs to let go of them.
 */
#include "progression/UpgradesPopup.h"

#include <string>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/UpgradePanel.h"
#include "staff/Carrier.h"

namespace ts {

TS_REGISTER_COMPONENT(UpgradesPopup)

void UpgradesPopup::Fields(FieldSink& f) {
    Popup::Fields(f);
    f("_exitButton", _exitButton);
    f("UpgradePanels", UpgradePanels);
    f("_carrierUpgradePanelPref", _carrierUpgradePanelPref);
    f("_panelsContent", _panelsContent);
    f("_carrierLabel", _carrierLabel);
    f("_carrierPanelsStep", _carrierPanelsStep);
}

void UpgradesPopup::Start() {
    // Carrier panels added before this start (a restored game) were announced when added.
    for (const Ref<UpgradePanel>& ref : UpgradePanels) {
        UpgradePanel* panel = ref.Get();
        if (!panel) continue;
        bool known = false;
        // _listening tells which panels AddCarrierPanels has handled; a second pass would announce
        // them again and add a second listener.
        for (const Listening& l : _listening) known = known || l.panel.Get() == panel;
        if (known) continue;
        PanelAdded.Raise(*panel);
        Listen(*panel);
    }
}

void UpgradesPopup::OnDestroy() {
    for (Listening& l : _listening)
        if (UpgradePanel* panel = l.panel.Get()) panel->AvailabilityChanged.Remove(l.handle);
    _listening.clear();
    _exitListener.Stop();
}

void UpgradesPopup::Listen(UpgradePanel& panel) {
    _listening.push_back({Ref<UpgradePanel>(&panel), panel.AvailabilityChanged.Add([this] { OnAvailabilityChanged(); })});
}

bool UpgradesPopup::AnyAffordable() const {
    for (const Ref<UpgradePanel>& ref : UpgradePanels)
        if (const UpgradePanel* panel = ref.Get(); panel && panel->_isAffordable) return true;
    return false;
}

void UpgradesPopup::OnAvailabilityChanged() { AnyAffordableChanged.Raise(AnyAffordable()); }

void UpgradesPopup::AddCarrierPanels(int number, Carrier* carrier) {
    GameObject* original = _carrierUpgradePanelPref.Get();
    if (!original) {
        Log::WarnOnce("UpgradesPopup.NoCarrierPanels:" + gameObject().Path(),
                      gameObject().Path() + ": no _carrierUpgradePanelPref; carriers get no upgrade panels");
        return;
    }
    Transform* content = _panelsContent.Get();
    GameObject& copy = scene().Instantiate(*original, content ? content : &transform());
    // Spaced by sets already made, not by the carrier's number: with the default step the first
    // copy stays at the template's position, the second sits 150 lower and the third 300.
    copy.transform().SetLocalPosition(copy.transform().localPosition() +
                                      _carrierPanelsStep * static_cast<float>(_carrierSets));
    ++_carrierSets;
    std::vector<UpgradePanel*> panels;
    copy.GetComponentsInChildren(panels, /*includeInactive=*/true);
    for (UpgradePanel* panel : panels) {
        if (Text* owner = panel->_upgradesObject.Get()) owner->SetText(_carrierLabel + std::to_string(number));
        // The carrier goes in before MakeRoomAhead, which reaches the carrier's stack through it
        // to reserve room.
        panel->_carrier = carrier;
        panel->MakeRoomAhead();
        UpgradePanels.push_back(Ref<UpgradePanel>(panel));
        PanelAdded.Raise(*panel);
        Listen(*panel);
    }
}

void UpgradesPopup::MakeRoomAhead() {
    for (const Ref<UpgradePanel>& ref : UpgradePanels)
        if (UpgradePanel* panel = ref.Get()) panel->MakeRoomAhead();
}

void UpgradesPopup::Open() {
    Show();
    // The popup listens to the exit button from here until Close or OnDestroy.
    _exitListener.Listen(_exitButton.Get(), [this] { Close(); });
}

void UpgradesPopup::Close() {
    _exitListener.Stop();
    Hide();
}

}  // namespace ts
