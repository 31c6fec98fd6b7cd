#pragma once
// The scene owns every game object and runs the frame:
//   input -> trigger contacts -> Update -> routines -> tweens -> LateUpdate
//   -> end-of-frame destroys -> preference commit -> render
// Engine services (physics, navigation, cameras, interface...) plug in as SceneSystems and are
// called at their phase.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Geometry.h"

namespace ts {

class RoutineScheduler;
class TweenEngine;
class Preferences;

struct Clock {
    float deltaTime = 0.0f;          // scaled seconds since the last frame
    float unscaledDeltaTime = 0.0f;  // real seconds since the last frame
    double time = 0.0;               // scaled seconds since the scene started
    double unscaledTime = 0.0;       // real seconds since the scene started ("real time")
    float timeScale = 1.0f;
    int frameCount = 0;
    int targetFrameRate = 60;
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame is clamped to this
};

enum class FramePhase { Input, Physics, Update, Routines, Tweens, LateUpdate, EndOfFrame, Render };

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void OnPhase(FramePhase, Scene&) {}
    // An object left the active hierarchy (deactivated or about to be destroyed).
    virtual void OnObjectDeactivated(GameObject&) {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // ---- objects ----
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Deep copy. References inside the copied tree point to the copies, references out of it
    // stay. The root's name gets "(Clone)". Keeps the original's local pose under `parent`.
    // A `skip` leaves out every descendant it accepts, with its subtree; references into what
    // was left out read as null in the copy, as if it had been copied and destroyed.
    using SkipInCopy = bool (*)(const GameObject&);
    GameObject& Instantiate(GameObject& original, Transform* parent = nullptr, SkipInCopy skip = nullptr);
    GameObject& Instantiate(GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    template <class T>
    T* Instantiate(T& originalComponent, Transform* parent = nullptr) {
        GameObject& copy = Instantiate(originalComponent.gameObject(), parent);
        return CorrespondingComponent(originalComponent, copy);
    }
    // Takes effect at the end of the frame; the object and its children are gone after that.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Runs the end-of-frame destroys now (used between frames and by tests).
    void FlushDestroyed();

    // Objects whose transform has no parent, in creation order.
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return objects_.size(); }
    // Objects made since the scene began, copies included: a frame that made none is a steady
    // one, which benchmarks hold to no heap allocation.
    size_t ObjectsMade() const { return objectsMade_; }
    // Changes whenever what a walk of the live scene meets may have changed: an object made,
    // queued for destruction or gone, activated, deactivated or given another parent, a
    // component added or destroyed. A per-frame walker keeps its own list until this moves.
    uint64_t StructureVersion() const { return structureVersion_; }
    GameObject* FindObjectByStableId(std::string_view id) const;
    GameObject* FindObjectByName(std::string_view name) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->destroyQueued_ || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o->destroyQueued_ || (!includeInactive && !o->activeInHierarchy())) continue;
            o->GetComponents<T>(out);
        }
        return out;
    }

    // Calls fn(T&) for every component of type T on live objects, without building a list.
    template <class T, class Fn>
    void ForEachComponent(Fn&& fn, bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->destroyQueued_ || (!includeInactive && !o->activeInHierarchy())) continue;
            for (const auto& c : o->components_)
                if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyed_) fn(*t);
        }
    }

    // Prefabs: templates loaded once, kept out of the live hierarchy, copied with Instantiate.
    Transform& PrefabRoot();

    // ---- frame ----
    // Advances one frame of `unscaledDelta` real seconds (clamped to maximumDeltaTime).
    void Step(float unscaledDelta);
    // Wakes and enables everything loaded so far (called once after loading a scene file).
    void Activate();
    Clock& clock() { return clock_; }
    ScreenInfo& screen() { return screen_; }
    const ScreenInfo& screen() const { return screen_; }
    const Clock& clock() const { return clock_; }

    RoutineScheduler& routines() { return *routines_; }
    TweenEngine& tweens() { return *tweens_; }
    Preferences& preferences() { return *preferences_; }
    void SetPreferences(std::unique_ptr<Preferences> prefs);

    // Gets the system of type S, creating it on first use. Systems run in creation order.
    template <class S>
    S& System() {
        auto it = systemIndex_.find(typeid(S));
        if (it != systemIndex_.end()) return static_cast<S&>(*systems_[it->second]);
        systems_.push_back(std::make_unique<S>(*this));
        systemIndex_.emplace(typeid(S), systems_.size() - 1);
        return static_cast<S&>(*systems_.back());
    }
    template <class S>
    S* FindSystem() const {
        auto it = systemIndex_.find(typeid(S));
        return it == systemIndex_.end() ? nullptr : static_cast<S*>(systems_[it->second].get());
    }

    // Calls `fn` and logs anything it throws with the component's path; the frame goes on.
    template <class Fn>
    static void Guard(Component& c, const char* hook, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ReportException(c, hook, e.what());
        } catch (...) {
            ReportException(c, hook, "unknown exception");
        }
    }
    static void ReportException(Component& c, const char* hook, const char* what);

    // While suspended, new and re-activated objects do not wake; the loader builds a whole file
    // this way and then calls Activate().
    void SuspendActivation() { ++suspendActivation_; }
    void ResumeActivation() { --suspendActivation_; }

    // Number of Update calls dispatched last frame (benchmarks and tests read it).
    size_t lastUpdateCount() const { return lastUpdateCount_; }
    // True while the destructor runs the last OnDisable/OnDestroy hooks; services stay quiet then.
    bool isTearingDown() const { return tearingDown_; }

    // Counts the moves of watched transforms (Transform::WatchMoves): a watcher compares it with
    // the count it last saw to learn whether anything it keeps may have moved.
    uint64_t watchedMoves() const { return watchedMoves_; }
    void NoteWatchedMove() { ++watchedMoves_; }

private:
    friend class GameObject;
    friend class Component;

    template <class T>
    T* CorrespondingComponent(T& original, GameObject& copy);
    Component* CorrespondingComponent(Component& original, GameObject& copy);

    void ActivateHierarchy(GameObject& root);
    void DeactivateHierarchy(GameObject& root);
    void AwakeAndEnable(Component& c);
    GameObject& CloneTree(GameObject& original, Transform* parent, std::unordered_map<uint32_t, Object*>& map,
                          std::vector<std::pair<Component*, Component*>>& pairs, SkipInCopy skip);
    static void MapToNull(GameObject& original, std::unordered_map<uint32_t, Object*>& map);
    GameObject& InstantiateTree(GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent, SkipInCopy skip);
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out, bool activeOnly);
    static void MarkDestroyQueued(GameObject& root);
    std::vector<GameObject*>& ScratchList();
    void EnableComponent(Component& c);
    void AddToUpdateLists(Component& c);
    void DisableComponent(Component& c);
    void DestroyNow(GameObject& o);
    void DispatchUpdate(std::vector<Component*>& list, bool late);
    void CompactUpdateLists();
    void RunSystems(FramePhase phase);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> updateList_;
    std::vector<Component*> lateUpdateList_;
    bool updateListsDirty_ = false;
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    // The batches being worked through while their queues fill again; swapped back and forth
    // so both keep their capacity from frame to frame.
    std::vector<Component*> startBatch_;
    std::vector<GameObject*> destroyBatch_;
    std::vector<Component*> componentDestroyBatch_;
    bool flushing_ = false;
    uint64_t watchedMoves_ = 0;
    GameObject* prefabRoot_ = nullptr;
    Clock clock_;
    ScreenInfo screen_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenEngine> tweens_;
    std::unique_ptr<Preferences> preferences_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::unordered_map<std::type_index, size_t> systemIndex_;
    size_t lastUpdateCount_ = 0;
    size_t objectsMade_ = 0;
    uint64_t structureVersion_ = 0;
    bool tearingDown_ = false;
    int suspendActivation_ = 0;
    static constexpr size_t kKeptScratchDepths = 3;
    std::deque<std::vector<GameObject*>> scratch_;  // stable addresses while nested
    size_t scratchDepth_ = 0;
    // Room each scratch list keeps: a walked subtree holds at most every object, so lists kept
    // this large never grow in a frame that makes no object.
    size_t scratchRoom_ = 0;
};

template <class T>
T* Scene::CorrespondingComponent(T& original, GameObject& copy) {
    return static_cast<T*>(CorrespondingComponent(static_cast<Component&>(original), copy));
}

inline const Clock& Component::time() const { return scene().clock(); }

}  // namespace ts
