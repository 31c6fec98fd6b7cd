#pragma once
// Switches the virtual cameras that film the shop and runs the camera show that flies to a
// newly unlocked place. Priority 9 is "off", 11 "on" and 12 the show; the player camera's own
// priority lies between.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace ts {

class Transform;
class VirtualCamera;

class CamerasHandler : public Component {
    TS_COMPONENT(CamerasHandler)
public:
    Ref<VirtualCamera> _playerCamera;
    Ref<VirtualCamera> _shopEntranceCamera;
    Ref<VirtualCamera> _cashMachineCamera;
    Ref<VirtualCamera> _upgradesCamera;
    Ref<VirtualCamera> _changableCamera;

    static constexpr int kOffPriority = 9;
    static constexpr int kOnPriority = 11;
    static constexpr int kShowPriority = 12;
    static constexpr float kShowFieldOfView = 70.0f;

    void Fields(FieldSink& f) override;

    // The camera show as a routine for the caller to run on this handler.
    Routine ShowObject(float preDelay, Transform* objectToShow, float zoomValue);
    // Creates the camera show and starts it on this handler.
    RoutineHandle StartShowObject(float preDelay, Transform* objectToShow, float zoomValue);

    void ShowShopEntrance();
    void HideShopEntrance();
    void ShowCashMachine();
    void HideCashMachine();
    void ShowUpgrades();
    void HideUpgrades();

    // Targets of the field-of-view tweens.
    void SetPlayerCameraFieldOfView(float degrees);
    void SetChangableCameraFieldOfView(float degrees);

    // Camera shows under way (they may overlap).
    int ShowsRunning() const { return _showsRunning; }

private:
    // Held by each running show: the first records the player camera's field of view, the last
    // to go puts both cameras back.
    class ShowTicket {
    public:
        explicit ShowTicket(CamerasHandler& handler);
        ~ShowTicket();
        ShowTicket(const ShowTicket&) = delete;
        ShowTicket& operator=(const ShowTicket&) = delete;

    private:
        Ref<CamerasHandler> handler_;
    };

    void EndShows();
    void SetPriority(Ref<VirtualCamera>& camera, const char* name, int priority);

    int _showsRunning = 0;
    float _originFoV = 0.0f;
};

}  // namespace ts
