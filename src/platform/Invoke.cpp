/*
 * Runs registered component methods by name after a delay. Invoke finds the method in a table
 * shared by the whole process, turns away unknown names, inactive owners and NaN delays with a
 * warning, and hands the rest to the scene's InvokeSystem. That system keeps calls sorted by due
 * time and, in the Routines phase, takes the due ones out one by one, finds the owner again by id
 * and calls the method. Cancelling and asking treat a scene without the system as having nothing
 * pending.
 */
#include "platform/Invoke.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Scene.h"

namespace ts {

namespace detail {
namespace {
std::vector<InvokableMethod>& Methods() {
    // Local to the function so that it exists at first use: TS_INVOKABLE registers from static
    // initialisers, whose order across source files is not fixed.
    static std::vector<InvokableMethod> methods;
    return methods;
}
}  // namespace

void RegisterInvokable(const InvokableMethod& method) { Methods().push_back(method); }

// The result points into the Methods() vector and pending calls keep it, so registration has to be
// finished before calls are scheduled; a later push_back may move the entries.
const InvokableMethod* FindInvokable(const Component& owner, std::string_view name) {
    const InvokableMethod* inherited = nullptr;
    for (const InvokableMethod& m : Methods()) {
        if (name != m.name) continue;
        // An exact class match ends the search even if a base was registered earlier, so a derived
        // class's own "Flash" wins over its base's.
        if (*m.type == typeid(owner)) return &m;
        if (!inherited && m.accepts(owner)) inherited = &m;
    }
    return inherited;
}
}  // namespace detail

namespace {

// Destroying the component or its object, or deactivating the object, ends its pending calls.
bool Alive(const Component& c) {
    return !c.isDestroyed() && !c.gameObject().isDestroyed() && c.gameObject().activeInHierarchy();
}

// The scene's pending calls, kept in the order they fall due.
class InvokeSystem final : public SceneSystem {
public:
    explicit InvokeSystem(Scene& scene) : scene_(scene) {}

    void Add(Component& owner, const detail::InvokableMethod& method, float delay) {
        const Clock& clock = scene_.clock();
        const Pending p{owner.Id(), &method, clock.time + delay, clock.frameCount};
        // Steps back only past strictly later calls, so equal times keep their scheduling order: a
        // new 2.0 added to 1.0, 2.0, 3.0 lands after the existing 2.0.
        auto it = pending_.end();
        while (it != pending_.begin() && (it - 1)->due > p.due) --it;
        pending_.insert(it, p);
    }

    template <class Match>
    void Cancel(Match&& match) {
        std::erase_if(pending_, [&](const Pending& p) { return match(p); });
    }
    template <class Match>
    bool Any(Match&& match) const {
        for (const Pending& p : pending_) {
            // The owner is held by id because it may be gone by now; a call whose owner is gone or
            // inactive does not count as pending.
            auto* owner = static_cast<Component*>(Object::Resolve(p.owner));
            if (owner && Alive(*owner) && match(p)) return true;
        }
        return false;
    }

    void OnPhase(FramePhase phase, Scene&) override {
        if (phase != FramePhase::Routines || pending_.empty()) return;
        const Clock& clock = scene_.clock();
        // Calls may schedule or cancel others: take one due call at a time and look again.
        for (;;) {
            // Starts from the front on each pass, since the call just made may have inserted or
            // erased entries.
            size_t i = 0;
            for (; i < pending_.size(); ++i) {
                if (pending_[i].due > clock.time + 1e-6) return;  // sorted: nothing later is due
                // Without the frame test, a method that invokes itself with no delay would keep
                // this loop running forever. Such entries are stepped over, as an older due call
                // may follow them.
                if (pending_[i].frame < clock.frameCount) break;   // due and not scheduled this frame
            }
            if (i >= pending_.size()) return;
            // Copied and erased before the call, because the method may change pending_ and leave
            // a reference into it dangling.
            const Pending p = pending_[i];
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            auto* owner = static_cast<Component*>(Object::Resolve(p.owner));
            if (!owner || !Alive(*owner)) continue;
            Scene::Guard(*owner, p.method->name, [&] { p.method->call(*owner); });
        }
    }

    void OnObjectDeactivated(GameObject& object) override {
        // Also drops entries whose owner no longer resolves. Only calls on this very object match,
        // not those on its children.
        std::erase_if(pending_, [&](const Pending& p) {
            auto* owner = static_cast<Component*>(Object::Resolve(p.owner));
            return !owner || &owner->gameObject() == &object;
        });
    }

    struct Pending {
        ObjectId owner;
        const detail::InvokableMethod* method;
        double due;  // scaled clock time
        int frame;   // frame it was scheduled in
    };

private:
    Scene& scene_;
    std::vector<Pending> pending_;
};

}  // namespace

void Invoke(Component& owner, std::string_view methodName, float delaySeconds) {
    const detail::InvokableMethod* method = detail::FindInvokable(owner, methodName);
    if (!method) {
        owner.WarnOnce("Invoke.unknown:" + std::string(methodName), "Invoke: no method \"" + std::string(methodName) + "\" registered with TS_INVOKABLE; nothing is called");
        return;
    }
    if (!Alive(owner)) {
        owner.WarnOnce(std::string("Invoke.inactive:") + method->name, std::string("Invoke: inactive or destroyed; \"") + method->name + "\" is not scheduled");
        return;
    }
    // Needed before the clamp below, where NaN > 0 is false and the delay would silently become 0.
    if (std::isnan(delaySeconds)) {
        owner.WarnOnce(std::string("Invoke.delay:") + method->name, std::string("Invoke: delay for \"") + method->name + "\" is not a number; nothing is called");
        return;
    }
    // A negative delay counts as 0: the call is due at once, but the frame test in OnPhase holds
    // it until a later frame.
    owner.scene().System<InvokeSystem>().Add(owner, *method, delaySeconds > 0.0f ? delaySeconds : 0.0f);
}

void CancelInvoke(Component& owner, std::string_view methodName) {
    if (auto* sys = owner.scene().FindSystem<InvokeSystem>())
        sys->Cancel([&](const InvokeSystem::Pending& p) { return p.owner == owner.Id() && methodName == p.method->name; });
}

void CancelInvoke(Component& owner) {
    if (auto* sys = owner.scene().FindSystem<InvokeSystem>())
        sys->Cancel([&](const InvokeSystem::Pending& p) { return p.owner == owner.Id(); });
}

bool IsInvoking(const Component& owner, std::string_view methodName) {
    auto* sys = owner.scene().FindSystem<InvokeSystem>();
    return sys && sys->Any([&](const InvokeSystem::Pending& p) { return p.owner == owner.Id() && methodName == p.method->name; });
}

bool IsInvoking(const Component& owner) {
    auto* sys = owner.scene().FindSystem<InvokeSystem>();
    return sys && sys->Any([&](const InvokeSystem::Pending& p) { return p.owner == owner.Id(); });
}

}  // namespace ts
