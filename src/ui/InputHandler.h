#pragma once
// Bridges the on-screen joystick to the character controller, and keeps the joystick from
// taking touches while the constructor or the upgrades popup is open.
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace ts {

class Canvas;
class GraphicRaycaster;
class Joystick;
class Popup;
class StarterAssetsInputs;

class InputHandler : public Component {
    TS_COMPONENT(InputHandler)
public:
    // _dynamicJoystick: the on-screen joystick.
    // _starterAssetsInputs: the character controller's input state.
    // _inputCanvas: the joystick's canvas; its raycaster is switched off while a popup is open.
    Ref<Joystick> _dynamicJoystick;
    Ref<StarterAssetsInputs> _starterAssetsInputs;
    Ref<Canvas> _inputCanvas;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Listen(Ref<Popup>& popup, EventHandle& shown, EventHandle& hidden);
    void StopListening(Ref<Popup>& popup, EventHandle& shown, EventHandle& hidden);
    void SetRaycasterEnabled(bool on);
    bool AnyPopupShown() const;

    // Run-time: the scene's two popups and the input canvas's raycaster.
    Ref<Popup> _terminalPopup;
    Ref<Popup> _upgradesPopup;
    Ref<GraphicRaycaster> _raycaster;
    EventHandle _terminalShown, _terminalHidden;
    EventHandle _upgradesShown, _upgradesHidden;
};

}  // namespace ts
