/*
 * Turns one held pointer, or a direction from keys, into a vector no longer than 1. A press
 * arrives either through the world listeners or as interface events on the joystick itself, and
 * both routes lead to Begin, Steer and End. While _held is set, _pointerId ties the stick to that
 * pointer and others are ignored. Key input is stored apart, and Direction chooses between the
 * two.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"

namespace ts {

TS_REGISTER_COMPONENT(Joystick)

void Joystick::Fields(FieldSink& f) {
    f("_handleRange", _handleRange);
    f("_deadZone", _deadZone);
    f("_radius", _radius);
    f("_axisOptions", _axisOptions);
    f("_background", _background);
    f("_handle", _handle);
}

void Joystick::Awake() {
    // Written as negated tests so that NaN fails them too; it then gets a fixed value, as clamping
    // cannot repair it.
    if (!(_radius >= 1) || !(_deadZone >= 0 && _deadZone <= 1) || !(_handleRange >= 0)) {
        WarnOnce("values", "radius, dead zone or handle range out of range, clamped");
        _radius = std::isnan(_radius) ? 80.0f : std::max(_radius, 1.0f);
        _deadZone = std::isnan(_deadZone) ? 0.0f : std::clamp(_deadZone, 0.0f, 1.0f);
        _handleRange = std::isnan(_handleRange) ? 1.0f : std::max(_handleRange, 0.0f);
    }
    End();
}

void Joystick::OnEnable() { scene().System<EventSystem>().AddWorldListener(this); }

void Joystick::OnDisable() {
    if (auto* events = scene().FindSystem<EventSystem>()) events->RemoveWorldListener(this);
    // No release will be heard once the listener is gone, so the hold is dropped here.
    End();
}

// Asked for new world touches and for keys. A touch already held goes on steering if the raycaster
// is switched off.
bool Joystick::AcceptsNewTouches() const {
    const Canvas* canvas = Canvas::NearestOf(transform());
    const GraphicRaycaster* raycaster = canvas ? canvas->GetComponent<GraphicRaycaster>() : nullptr;
    if (!raycaster) {
        WarnOnce("raycaster", "its canvas has no GraphicRaycaster, touches ignored");
        return false;
    }
    return raycaster->isActiveAndEnabled() && canvas->isActiveAndEnabled();
}

float Joystick::CanvasScale() const {
    const Canvas* root = Canvas::RootOf(transform());
    return root ? root->scaleFactor() : 1.0f;
}

void Joystick::Begin(int pointerId, const glm::vec2& p) {
    _held = true;
    _pointerId = pointerId;
    // The stick centres where the pointer lands, so the direction is zero until it moves.
    _center = p;
    _input = glm::vec2(0.0f);
    if (RectTransform* bg = _background.Get()) {
        if (&bg->gameObject() != &gameObject()) bg->gameObject().SetActive(true);
        bg->SetUiPosition(p);
    }
    if (RectTransform* h = _handle.Get()) h->SetAnchoredPosition(glm::vec2(0.0f));
}

void Joystick::Steer(const glm::vec2& p) {
    // The radius is in canvas units and the pointer in UI pixels. With radius 80 and scale 2, full
    // tilt takes 160 pixels, and 80 pixels give 0.5.
    glm::vec2 d = (p - _center) / (_radius * CanvasScale());
    if (_axisOptions == AxisOptions::Horizontal) d.y = 0;
    if (_axisOptions == AxisOptions::Vertical) d.x = 0;
    const float length = glm::length(d);
    // The negated test also catches NaN. Past the dead zone the length is not rescaled: with a
    // dead zone of 0.2, a tilt of 0.25 stays 0.25.
    if (!(length > _deadZone) || !std::isfinite(length))
        d = glm::vec2(0.0f);
    else if (length > 1)
        d /= length;
    _input = d;
    // Back in canvas units, so no scale: 0.5 at radius 80 and range 1 moves the handle 40.
    if (RectTransform* h = _handle.Get()) h->SetAnchoredPosition(_input * _radius * _handleRange);
}

glm::vec2 Joystick::Direction() const {
    // A held touch wins over the keys even while it rests at zero.
    if (_held) return _input;
    // Idle keys skip the canvas lookup and its possible warning.
    if (_key.x == 0.0f && _key.y == 0.0f) return _key;
    return AcceptsNewTouches() ? _key : glm::vec2(0.0f);
}

void Joystick::SetKeyDirection(const glm::vec2& direction) {
    const float len = glm::length(direction);
    // Keys (1,1) become about (0.71, 0.71), so diagonals are no faster; shorter input keeps its
    // length, and NaN becomes zero.
    _key = !(len > 1e-6f) ? glm::vec2(0.0f) : (len > 1.0f ? direction / len : direction);
}

void Joystick::End() {
    _held = false;
    _input = glm::vec2(0.0f);
    if (RectTransform* h = _handle.Get()) h->SetAnchoredPosition(glm::vec2(0.0f));
    // The background may be the joystick's own object only if it is never to be hidden.
    if (RectTransform* bg = _background.Get(); bg && &bg->gameObject() != &gameObject()) bg->gameObject().SetActive(false);
}

void Joystick::OnWorldPointerDown(const PointerEventData& e) {
    if (_held || !AcceptsNewTouches()) return;
    Begin(e.pointerId, e.position);
}

void Joystick::OnWorldPointerMove(const PointerEventData& e) {
    if (_held && e.pointerId == _pointerId) Steer(e.position);
}

void Joystick::OnWorldPointerUp(const PointerEventData& e) {
    if (_held && e.pointerId == _pointerId) End();
}

// Needs no AcceptsNewTouches, since a ray cast hit already requires an enabled raycaster.
void Joystick::OnPointerDown(PointerEventData& e) {
    if (_held) return;
    Begin(e.pointerId, e.position);
}

// Arrives only after the drag threshold, whereas world moves steer from the first one.
void Joystick::OnDrag(PointerEventData& e) {
    if (_held && e.pointerId == _pointerId) Steer(e.position);
}

void Joystick::OnPointerUp(PointerEventData& e) {
    if (_held && e.pointerId == _pointerId) End();
}

}  // namespace ts
