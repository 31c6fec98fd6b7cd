#pragma once
// Trigger contacts, ray casts and static-collider queries for one scene
// (scene.System<Physics>(); colliders register themselves while enabled).
//
// Contacts. Each Physics phase reads every moving collider's world shape (so anything that
// moved an object since, a tween, an agent, the controller or a plain transform write, is seen)
// and finds, for every trigger, the solid (non-trigger) colliders overlapping it. Triggers do not
// sense other triggers, and a pair of two `_isStatic` colliders never touches: zones see the
// character and the agents, not the walls or each other. Changes are reported as
// OnTriggerExit / OnTriggerEnter on every awake component of the trigger's object (the other
// collider as argument) and then of the other's object (the trigger as argument); disabled
// components hear them too, so a switched-off zone still learns that its occupant left. All
// exits of a phase come before its enters; within each, triggers in registration order, then the
// other colliders in registration order. Pairs are found through hashed uniform grids on the
// floor plane, so the cost follows the number of nearby pairs, not all pairs. The `_isStatic`
// colliders keep their world shapes and their grid cells from frame to frame: they are filed
// again only when one of them moves (itself or through a parent: their transforms report
// moves, so nothing walks them to find out), is switched on or off or has its size, centre or
// flags changed (the collider's setters report that), so a shop full of shelves costs nothing
// while nothing is built. A moving collider made static in play is filed at the next Physics
// phase.
//
// A collider that stops taking part (its component disabled, its object deactivated or
// destroyed) ends its contacts at once: the exits are reported right then, so no zone keeps a
// stale occupant. Coming back inside a trigger is a fresh enter at the next Physics phase.
// Nothing is reported while the scene is being torn down.
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Geometry.h"
#include "platform/Scene.h"
#include "platform/physics/Collider.h"

namespace ts {

struct RaycastHit {
    // Valid for the frame of the cast; keep a Ref<Collider> to hold on to it.
    Collider* collider = nullptr;
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
};

class Physics final : public SceneSystem {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit Physics(Scene& scene);
    ~Physics() override;

    void OnPhase(FramePhase phase, Scene& scene) override;

    // Recomputes the contacts and reports what changed (the Physics phase calls this).
    void UpdateContacts();

    // Nearest collider the ray enters within maxDistance whose object's layer (mod 32) is in
    // layerMask; triggers only when asked. Ties go to the earlier-registered collider.
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit, bool hitTriggers = false) const;
    // Every such hit, nearest first; returns the count. `hits` is replaced.
    size_t RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, std::vector<RaycastHit>& hits,
                      bool hitTriggers = false) const;

    // World bounds of every enabled, non-empty, non-trigger `_isStatic` collider, in registration
    // order (the navigation grid is baked from these). `out` is replaced.
    void CollectStaticObstacles(std::vector<Bounds>& out) const;
    // The enabled, non-empty, non-trigger `_isStatic` colliders whose bounds meet `region`
    // (appended to `out`, registration order).
    void QueryStaticSolids(const Bounds& region, std::vector<Collider*>& out);

    // The trigger currently reports `other` as inside it.
    bool IsTouching(const Collider& trigger, const Collider& other) const;
    size_t contactCount() const { return current_.size(); }
    size_t colliderCount() const { return liveCount_; }
    // How often the static colliders have been filed, for tests and benchmarks.
    size_t staticFilings() const { return staticFilings_; }

private:
    friend class Collider;
    void Register(Collider& c);
    void Unregister(Collider& c);

    struct Contact {
        uint64_t key;  // trigger's registration number, then the other's: the report order
        Collider* trigger;
        Collider* other;
    };
    struct Entry {
        Bounds bounds;
        WorldShape shape;
        Collider* collider;
        GameObject* object;
        uint32_t seq;
        bool trigger;
        bool isStatic;
    };
    // One floor cell an entry covers.
    struct CellRef {
        int32_t cx, cz;
        int32_t x0, z0;  // the entry's first cell, to tell which shared cell owns a pair
        uint32_t entry;
        uint32_t hash;
        bool trigger;
    };
    // A hashed uniform grid on the floor (XZ) plane over one list of entries.
    class Grid {
    public:
        void Build(const std::vector<Entry>& entries);
        // Calls fn(index) once for every entry sharing a cell with `region`, and for every entry
        // too large to file by cells; for a region covering too many cells, for every entry.
        template <class Fn>
        void ForEachNear(const Bounds& region, size_t entryCount, Fn&& fn) const;

        std::vector<CellRef> refs;          // grouped by hash bucket
        std::vector<uint32_t> bucketStart;  // bucket b holds refs[bucketStart[b], bucketStart[b + 1])
        std::vector<uint32_t> oversize;     // entries covering too many cells: tested against all

    private:
        int32_t CellOf(float v) const;
        static uint32_t Hash(int32_t x, int32_t z) {
            return (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(z) * 19349663u);
        }
        float inverseCell_ = 1;
        uint32_t mask_ = 0;
        std::vector<CellRef> loose_;
    };
    struct PendingEvent {
        Contact contact;
        bool enter;
        bool cancelled;
    };

    static uint64_t KeyOf(const Collider& trigger, const Collider& other) {
        return (static_cast<uint64_t>(trigger._physicsSeq) << 32) | other._physicsSeq;
    }
    static Entry MakeEntry(Collider& c, const WorldShape& shape);
    void Compact();
    // Files the colliders that do not move again if any of them moved, changed or came or went.
    void RefreshStatics();
    // True when a filed static collider may have moved (its transform or an ancestor's, as the
    // scene's count of watched moves tells), had its size, centre or flags changed, or when one
    // came or went. Nothing is walked to find out.
    bool StaticsMayHaveChanged() const;
    // A collider's setter changed one of its values.
    void ColliderChanged(const Collider& c);
    void BuildMovingEntries();
    void FindContacts();
    void TestPair(const Entry& a, const Entry& b);
    void Dispatch();
    void Deliver(const Contact& c, bool enter, const PendingEvent* ev);
    void DeliverTo(GameObject& object, Collider& argument, bool enter, const PendingEvent* ev);
    void InsertContact(const Contact& c);
    bool EraseContact(uint64_t key);

    Scene& scene_;
    std::vector<Collider*> colliders_;  // registration order; null where one left
    size_t liveCount_ = 0;
    bool needsCompact_ = false;
    uint32_t nextSeq_ = 1;

    // The `_isStatic` colliders, in registration order, with their grids: kept from frame to
    // frame and filed again only when one of them changes.
    std::vector<Entry> staticTriggers_, staticSolids_;
    Grid staticTriggerGrid_, staticSolidGrid_;
    uint64_t movesSeen_ = 0;  // the scene's watchedMoves() when the statics were last filed
    size_t staticFilings_ = 0;
    bool staticsChanged_ = true;

    // The colliders that are not `_isStatic`, in registration order; made again when a collider
    // comes, goes or has a value set.
    std::vector<Collider*> moving_;
    bool movingStale_ = true;

    // Per-phase scratch, kept so steady frames do not allocate.
    std::vector<Entry> entries_;  // the moving colliders
    Grid movingGrid_;
    std::vector<uint32_t> queryHits_;
    std::vector<Contact> found_;
    std::vector<PendingEvent> events_;
    size_t dispatchIndex_ = 0;
    bool inPass_ = false;

    std::vector<Contact> current_;  // reported contacts, sorted by key
};

// Casts from the main camera through a point in screen pixels (top-left origin). False when the
// scene has no main camera.
bool RaycastFromScreen(Scene& scene, glm::vec2 screenPixels, RaycastHit& hit, float maxDistance = Physics::kInfinity,
                       uint32_t layerMask = Physics::kAllLayers, bool hitTriggers = false);

}  // namespace ts
