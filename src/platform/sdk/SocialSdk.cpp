/*
 * Runs start-up as a request that the next Update phase settles, then reports dialogs covering and
 * uncovering the game. Activations and dialogs count only after a successful start.
 */
#include "platform/sdk/SocialSdk.h"

#include <utility>

namespace ts {

void SocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onGameShown) {
    onInitComplete_ = std::move(onInitComplete);
    onGameShown_ = std::move(onGameShown);
    if (!initialized_) initPending_ = true;
}

void SocialSdk::ActivateApp() {
    if (initialized_) ++activations_;
}

void SocialSdk::ShowDialog() {
    if (dialogShown_ || !initialized_) return;
    dialogShown_ = true;
    if (onGameShown_) onGameShown_(false);
}

void SocialSdk::CloseDialog() {
    if (!dialogShown_) return;
    dialogShown_ = false;
    if (onGameShown_) onGameShown_(true);
}

void SocialSdk::OnPhase(FramePhase phase, Scene& scene) {
    if (phase != FramePhase::Update || !initPending_ || scene.isTearingDown()) return;
    initPending_ = false;
    initialized_ = initSucceeds_;
    if (onInitComplete_) {
        // Called through a copy, since the callback may call Init again and so replace
        // onInitComplete_ while it is running.
        const auto done = onInitComplete_;
        done();
    }
}

}  // namespace ts
