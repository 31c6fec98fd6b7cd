#pragma once
// Turns pointer input into interface events (scene.System<EventSystem>()).
//
// The front end (or the autopilot) feeds presses, moves and releases as they happen, in UI
// points (UiSpace.h: pixels, origin bottom-left, y up; flip window pixels with ScreenToUi).
// They are queued and dispatched in FramePhase::Input, before any Update, in the order given.
//
// Each press is cast against every enabled canvas (RaycastAll). If it hits an interface
// element, that element's handlers get the press and everything that follows it (see
// PointerEvents.h for the order). If it hits none, it is world input: the whole press goes to
// the world listeners (the joystick) instead, and no interface element hears it.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ComponentCast.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/PointerEvents.h"

namespace ts {

class Canvas;

class EventSystem final : public SceneSystem {
public:
    static constexpr int kMaxPointers = 10;

    explicit EventSystem(Scene& scene);

    // Pixels the pointer must move from the press before a drag begins; past it, no click.
    float dragThreshold = 10.0f;

    // ---- input ----
    void PointerDown(int pointerId, const glm::vec2& uiPoint);
    void PointerMove(int pointerId, const glm::vec2& uiPoint);
    void PointerUp(int pointerId, const glm::vec2& uiPoint);
    // The press ends without a click (focus lost, touch cancelled).
    void PointerCancel(int pointerId);

    // ---- queries ----
    // The pointer's last event was over an interface element (false for unknown pointers).
    bool IsPointerOverUI(int pointerId) const;
    // Something on an enabled canvas takes the pointer at this UI point.
    bool IsPointOverUI(const glm::vec2& uiPoint);
    bool IsPointerDown(int pointerId) const;
    // State of a pointer that is down or hovering; nullptr otherwise.
    const PointerEventData* GetPointer(int pointerId) const;
    // A press began this frame (any pointer, interface or world); its position if asked.
    bool PressedThisFrame(glm::vec2* uiPoint = nullptr) const;

    // Every raycast-target graphic under a UI point on every enabled canvas, topmost first.
    // Clears `results` first; allocates only if `results` has to grow.
    void RaycastAll(const glm::vec2& uiPoint, std::vector<RaycastResult>& results);

    // ---- listeners and registration ----
    void AddWorldListener(IWorldPointerHandler* listener);
    void RemoveWorldListener(IWorldPointerHandler* listener);
    void RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);
    uint32_t NextCanvasSerial() { return ++canvasSerial_; }

    // ---- dispatch helpers ----
    // Calls `method` on every active, enabled component of `go` implementing I. True if any.
    template <class I>
    static bool Execute(GameObject& go, PointerEventData& data, void (I::*method)(PointerEventData&));
    // The first object from `go` upward with an active, enabled component implementing I.
    template <class I>
    static GameObject* GetEventHandler(GameObject* go);
    // Execute on GetEventHandler<I>(go); returns the object that took it.
    template <class I>
    static GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& data, void (I::*method)(PointerEventData&));

    void OnPhase(FramePhase phase, Scene& scene) override;

private:
    enum class InputKind { Down, Move, Up, Cancel };
    struct Input {
        InputKind kind;
        int pointerId;
        glm::vec2 position;
    };
    struct Pointer {
        bool inUse = false;
        bool down = false;
        bool world = false;  // the press went to the world listeners
        bool overUi = false;
        PointerEventData data;
    };

    Pointer* Find(int pointerId);
    const Pointer* Find(int pointerId) const;
    Pointer* Acquire(int pointerId);
    void Process(const Input& in);
    void ProcessDown(Pointer& p, const glm::vec2& pos);
    void ProcessMove(Pointer& p, const glm::vec2& pos);
    void ProcessRelease(Pointer& p, bool click);
    void Hover(Pointer& p, const glm::vec2& pos);
    void EnterExit(PointerEventData& data, GameObject* newEnter);
    template <class Fn>
    void ForEachWorldListener(Fn&& fn);

    Scene& scene_;
    std::vector<Input> queue_;
    std::array<Pointer, kMaxPointers> pointers_{};
    std::vector<RaycastResult> hits_;
    std::vector<Canvas*> canvases_;
    // Root canvases holding a canvas with an enabled raycaster, gathered for each ray cast.
    std::vector<const Canvas*> raycastRoots_;
    std::vector<IWorldPointerHandler*> worldListeners_;
    int worldDispatchDepth_ = 0;
    bool worldListenersDirty_ = false;
    uint32_t canvasSerial_ = 0;
    bool pressedThisFrame_ = false;
    glm::vec2 pressedAt_{0.0f};
};

template <class I>
bool EventSystem::Execute(GameObject& go, PointerEventData& data, void (I::*method)(PointerEventData&)) {
    bool any = false;
    // By index: a handler may add components to this object.
    for (size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        auto* handler = detail::ComponentCast<I>(c);
        if (!handler || !c->isActiveAndEnabled()) continue;
        any = true;
        Scene::Guard(*c, "pointer event", [&] { (handler->*method)(data); });
    }
    return any;
}

template <class I>
GameObject* EventSystem::GetEventHandler(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (detail::ComponentCast<I>(c.get()) && c->isActiveAndEnabled()) return &t->gameObject();
    return nullptr;
}

template <class I>
GameObject* EventSystem::ExecuteHierarchy(GameObject* go, PointerEventData& data, void (I::*method)(PointerEventData&)) {
    GameObject* target = GetEventHandler<I>(go);
    if (target) Execute<I>(*target, data, method);
    return target;
}

}  // namespace ts
