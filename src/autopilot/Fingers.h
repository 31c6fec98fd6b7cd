#pragma once
// The autopilot's hands on the screen: a thumb on the dynamic joystick and a finger for taps and
// strip drags. Both go through the pointer dispatch exactly as a touch screen's would, so the
// joystick, the buttons and the scroll views hear the same presses, moves and releases.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Object.h"
#include "platform/ui/PointerEvents.h"

namespace ts {

class GameObject;
class Joystick;
class Scene;

class Fingers {
public:
    static constexpr int kThumb = 0;   // the joystick's pointer
    static constexpr int kFinger = 1;  // taps and drags

    explicit Fingers(Scene& scene);

    // Holds the joystick pushed toward `stick` (x right, y up, length up to 1). The first call
    // presses the thumb down at its rest point; later calls slide it from there.
    void Steer(glm::vec2 stick);
    // Lifts the thumb: the joystick springs back and the character stops.
    void ReleaseStick();
    bool IsSteering() const { return thumbDown_; }

    // A tap: down at the next Update, up at the one after. Ignored while another tap or drag
    // runs. With a `target`, the press goes down only if the point still lands on it (or on
    // something inside it) when it does: a window that opened in between takes no stray tap.
    void Tap(glm::vec2 uiPoint, const GameObject* target = nullptr);
    // Down at `from`, then moves over `frames` frames, then up. Whatever takes the drag (a
    // scroll view) follows the finger by `to - from`: the first move only crosses the drag
    // threshold, which the view does not follow. Ignored while another gesture runs.
    void Drag(glm::vec2 from, glm::vec2 to, int frames);
    bool Busy() const { return phase_ != Phase::Idle; }

    // Sends this frame's part of the running tap or drag. Call once before each scene step.
    void Update();

    int gesturesDone() const { return gesturesDone_; }
    // Taps not sent because something else lay over their target by then.
    int tapsWithdrawn() const { return tapsWithdrawn_; }

private:
    enum class Phase { Idle, Down, Moving, Up };

    // Where the thumb rests: low in the middle of the screen, clear of any button there.
    glm::vec2 RestPoint();
    // How far the thumb slides for a full push, in UI points.
    float Reach();
    // The topmost thing at `point` is `target` or lies inside it.
    bool LandsOn(glm::vec2 point, const GameObject& target);

    Scene& scene_;
    Ref<Joystick> joystick_;
    bool thumbDown_ = false;
    glm::vec2 thumbRest_{0.0f};
    glm::vec2 thumbAt_{0.0f};

    Phase phase_ = Phase::Idle;
    glm::vec2 from_{0.0f}, to_{0.0f};
    glm::vec2 leadIn_{0.0f};
    int moves_ = 0, movesDone_ = 0;
    bool aimed_ = false;  // the running tap has a target to land on
    Ref<GameObject> target_;
    std::vector<RaycastResult> hits_;
    int gesturesDone_ = 0;
    int tapsWithdrawn_ = 0;
};

}  // namespace ts
