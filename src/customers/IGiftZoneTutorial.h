#pragma once
// What the gift counter asks of the guided first play. The tutorial component implements it;
// a shop without one simply gets no hints.
namespace ts {

class Transform;

class IGiftZoneTutorial {
public:
    virtual ~IGiftZoneTutorial() = default;
    // Shows `point` with the camera and the gift-counter text for a moment.
    virtual void ShowGiftZone(Transform* point) = 0;
    // Reveals the purchase zone for the counter's worker.
    virtual void UnlockGiftZoneWorker() = 0;
};

}  // namespace ts
