#pragma once
// The social network's SDK: initialisation, the app-activation call, and the callback that says
// whether the game is visible or covered by the SDK's own screens. The stand-in initialises a
// frame after being asked (or fails, when the settings say so) and covers the game only when
// told to (ShowDialog), as its login and sharing screens would.
#include <functional>

#include "platform/Scene.h"

namespace ts {

class SocialSdk : public SceneSystem {
public:
    explicit SocialSdk(Scene&) {}

    // Settings of the stand-in.
    void SetInitSucceeds(bool on) { initSucceeds_ = on; }

    bool IsInitialized() const { return initialized_; }
    // onInitComplete runs once the attempt is over; onGameShown(false) while the SDK's screens
    // cover the game, onGameShown(true) when it is visible again.
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onGameShown);
    void ActivateApp();
    int activations() const { return activations_; }

    void ShowDialog();
    void CloseDialog();

    void OnPhase(FramePhase phase, Scene& scene) override;

private:
    std::function<void()> onInitComplete_;
    std::function<void(bool)> onGameShown_;
    bool initSucceeds_ = true;
    bool initPending_ = false;
    bool initialized_ = false;
    bool dialogShown_ = false;
    int activations_ = 0;
};

}  // namespace ts
