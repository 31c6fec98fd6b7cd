/*
 * Owns the game objects and drives their components through Awake, OnEnable, Start, the updates,
 * OnDisable and OnDestroy, one frame per call to Step. Activation wakes and enables components;
 * those not yet started wait in a queue until Step runs Start and puts them on the update lists.
 * Destroying only marks and queues, and FlushDestroyed does the work near the end of the frame.
 * Hooks may change the scene mid-walk, which is why queues are swapped out before they are worked
 * through and update slots are blanked instead of erased.
 */
#include "platform/Scene.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace ts {

Scene::Scene()
    : routines_(std::make_unique<RoutineScheduler>(*this)),
      tweens_(std::make_unique<TweenEngine>()),
      preferences_(MakeMemoryPreferences()) {
    // Each scene counts its changes in a range of its own, so a walker that outlives one scene
    // never takes the next, made at the same address, for the one it has kept a list of.
    static std::atomic<uint64_t> scenes{0};
    structureVersion_ = (scenes.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
    // Destroying calls deactivation inside it, and hooks may nest once more: lists for those
    // depths exist from the start and keep their room as objects are made.
    scratch_.resize(kKeptScratchDepths);
}

Scene::~Scene() {
    tearingDown_ = true;
    // Everything still exists while the hooks run, so OnDisable/OnDestroy may look at others.
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->onEnableCalled_) DisableComponent(*c);
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->awake_ && !c->destroyed_) {
                c->destroyed_ = true;
                Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
            }
    // The scheduler's destructor destroys the frames of routines still active, and with them their
    // locals, so it has to go while the components those locals may refer to still exist.
    routines_.reset();
    tweens_.reset();
    systems_.clear();
    // Break the hierarchy first so no destructor walks a freed parent.
    for (auto& o : objects_) o->transform_.DropLinks();
    objects_.clear();
}

void Scene::SetPreferences(std::unique_ptr<Preferences> prefs) {
    preferences_ = prefs ? std::move(prefs) : MakeMemoryPreferences();
}

void Scene::ReportException(Component& c, const char* hook, const char* what) {
    Log::Error(std::string("exception in ") + c.TypeName() + "." + hook + " on " + c.gameObject().Path() + ": " + what);
}

// ---------------------------------------------------------------- objects

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    ++objectsMade_;
    ++structureVersion_;
    if (objects_.size() > scratchRoom_) {
        scratchRoom_ = objects_.size() + objects_.size() / 2;
        for (std::vector<GameObject*>& list : scratch_) list.reserve(scratchRoom_);
    }
    GameObject& o = *objects_.back();
    if (parent) {
        SuspendActivation();  // a fresh object has no components yet: nothing to wake
        o.transform_.SetParent(parent, false);
        ResumeActivation();
    }
    return o;
}

Transform& Scene::PrefabRoot() {
    if (!prefabRoot_) {
        // Made on first use. Activate passes this root by and reaches other objects only through
        // their roots, so it never wakes what is kept below.
        prefabRoot_ = &CreateObject("[prefabs]");
        prefabRoot_->activeSelf_ = false;
    }
    return prefabRoot_->transform_;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->transform_.parent() && o.get() != prefabRoot_ && !o->destroyQueued_) roots.push_back(o.get());
    return roots;
}

GameObject* Scene::FindObjectByStableId(std::string_view id) const {
    for (const auto& o : objects_)
        if (!o->destroyQueued_ && o->stableId == id) return o.get();
    return nullptr;
}

GameObject* Scene::FindObjectByName(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->destroyQueued_ && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

// Lists a parent before its children, an order DestroyNow relies on when it walks the list
// backwards. With activeOnly an inactive object cuts off its whole branch, even children whose own
// flag is set.
void Scene::CollectSubtree(GameObject& root, std::vector<GameObject*>& out, bool activeOnly) {
    if (activeOnly && !root.activeSelf_) return;
    out.push_back(&root);
    for (Transform* child : root.transform_.children()) CollectSubtree(child->gameObject(), out, activeOnly);
}

// Enters null for the ids in a skipped branch instead of leaving them out, so the remap can tell a
// reference into that branch from one to an object outside the copied tree.
void Scene::MapToNull(GameObject& original, std::unordered_map<uint32_t, Object*>& map) {
    map[original.Id().index] = nullptr;
    map[original.transform_.Id().index] = nullptr;
    for (auto& c : original.components_) map[c->Id().index] = nullptr;
    for (Transform* child : original.transform_.children()) MapToNull(child->gameObject(), map);
}

// Copies objects, local placement, flags and freshly created components, but no field values: a
// field may refer to a component not made yet, so InstantiateTree copies those afterwards from map
// and pairs. Writing activeSelf_ directly runs no hook.
GameObject& Scene::CloneTree(GameObject& original, Transform* parent, std::unordered_map<uint32_t, Object*>& map,
                             std::vector<std::pair<Component*, Component*>>& pairs, SkipInCopy skip) {
    GameObject& copy = CreateObject(original.name, nullptr);
    copy.layer = original.layer;
    copy.activeSelf_ = original.activeSelf_;
    copy.transform_.localPosition_ = original.transform_.localPosition_;
    copy.transform_.localRotation_ = original.transform_.localRotation_;
    copy.transform_.localScale_ = original.transform_.localScale_;
    if (parent) copy.transform_.SetParent(parent, false);
    map[original.Id().index] = &copy;
    map[original.transform_.Id().index] = &copy.transform_;
    for (auto& c : original.components_) {
        if (c->destroyed_) continue;
        auto made = c->Type().create();
        made->gameObject_ = &copy;
        made->enabled_ = c->enabled_;
        map[c->Id().index] = made.get();
        pairs.emplace_back(c.get(), made.get());
        copy.components_.push_back(std::move(made));
    }
    // Children are copied from a snapshot: the copy may be placed under the original.
    std::vector<Transform*> children;
    children.reserve(original.transform_.childCount());
    for (Transform* child : original.transform_.children()) children.push_back(child);
    for (Transform* child : children) {
        if (skip && skip(child->gameObject()))
            MapToNull(child->gameObject(), map);
        else
            CloneTree(child->gameObject(), &copy.transform_, map, pairs, skip);
    }
    return copy;
}

GameObject& Scene::Instantiate(GameObject& original, Transform* parent, SkipInCopy skip) {
    // A NaN position stands for none given: InstantiateTree tests x and leaves the copy the local
    // placement taken from the original.
    return InstantiateTree(original, glm::vec3(NAN), glm::quat(), parent, skip);
}

GameObject& Scene::Instantiate(GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    return InstantiateTree(original, position, rotation, parent, nullptr);
}

GameObject& Scene::InstantiateTree(GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                   Transform* parent, SkipInCopy skip) {
    SuspendActivation();
    std::unordered_map<uint32_t, Object*> map;
    std::vector<std::pair<Component*, Component*>> pairs;
    GameObject& copy = CloneTree(original, parent, map, pairs, skip);
    copy.name = original.name + "(Clone)";
    const FieldRemap remap{&map};
    for (auto& [from, to] : pairs) {
        CollectSink src, dst;
        from->Fields(src);
        to->Fields(dst);
        // Both lists come from the same component type, so slot i is the same field on each side.
        // The map is complete by now, so references between copied objects can be resolved
        // whichever was made first.
        for (size_t i = 0; i < dst.slots.size() && i < src.slots.size(); ++i)
            dst.slots[i].codec->copy(dst.slots[i].value, src.slots[i].value, remap);
    }
    if (!std::isnan(position.x)) {
        copy.transform_.SetPosition(position);
        copy.transform_.SetRotation(rotation);
    }
    ResumeActivation();
    // Inside an outer suspension the count is still above zero and this call leaves the copy
    // asleep. Otherwise Awake and OnEnable run here, after the fields are in place and before the
    // caller gets the copy.
    if (suspendActivation_ == 0 && copy.activeInHierarchy()) ActivateHierarchy(copy);
    return copy;
}

Component* Scene::CorrespondingComponent(Component& original, GameObject& copy) {
    const auto& list = original.gameObject().components_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &original) return i < copy.components_.size() ? copy.components_[i].get() : nullptr;
    return nullptr;
}

void Scene::MarkDestroyQueued(GameObject& root) {
    root.destroyQueued_ = true;
    for (Transform* child : root.transform_.children()) MarkDestroyQueued(child->gameObject());
}

// Marks the whole branch but queues only its top. A child destroyed after its parent is already
// marked and returns early; one destroyed before it is queued first, and DestroyNow unlinks it
// before the parent's turn.
void Scene::Destroy(GameObject& object) {
    if (object.destroyQueued_ || &object == prefabRoot_) return;
    MarkDestroyQueued(object);
    ++structureVersion_;
    destroyQueue_.push_back(&object);
}

// OnDisable, OnDestroy and the release wait for FlushDestroyed, so a component destroyed in Update
// can still get that frame's LateUpdate. The destroyed_ test keeps it from being queued twice.
void Scene::Destroy(Component& component) {
    if (component.destroyed_) return;
    component.destroyed_ = true;  // lookups stop finding it at once
    ++structureVersion_;
    componentDestroyQueue_.push_back(&component);
}

void Scene::DestroyNow(GameObject& root) {
    std::vector<GameObject*>& subtree = ScratchList();
    CollectSubtree(root, subtree, false);
    if (root.activeInHierarchy()) {
        // It leaves the active hierarchy: the same hooks as deactivation, while it still exists.
        root.destroyQueued_ = false;
        root.activeSelf_ = false;
        DeactivateHierarchy(root);
        root.destroyQueued_ = true;
    }
    for (GameObject* o : subtree)
        for (auto& c : o->components_) {
            routines_->StopAll(*c);
            if (c->awake_ && !c->destroyed_) {
                c->destroyed_ = true;
                Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
            } else {
                c->destroyed_ = true;
            }
            if (c->startQueued_) {
                startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), c.get()), startQueue_.end());
                c->startQueued_ = false;
            }
        }
    if (Transform* p = root.transform_.parent()) {
        p->UnlinkChild(root.transform_);
        root.transform_.MarkWorldStale();
    }
    // Children first, each leaves its parent, so every list left behind stays whole; whatever
    // still hangs below a dying object then came from outside during OnDestroy and goes to the
    // root rather than stay under a freed parent.
    for (size_t i = subtree.size(); i-- > 0;) {
        Transform& t = subtree[i]->transform_;
        while (Transform* stray = t.firstChild_) {
            t.UnlinkChild(*stray);
            stray->MarkWorldStale();
        }
        if (Transform* p = t.parent_) p->UnlinkChild(t);
    }
    --scratchDepth_;
}

void Scene::FlushDestroyed() {
    // A hook that flushes again finds the work already in hand: this loop takes what it queues.
    if (flushing_) return;
    flushing_ = true;
    bool any = false;
    // OnDestroy may destroy more: loop until nothing is queued.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        any = true;
        std::vector<Component*>& comps = componentDestroyBatch_;
        comps.clear();
        // Swapping empties the queue before any hook runs: what OnDestroy queues lands in a
        // cleared list for the next round, and the two vectors trade their storage instead of
        // allocating.
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) {
            if (c->onEnableCalled_) DisableComponent(*c);
            routines_->StopAll(*c);
            if (c->awake_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
            if (c->startQueued_) {
                startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), c), startQueue_.end());
                c->startQueued_ = false;
            }
            auto& list = c->gameObject_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }), list.end());
        }
        comps.clear();
        std::vector<GameObject*>& roots = destroyBatch_;
        roots.clear();
        roots.swap(destroyQueue_);
        for (GameObject* o : roots) DestroyNow(*o);
        roots.clear();
    }
    flushing_ = false;
    if (!any) return;
    ++structureVersion_;
    CompactUpdateLists();
    // Freed only once both queues are empty: until then object pointers queued by hooks stay
    // valid, and by now the update lists have dropped their blanked entries.
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<GameObject>& o) { return o->destroyQueued_; }),
                   objects_.end());
}

// ---------------------------------------------------------------- lifecycle

void Scene::Activate() {
    if (suspendActivation_ > 0) return;
    // By index, because Awake may create objects and so reallocate objects_; those are reached by
    // the same loop. An object with a parent is left to its root's walk.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (o.transform_.parent() || &o == prefabRoot_ || !o.activeSelf_ || o.destroyQueued_) continue;
        ActivateHierarchy(o);
    }
}

// Each caller gives its list back with --scratchDepth_, in the reverse order of taking. A
// DestroyNow outside any hook holds list 0 while the DeactivateHierarchy it calls uses list 1.
std::vector<GameObject*>& Scene::ScratchList() {
    // Hooks may activate or deactivate other objects while a list is in use: one list per depth.
    if (scratchDepth_ >= scratch_.size()) scratch_.emplace_back().reserve(scratchRoom_);
    std::vector<GameObject*>& list = scratch_[scratchDepth_++];
    list.clear();
    return list;
}

void Scene::ActivateHierarchy(GameObject& root) {
    std::vector<GameObject*>& objects = ScratchList();
    CollectSubtree(root, objects, true);
    for (GameObject* o : objects) {
        if (o->destroyQueued_ || !o->activeInHierarchy()) continue;  // an earlier hook changed it
        for (size_t i = 0; i < o->components_.size(); ++i) AwakeAndEnable(*o->components_[i]);
    }
    --scratchDepth_;
}

void Scene::DeactivateHierarchy(GameObject& root) {
    std::vector<GameObject*>& objects = ScratchList();
    // The root itself is already inactive; its children count as active if their own flag is.
    objects.push_back(&root);
    for (Transform* child : root.transform_.children()) CollectSubtree(child->gameObject(), objects, true);
    for (GameObject* o : objects) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // OnDisable comes before StopAll, so a routine it starts on this component is ended
            // too. DisableComponent returns at once for a component that is not enabled, but its
            // routines are stopped all the same.
            DisableComponent(c);
            routines_->StopAll(c);
        }
        for (auto& sys : systems_) sys->OnObjectDeactivated(*o);
    }
    --scratchDepth_;
}

// awake_ is set before the hook, so a nested activation from inside Awake does not run it again.
// The second set of tests comes after it because Awake may disable or destroy the component or
// switch its object off.
void Scene::AwakeAndEnable(Component& c) {
    if (c.destroyed_) return;
    if (!c.awake_) {
        c.awake_ = true;
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    if (c.enabled_ && !c.destroyed_ && c.gameObject_->activeInHierarchy()) EnableComponent(c);
}

// onEnableCalled_ pairs OnEnable with OnDisable. The first enable leads through startQueue_, and
// only after Start does Step put the component on the update lists; later enables go there
// directly. One disabled and enabled again while it waits is still queued once.
void Scene::EnableComponent(Component& c) {
    if (c.onEnableCalled_) return;
    c.onEnableCalled_ = true;
    Guard(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.onEnableCalled_) return;  // disabled itself
    if (!c.started_) {
        if (!c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
        return;
    }
    AddToUpdateLists(c);
}

void Scene::AddToUpdateLists(Component& c) {
    const ComponentType& type = c.Type();
    if (type.hasUpdate && c.updateSlot_ < 0) {
        c.updateSlot_ = static_cast<int>(updateList_.size());
        updateList_.push_back(&c);
    }
    if (type.hasLateUpdate && c.lateUpdateSlot_ < 0) {
        c.lateUpdateSlot_ = static_cast<int>(lateUpdateList_.size());
        lateUpdateList_.push_back(&c);
    }
}

// Erasing the list entry would shift later components under a pass in progress and make their
// slots wrong, so it is blanked. Flag and slots are settled before OnDisable runs, so a hook that
// enables the component again gets a new entry.
void Scene::DisableComponent(Component& c) {
    if (!c.onEnableCalled_) return;
    c.onEnableCalled_ = false;
    if (c.updateSlot_ >= 0) {
        updateList_[static_cast<size_t>(c.updateSlot_)] = nullptr;
        c.updateSlot_ = -1;
        updateListsDirty_ = true;
    }
    if (c.lateUpdateSlot_ >= 0) {
        lateUpdateList_[static_cast<size_t>(c.lateUpdateSlot_)] = nullptr;
        c.lateUpdateSlot_ = -1;
        updateListsDirty_ = true;
    }
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

// Closes the gaps and keeps the order: [A, null, B] becomes [A, B], and B's slot changes from 2 to
// 1. Moving entries would upset a walk by index, so this belongs between passes.
void Scene::CompactUpdateLists() {
    if (!updateListsDirty_) return;
    updateListsDirty_ = false;
    for (auto* list : {&updateList_, &lateUpdateList_}) {
        const bool late = list == &lateUpdateList_;
        size_t w = 0;
        for (size_t r = 0; r < list->size(); ++r) {
            Component* c = (*list)[r];
            if (!c) continue;
            (late ? c->lateUpdateSlot_ : c->updateSlot_) = static_cast<int>(w);
            (*list)[w++] = c;
        }
        list->resize(w);
    }
}

// ---------------------------------------------------------------- frame

void Scene::RunSystems(FramePhase phase) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnPhase(phase, *this);
}

void Scene::DispatchUpdate(std::vector<Component*>& list, bool late) {
    const size_t count = list.size();  // components enabled during the pass wait for the next frame
    size_t dispatched = 0;
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c) continue;
        ++dispatched;
        if (late) {
            Guard(*c, "LateUpdate", [c] { c->LateUpdate(); });
        } else {
            Guard(*c, "Update", [c] { c->Update(); });
        }
    }
    if (!late) lastUpdateCount_ = dispatched;
}

void Scene::Step(float unscaledDelta) {
    // NaN fails every ordered comparison, so a plain test for less than zero would let it through
    // and the clock's sums would stay NaN from then on.
    if (!(unscaledDelta >= 0.0f)) unscaledDelta = 0.0f;  // NaN or negative
    // Both clocks take the capped step: with maximumDeltaTime 0.1 and timeScale 0.5, a frame of 2
    // seconds adds 0.1 to unscaledTime and 0.05 to time.
    const float dt = std::min(unscaledDelta, clock_.maximumDeltaTime);
    clock_.unscaledDeltaTime = dt;
    clock_.deltaTime = dt * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.unscaledTime += dt;
    // Has to advance before the hooks and Tick: a routine suspended last frame now has an older
    // suspendedFrame and may resume, while one started during this frame carries the new count and
    // waits.
    ++clock_.frameCount;

    RunSystems(FramePhase::Input);
    RunSystems(FramePhase::Physics);

    // Start, before the first Update; a component started here may queue more.
    while (!startQueue_.empty()) {
        std::vector<Component*>& batch = startBatch_;
        batch.clear();
        batch.swap(startQueue_);
        for (Component* c : batch) {
            if (!c->startQueued_) continue;
            c->startQueued_ = false;
            if (c->destroyed_ || !c->onEnableCalled_) continue;  // starts when enabled again
            c->started_ = true;
            Guard(*c, "Start", [c] { c->Start(); });
            if (c->onEnableCalled_) AddToUpdateLists(*c);
        }
        batch.clear();
    }

    // LateUpdate comes after updates, routines and tweens, so it sees where they left things. The
    // flush follows it and the commit is last, so preferences written by destroy hooks and
    // end-of-frame systems are committed with this frame.
    DispatchUpdate(updateList_, false);
    RunSystems(FramePhase::Update);
    routines_->Tick();
    RunSystems(FramePhase::Routines);
    tweens_->Tick(clock_.deltaTime, dt);
    RunSystems(FramePhase::Tweens);
    DispatchUpdate(lateUpdateList_, true);
    RunSystems(FramePhase::LateUpdate);
    FlushDestroyed();
    CompactUpdateLists();
    RunSystems(FramePhase::EndOfFrame);
    preferences_->CommitFrame();
}

}  // namespace ts
