#pragma once
// The dynamic on-screen joystick. It lives on the input canvas, hidden; a press anywhere that
// is not on another interface element shows it at the press point, dragging away from that
// point steers, releasing hides it and drops the direction to zero.
//
// It takes presses two ways: as world input (a press that hits no interface element at all),
// or, when the joystick's object or a child carries a raycast-target graphic (a full-screen
// touch area), as that element's own presses. Either way a new press is taken only while the
// canvas's GraphicRaycaster is enabled; a press already held keeps steering until released.
//
// Direction(): x right, y up, length at most 1; the pointer's distance from the press point in
// units of `_radius` (canvas units, i.e. pixels without a reference resolution), zero inside
// `_deadZone`. The handle shows the direction at `_handleRange` times the radius.
#include <glm/glm.hpp>

#include "platform/Enum.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvents.h"
#include "platform/Component.h"

namespace ts {

class RectTransform;

enum class AxisOptions { Both, Horizontal, Vertical };
template <>
struct EnumInfo<AxisOptions> {
    static constexpr std::string_view names[] = {"Both", "Horizontal", "Vertical"};
};

class Joystick : public Component,
                 public IWorldPointerHandler,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler {
    TS_COMPONENT(Joystick)
public:
    float _handleRange = 1.0f;
    float _deadZone = 0.0f;
    float _radius = 80.0f;
    AxisOptions _axisOptions = AxisOptions::Both;
    Ref<RectTransform> _background;  // shown at the press point while held
    Ref<RectTransform> _handle;      // a child of the background, moved with the direction

    // Designer fields under these names. Out-of-range values are logged once and clamped:
    // radius at least 1, dead zone 0..1, handle range at least 0.
    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    glm::vec2 Direction() const;
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    // Keyboard steering (WASD, arrows) from the front end, used while no touch is held and
    // blocked, like new touches, while the canvas's raycaster is off. Length clamped to 1.
    void SetKeyDirection(const glm::vec2& direction);
    bool isHeld() const { return _held; }

    void OnWorldPointerDown(const PointerEventData& e) override;
    void OnWorldPointerMove(const PointerEventData& e) override;
    void OnWorldPointerUp(const PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    bool AcceptsNewTouches() const;
    void Begin(int pointerId, const glm::vec2& uiPoint);
    void Steer(const glm::vec2& uiPoint);
    void End();
    float CanvasScale() const;

    bool _held = false;
    int _pointerId = 0;
    glm::vec2 _center{0.0f};
    glm::vec2 _input{0.0f};
    glm::vec2 _key{0.0f};
};

}  // namespace ts
