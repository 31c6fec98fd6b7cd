/*
 * Holds the name-to-type registry for components and the part of Component that needs the scene.
 * Switching a component on or off and running its routines are passed on to the scene and its
 * scheduler, after checks on the component's own flags and its object's active state. Warnings go
 * through one path that logs each distinct problem once.
 */
#include "platform/Component.h"

#include <string>
#include <unordered_map>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace ts {
namespace {
// Registrars run during static initialization, in no fixed order across source files, so the map
// is built on first use.
std::unordered_map<std::string, const ComponentType*>& Types() {
    static std::unordered_map<std::string, const ComponentType*> types;
    return types;
}
}  // namespace

// Keeps only the address, so the type must outlive the registry; a repeated name replaces the
// earlier entry.
void detail::RegisterComponentType(const ComponentType& type) { Types()[type.name] = &type; }

const ComponentType* FindComponentType(std::string_view name) {
    auto it = Types().find(std::string(name));
    return it == Types().end() ? nullptr : it->second;
}

const char* Component::TypeName() const { return Type().name; }

void Component::WarnOnce(std::string_view problem, std::string_view what) const {
    // Some callers ask every frame: after the first time only the key is written, into kept
    // text, and looked up. The text is never destroyed, so a warning from a hook run during
    // static destruction still has it.
    static std::string& path = *new std::string;
    static std::string& key = *new std::string;
    if (gameObject_)
        gameObject_->WritePath(path);
    else
        path.assign("(no object)");
    // The key leaves out the message text, so a later warning with the same type, problem and path
    // stays silent even if its wording differs.
    key.assign(TypeName()).append(".").append(problem).append(":").append(path);
    if (!Log::FirstTime(key)) return;
    std::string message;
    message.reserve(path.size() + what.size() + 32);
    message.append(TypeName()).append(" on ").append(path).append(": ").append(what);
    Log::Write(LogLevel::Warning, message);
}

void Component::RefuseTuning(std::string_view field, const std::string& value, const std::string& fallback,
                             std::string_view range) const {
    std::string what;
    what.append(field).append(" ").append(value).append(" is not ").append(range).append("; using ").append(fallback);
    // The field name serves as the problem, so each bad field gets its own warning.
    WarnOnce(field, what);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Scene& s = scene();
    // The flag is already stored here; with the object inactive or activation suspended, no hooks
    // run from this call.
    if (!gameObject_->activeInHierarchy() || s.suspendActivation_ > 0) return;
    if (on) {
        s.AwakeAndEnable(*this);
    } else {
        s.DisableComponent(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (destroyed_ || !gameObject_->activeInHierarchy()) {
        WarnOnce("inactiveRoutine", "a routine was started while its object is inactive; it does not run");
        return {};
    }
    return scene().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle) scene().routines().Stop(handle);
    // Clearing the caller's handle makes a second stop do nothing.
    handle = {};
}

void Component::StopAllRoutines() { scene().routines().StopAll(*this); }

bool Component::IsRunning(RoutineHandle handle) const { return scene().routines().IsRunning(handle); }

}  // namespace ts
