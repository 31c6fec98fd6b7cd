#pragma once
// Base of every behaviour. The scene calls the lifecycle hooks in this order:
//   Awake (the first time the object is active) -> OnEnable -> Start (before the first Update)
//   -> Update / LateUpdate each frame ... -> OnDisable -> OnDestroy.
// Components of an object that has never been active exist with their fields loaded but are
// not awake. Exceptions escaping a hook are logged with the object's path and the frame goes on.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace ts {

class GameObject;
class Transform;
class Scene;
class FieldSink;
class Collider;
struct Clock;
struct PointerEventData;
struct ComponentType;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;
    const Clock& time() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool isAwake() const { return awake_; }
    bool isStarted() const { return started_; }
    // Destroy() was called on it; it is gone at the end of the frame.
    bool isDestroyed() const { return destroyed_; }

    virtual const ComponentType& Type() const = 0;
    const char* TypeName() const;

    // Logs "<Type> on <object path>: <what>" the first time this component meets `problem`;
    // bad data hit every frame is then reported once per object, not once per frame.
    void WarnOnce(std::string_view problem, std::string_view what) const;

    // A designer value outside its range (`inRange` false) goes back to `fallback`, today's
    // value, with one warning "<field> <value> is not <range>; using <fallback>". Returns what
    // to use. Cheap when the value is good: nothing is written or looked up.
    template <class T>
    T KeepTuning(bool inRange, std::string_view field, T& value, T fallback, std::string_view range) const {
        if (!inRange) {
            RefuseTuning(field, std::to_string(value), std::to_string(fallback), range);
            value = fallback;
        }
        return value;
    }

    // Designer-set fields, listed once: drives scene loading, Instantiate and dumps.
    virtual void Fields(FieldSink&) {}

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics: another collider entering or leaving a trigger on this object.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    // Routines owned by this component: they end when it is destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    // Stops the routine (if it still runs) and clears the handle.
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    // Lookups on this component's object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

private:
    friend class GameObject;
    friend class Scene;
    friend class RoutineScheduler;
    void RefuseTuning(std::string_view field, const std::string& value, const std::string& fallback,
                      std::string_view range) const;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    int updateSlot_ = -1;
    int lateUpdateSlot_ = -1;
    // Routines this component owns that have not finished: lets the scene skip the scheduler's
    // scan when an object without routines is switched off or destroyed.
    uint32_t routines_ = 0;
};

// Per-class description: name, factory and which hooks the class overrides (so the scene only
// dispatches Update to classes that have one).
struct ComponentType {
    const char* name;
    std::unique_ptr<Component> (*create)();
    bool hasUpdate;
    bool hasLateUpdate;
};

namespace detail {
void RegisterComponentType(const ComponentType& type);
template <class T>
const ComponentType& MakeComponentType(const char* name, bool hasUpdate, bool hasLateUpdate) {
    static const ComponentType type{
        name,
        []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
        hasUpdate,
        hasLateUpdate,
    };
    return type;
}
template <class T>
struct ComponentRegistrar {
    ComponentRegistrar() { RegisterComponentType(T::StaticType()); }
};
}  // namespace detail

const ComponentType* FindComponentType(std::string_view name);

}  // namespace ts

// In the class body: names the class for the engine.
// The hook checks sit here, in the class's own scope, so hooks may be private or protected.
#define TS_COMPONENT(Class)                                                                    \
public:                                                                                        \
    static constexpr const char* kTypeName = #Class;                                           \
    static const ::ts::ComponentType& StaticType() {                                           \
        return ::ts::detail::MakeComponentType<Class>(                                         \
            kTypeName,                                                                         \
            !std::is_same_v<decltype(&Class::Update), decltype(&::ts::Component::Update)>,     \
            !std::is_same_v<decltype(&Class::LateUpdate), decltype(&::ts::Component::LateUpdate)>); \
    }                                                                                          \
    const ::ts::ComponentType& Type() const override { return StaticType(); }                  \
                                                                                               \
private:

// In the class's .cpp: makes the class loadable from scene files by its name.
#define TS_REGISTER_COMPONENT(Class) \
    static const ::ts::detail::ComponentRegistrar<Class> ts_registrar_##Class;
