#pragma once
// The upgrades screen that the upgrade desk opens. The player's panels are placed in the scene;
// each spawned carrier asks for a set of panels of its own, numbered in the order the carriers
// came.
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "ui/Popup.h"

namespace ts {

class Carrier;
class GameObject;
class Transform;
class UpgradePanel;

class UpgradesPopup : public Popup {
    TS_COMPONENT(UpgradesPopup)
public:
    Ref<Button> _exitButton;
    std::vector<Ref<UpgradePanel>> UpgradePanels;
    Ref<GameObject> _carrierUpgradePanelPref;
    Ref<Transform> _panelsContent;
    std::string _carrierLabel = "Carrier ";
    glm::vec3 _carrierPanelsStep{0.0f, -150.0f, 0.0f};
    // Fields:
    //   _exitButton               closes the popup
    //   UpgradePanels             the player's panels (carriers' panels are added at run time)
    //   _carrierUpgradePanelPref  template holding the panels of one carrier
    //   _panelsContent            parent of the panels
    //   _carrierLabel             put before the carrier's number on its panels
    //   _carrierPanelsStep        offset of each carrier's set from the one before (local units)

    Event<UpgradePanel&> PanelAdded;
    Event<bool> AnyAffordableChanged;

    void Fields(FieldSink& f) override;
    void Start() override;
    void OnDestroy() override;

    // Called by the carriers' handler for every carrier it spawns, with the new carrier count.
    void AddCarrierPanels(int number, Carrier* carrier);
    // Each panel makes room for what its first opening adds (UpgradePanel::MakeRoomAhead).
    void MakeRoomAhead();
    void Open();
    void Close();

    bool AnyAffordable() const;

private:
    void Listen(UpgradePanel& panel);
    void OnAvailabilityChanged();

    struct Listening {
        Ref<UpgradePanel> panel;
        EventHandle handle;
    };
    std::vector<Listening> _listening;
    int _carrierSets = 0;
    // The popup's own listener on the exit button; other listeners there are not the popup's
    // to remove.
    ClickListener _exitListener;
};

}  // namespace ts
