#pragma once
// What the EventSystem tells interface components about a pointer, and the small interfaces a
// component implements to hear it. A handler found on the hit object, or failing that on the
// nearest parent that has one, takes the event. Positions are UI points (UiSpace.h).
//
// Order for one press: Enter (when the pointer comes over an object) -> Down -> [BeginDrag ->
// Drag ... once the pointer has moved dragThreshold pixels from the press] -> Up -> Click (only
// when released over the object that took the press and the pointer never went past the
// threshold) -> EndDrag -> Exit. Exit also comes whenever the pointer leaves an object it
// entered; releasing a finger leaves everything it was over.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/Object.h"

namespace ts {

class GameObject;
class Graphic;
class Canvas;

// One graphic under the pointer. Raw pointers: valid during the call that produced it only.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // root canvas
    glm::vec2 canvasPosition{0.0f};  // the pointer in the canvas's space
    float distance = 0.0f;     // along the camera ray (world space), 0 for overlays
    int sortingOrder = 0;
    int order = 0;             // draw order inside its canvas
    uint32_t canvasSerial = 0;
    bool worldSpace = false;
    explicit operator bool() const { return gameObject != nullptr; }
};

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 delta{0.0f};  // movement of the last move event
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<GameObject> pointerEnter;     // innermost object the pointer is over
    Ref<GameObject> pointerPress;     // object that took the press (cleared when a drag takes over)
    Ref<GameObject> rawPointerPress;  // object hit by the press
    Ref<GameObject> pointerDrag;      // object that drags with this pointer
    RaycastResult pointerCurrentRaycast;  // the topmost hit of the current event
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// Hears presses that hit no interface element ("world input"): the whole press, its moves and
// its release. Register with EventSystem::AddWorldListener.
class IWorldPointerHandler {
public:
    virtual ~IWorldPointerHandler() = default;
    virtual void OnWorldPointerDown(const PointerEventData& e) = 0;
    virtual void OnWorldPointerMove(const PointerEventData& e) = 0;
    virtual void OnWorldPointerUp(const PointerEventData& e) = 0;
};

}  // namespace ts
