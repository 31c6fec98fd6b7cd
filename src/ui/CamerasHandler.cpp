#include "ui/CamerasHandler.h"

#include <string>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/camera/VirtualCamera.h"

namespace ts {

TS_REGISTER_COMPONENT(CamerasHandler)

void CamerasHandler::Fields(FieldSink& f) {
    f("_playerCamera", _playerCamera);
    f("_shopEntranceCamera", _shopEntranceCamera);
    f("_cashMachineCamera", _cashMachineCamera);
    f("_upgradesCamera", _upgradesCamera);
    f("_changableCamera", _changableCamera);
}

Routine CamerasHandler::ShowObject(float preDelay, Transform* objectToShow, float zoomValue) {
    // Held by handle: the target or a camera may be destroyed while the show waits.
    Ref<Transform> target = objectToShow;
    if (!_playerCamera || !_changableCamera || !target) {
        WarnOnce("ShowObject", "camera show needs _playerCamera, _changableCamera and an object to show; skipped");
        co_return;
    }
    // 1. Shows may overlap (two purchases in a row, a purchase and a hint): the field of view to
    // return to is the one before the first of them, and only the last to end puts the cameras
    // back, so none cuts another short. Then wait the pre-delay.
    const ShowTicket ticket(*this);
    if (preDelay > 0.0f) co_await WaitForSecondsRealtime(preDelay);

    // 2. Widen the player camera towards the show's view.
    if (VirtualCamera* player = _playerCamera.Get())
        scene().tweens().Value(player->FieldOfView(), kShowFieldOfView, 1.0f, [this](float v) { SetPlayerCameraFieldOfView(v); },
                               player)
            .SetUpdate(true);
    co_await WaitForSecondsRealtime(0.5f);

    // 3. The show camera follows the object and takes over.
    if (VirtualCamera* changable = _changableCamera.Get()) {
        // An earlier show's zoom still running would pull this one's view away.
        scene().tweens().Kill(*changable);
        changable->SetFollow(target.Get());
        changable->SetPriority(kShowPriority);
        changable->SetFieldOfView(kShowFieldOfView);
    }
    co_await WaitForSecondsRealtime(0.5f);

    // 4. Zoom the show camera in and hold.
    if (VirtualCamera* changable = _changableCamera.Get())
        scene().tweens().Value(kShowFieldOfView, zoomValue, 1.0f, [this](float v) { SetChangableCameraFieldOfView(v); },
                               changable)
            .SetUpdate(true);
    co_await WaitForSecondsRealtime(2.0f);
    // 5. Give the view back (the ticket does it as it goes): player camera as before, show
    // camera off.
}

CamerasHandler::ShowTicket::ShowTicket(CamerasHandler& handler) : handler_(&handler) {
    if (handler._showsRunning++ == 0)
        if (VirtualCamera* player = handler._playerCamera.Get()) handler._originFoV = player->FieldOfView();
}

CamerasHandler::ShowTicket::~ShowTicket() {
    // Also runs when a show is stopped midway or its handler goes: the cameras are put back.
    CamerasHandler* handler = handler_.Get();
    if (!handler || handler->gameObject().isDestroyed() || --handler->_showsRunning > 0) return;
    handler->EndShows();
}

void CamerasHandler::EndShows() {
    if (VirtualCamera* player = _playerCamera.Get()) {
        scene().tweens().Kill(*player);
        player->SetFieldOfView(_originFoV);
    }
    if (VirtualCamera* changable = _changableCamera.Get()) {
        scene().tweens().Kill(*changable);
        changable->SetPriority(kOffPriority);
        changable->transform().SetParent(&transform());
    }
}

RoutineHandle CamerasHandler::StartShowObject(float preDelay, Transform* objectToShow, float zoomValue) {
    return StartRoutine(ShowObject(preDelay, objectToShow, zoomValue));
}

void CamerasHandler::ShowShopEntrance() { SetPriority(_shopEntranceCamera, "_shopEntranceCamera", kOnPriority); }
void CamerasHandler::HideShopEntrance() { SetPriority(_shopEntranceCamera, "_shopEntranceCamera", kOffPriority); }
void CamerasHandler::ShowCashMachine() { SetPriority(_cashMachineCamera, "_cashMachineCamera", kOnPriority); }
void CamerasHandler::HideCashMachine() { SetPriority(_cashMachineCamera, "_cashMachineCamera", kOffPriority); }
void CamerasHandler::ShowUpgrades() { SetPriority(_upgradesCamera, "_upgradesCamera", kOnPriority); }
void CamerasHandler::HideUpgrades() { SetPriority(_upgradesCamera, "_upgradesCamera", kOffPriority); }

void CamerasHandler::SetPlayerCameraFieldOfView(float degrees) {
    if (VirtualCamera* c = _playerCamera.Get()) c->SetFieldOfView(degrees);
}

void CamerasHandler::SetChangableCameraFieldOfView(float degrees) {
    if (VirtualCamera* c = _changableCamera.Get()) c->SetFieldOfView(degrees);
}

void CamerasHandler::SetPriority(Ref<VirtualCamera>& camera, const char* name, int priority) {
    VirtualCamera* c = camera.Get();
    if (!c) {
        WarnOnce(std::string("missing.") + name, std::string(name) + " is not set; not switched");
        return;
    }
    c->SetPriority(priority);
}

}  // namespace ts
