/*
 * Turns a steering direction and single tap or drag requests into pointer presses, moves and
 * releases on the scene's EventSystem. Steering and gestures use separate pointer ids, so the
 * thumb can stay down while a tap or drag runs. Steer and ReleaseStick send their events at once,
 * whereas Tap and Drag just record a gesture that Update then plays one event per call. Nothing is
 * queued: a gesture requested while another runs is dropped, so callers look at Busy first.
 */
#include "autopilot/Fingers.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"

namespace ts {

namespace {
// Thumb rest points to try, as fractions of the screen (UI points: y up).
constexpr glm::vec2 kRestPoints[] = {{0.5f, 0.22f}, {0.5f, 0.35f}, {0.3f, 0.22f}, {0.7f, 0.22f}};
// A push a little past the rim, so a full push reads as length 1 whatever the rounding.
constexpr float kOverReach = 1.15f;
// Below this the thumb stays where it is rather than sending a move of a fraction of a point.
constexpr float kMoveEpsilon = 0.25f;
}  // namespace

Fingers::Fingers(Scene& scene) : scene_(scene) {
    joystick_ = scene.FindObjectOfType<Joystick>(true);
    hits_.reserve(16);
}

// Falls back to the first candidate when UI covers all of them. On a 1000 by 2000 screen that is
// (500, 440).
glm::vec2 Fingers::RestPoint() {
    const ScreenInfo& screen = scene_.screen();
    EventSystem& events = scene_.System<EventSystem>();
    for (const glm::vec2& f : kRestPoints) {
        const glm::vec2 p{f.x * static_cast<float>(screen.width), f.y * static_cast<float>(screen.height)};
        if (!events.IsPointOverUI(p)) return p;
    }
    return {kRestPoints[0].x * static_cast<float>(screen.width), kRestPoints[0].y * static_cast<float>(screen.height)};
}

// The joystick's radius is scaled by its root canvas into screen points: radius 100 at scale 2
// gives 230 with the over-reach. The lookup is repeated here because the constructor may have
// found no joystick.
float Fingers::Reach() {
    if (!joystick_) joystick_ = scene_.FindObjectOfType<Joystick>(true);
    const Joystick* stick = joystick_.Get();
    if (!stick) return 80.0f;
    const Canvas* root = Canvas::RootOf(stick->transform());
    return stick->_radius * (root ? root->scaleFactor() : 1.0f) * kOverReach;
}

bool Fingers::LandsOn(glm::vec2 point, const GameObject& target) {
    scene_.System<EventSystem>().RaycastAll(point, hits_);
    return !hits_.empty() && hits_.front().gameObject &&
           hits_.front().gameObject->transform().IsChildOf(target.transform());
}

void Fingers::Steer(glm::vec2 stick) {
    EventSystem& events = scene_.System<EventSystem>();
    if (!thumbDown_) {
        thumbRest_ = RestPoint();
        thumbAt_ = thumbRest_;
        events.PointerDown(kThumb, thumbRest_);
        thumbDown_ = true;
    }
    const float length = glm::length(stick);
    if (length > 1.0f) stick /= length;
    const glm::vec2 at = thumbRest_ + stick * Reach();
    // Compared with the last point sent, not the last one asked for, so small changes add up until
    // they are worth a move.
    if (glm::length(at - thumbAt_) < kMoveEpsilon) return;
    thumbAt_ = at;
    events.PointerMove(kThumb, at);
}

void Fingers::ReleaseStick() {
    if (!thumbDown_) return;
    scene_.System<EventSystem>().PointerUp(kThumb, thumbAt_);
    thumbDown_ = false;
}

void Fingers::Tap(glm::vec2 uiPoint, const GameObject* target) {
    if (Busy()) return;
    // Remembered apart from target_, so that Update can tell a tap without a target from one whose
    // target has since gone.
    aimed_ = target != nullptr;
    target_.SetId(target ? target->Id() : ObjectId{});
    from_ = to_ = uiPoint;
    leadIn_ = glm::vec2(0.0f);
    // With no moves, Update goes from Down straight to Up.
    moves_ = 0;
    phase_ = Phase::Down;
}

void Fingers::Drag(glm::vec2 from, glm::vec2 to, int frames) {
    if (Busy()) return;
    const glm::vec2 d = to - from;
    const float length = glm::length(d);
    const float threshold = scene_.System<EventSystem>().dragThreshold + 1.0f;
    // One point past the drag threshold, along the drag. With a threshold of 10 and a drag of 100
    // to the right, the first move covers 11 and the finger ends at 111, leaving 100 for the view
    // to follow.
    leadIn_ = length > 0.0f ? d / length * threshold : glm::vec2(0.0f);
    from_ = from;
    to_ = to + leadIn_;
    // One extra move for the lead-in. At least two in all, which keeps the divisor in Update from
    // being zero.
    moves_ = std::max(1, frames) + 1;
    movesDone_ = 0;
    aimed_ = false;
    target_ = nullptr;
    phase_ = Phase::Down;
}

void Fingers::Update() {
    EventSystem& events = scene_.System<EventSystem>();
    switch (phase_) {
        case Phase::Idle: return;
        case Phase::Down:
            // The scene has stepped since the tap was aimed: what it was aimed at may be gone
            // or covered by a window that came up meanwhile.
            if (aimed_) {
                const GameObject* target = target_.Get();
                aimed_ = false;
                target_ = nullptr;
                if (!target || !LandsOn(from_, *target)) {
                    phase_ = Phase::Idle;
                    ++tapsWithdrawn_;
                    return;
                }
            }
            events.PointerDown(kFinger, from_);
            phase_ = moves_ > 0 ? Phase::Moving : Phase::Up;
            return;
        case Phase::Moving: {
            ++movesDone_;
            if (movesDone_ == 1) {
                events.PointerMove(kFinger, from_ + leadIn_);
            } else {
                // Leaves out the lead-in move: 4 frames make 5 moves, and the last four stand at
                // 1/4, 2/4, 3/4 and 1, ending exactly on to_.
                const float t = static_cast<float>(movesDone_ - 1) / static_cast<float>(moves_ - 1);
                const glm::vec2 start = from_ + leadIn_;
                events.PointerMove(kFinger, start + (to_ - start) * t);
            }
            if (movesDone_ >= moves_) phase_ = Phase::Up;
            return;
        }
        case Phase::Up:
            events.PointerUp(kFinger, to_);
            phase_ = Phase::Idle;
            ++gesturesDone_;
            return;
    }
}

}  // namespace ts
