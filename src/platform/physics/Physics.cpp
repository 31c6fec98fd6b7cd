#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/camera/Camera.h"
#include "platform/physics/ShapeMath.h"

namespace ts {

namespace {
bool LayerInMask(const GameObject& o, uint32_t mask) {
    return (mask & (1u << (static_cast<unsigned>(o.layer) & 31u))) != 0;
}
}  // namespace

Physics::Physics(Scene& scene) : scene_(scene) {}

Physics::~Physics() {
    for (Collider* c : colliders_)
        if (c) c->_physicsSlot = -1;
}

void Physics::OnPhase(FramePhase phase, Scene&) {
    if (phase == FramePhase::Physics) UpdateContacts();
}

// ---------------------------------------------------------------- registration

void Physics::Register(Collider& c) {
    if (c._physicsSlot >= 0) return;
    c.CheckBadSize();
    c._physicsSeq = nextSeq_++;
    c._physicsSlot = static_cast<int>(colliders_.size());
    c._filedStatic = false;
    colliders_.push_back(&c);
    ++liveCount_;
    movingStale_ = true;
    if (c._isStatic) staticsChanged_ = true;
}

void Physics::Unregister(Collider& c) {
    if (c._physicsSlot < 0) return;
    colliders_[static_cast<size_t>(c._physicsSlot)] = nullptr;
    c._physicsSlot = -1;
    --liveCount_;
    needsCompact_ = true;
    movingStale_ = true;
    if (c._filedStatic) staticsChanged_ = true;  // its entry would point at a collider gone
    c._filedStatic = false;
    // Reports still waiting in this phase are void; the contacts already reported end now.
    for (size_t i = dispatchIndex_; i < events_.size(); ++i) {
        PendingEvent& ev = events_[i];
        if (ev.contact.trigger == &c || ev.contact.other == &c) ev.cancelled = true;
    }
    // Exit callbacks may end more contacts, so look again from the start after each one.
    for (;;) {
        auto it = std::find_if(current_.begin(), current_.end(),
                               [&](const Contact& k) { return k.trigger == &c || k.other == &c; });
        if (it == current_.end()) break;
        const Contact ended = *it;
        current_.erase(it);
        Deliver(ended, false, nullptr);
    }
}

void Physics::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    size_t w = 0;
    for (size_t r = 0; r < colliders_.size(); ++r) {
        Collider* c = colliders_[r];
        if (!c) continue;
        c->_physicsSlot = static_cast<int>(w);
        colliders_[w++] = c;
    }
    colliders_.resize(w);
}

// ---------------------------------------------------------------- grids

int32_t Physics::Grid::CellOf(float v) const {
    // Clamped so far-off (or broken) positions cannot overflow the cell numbers; NaN, which
    // passes through a clamp, lands in cell 0.
    return ClampedInt<int32_t>(std::floor(std::clamp(v * inverseCell_, -1.0e6f, 1.0e6f)));
}

namespace {
constexpr int64_t kMaxCellsPerEntry = 64;
}  // namespace

void Physics::Grid::Build(const std::vector<Entry>& entries) {
    // Cells about twice the mean footprint: most entries cover one to four cells.
    double sum = 0;
    size_t counted = 0;
    for (const Entry& e : entries) {
        const glm::vec3 size = e.bounds.size();
        const float extent = std::max(size.x, size.z);
        if (!std::isfinite(extent)) continue;
        sum += std::min(extent, 64.0f);  // one huge floor slab should not coarsen the grid for all
        ++counted;
    }
    const float cellSize =
        counted ? std::clamp(static_cast<float>(2.0 * sum / static_cast<double>(counted)), 0.25f, 64.0f) : 1.0f;
    inverseCell_ = 1.0f / cellSize;
    loose_.clear();
    oversize.clear();
    for (uint32_t i = 0; i < entries.size(); ++i) {
        const Bounds& b = entries[i].bounds;
        const int32_t x0 = CellOf(b.min.x), x1 = CellOf(b.max.x), z0 = CellOf(b.min.z), z1 = CellOf(b.max.z);
        if (static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCellsPerEntry) {
            oversize.push_back(i);
            continue;
        }
        const bool trigger = entries[i].trigger;
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t z = z0; z <= z1; ++z) loose_.push_back({x, z, x0, z0, i, Hash(x, z), trigger});
    }
    size_t buckets = 64;
    while (buckets < loose_.size() * 2) buckets *= 2;
    mask_ = static_cast<uint32_t>(buckets - 1);
    // Counting sort by bucket: count, turn counts into starts, then place.
    bucketStart.assign(buckets + 1, 0);
    for (const CellRef& r : loose_) ++bucketStart[(r.hash & mask_) + 1];
    for (size_t k = 0; k < buckets; ++k) bucketStart[k + 1] += bucketStart[k];
    refs.resize(loose_.size());
    for (const CellRef& r : loose_) refs[bucketStart[r.hash & mask_]++] = r;
    // Placing advanced each start to the next bucket's start: shift back by one.
    for (size_t k = buckets; k > 0; --k) bucketStart[k] = bucketStart[k - 1];
    bucketStart[0] = 0;
}

template <class Fn>
void Physics::Grid::ForEachNear(const Bounds& region, size_t entryCount, Fn&& fn) const {
    if (entryCount == 0) return;
    const int32_t x0 = CellOf(region.min.x), x1 = CellOf(region.max.x);
    const int32_t z0 = CellOf(region.min.z), z1 = CellOf(region.max.z);
    if (static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCellsPerEntry) {
        for (uint32_t i = 0; i < entryCount; ++i) fn(i);
        return;
    }
    for (int32_t x = x0; x <= x1; ++x)
        for (int32_t z = z0; z <= z1; ++z) {
            const uint32_t bucket = Hash(x, z) & mask_;
            for (uint32_t i = bucketStart[bucket], end = bucketStart[bucket + 1]; i < end; ++i) {
                const CellRef& r = refs[i];
                if (r.cx != x || r.cz != z) continue;  // another cell in the same bucket
                // An entry sharing several cells with the region is reported once: in the first.
                if (std::max(r.x0, x0) != x || std::max(r.z0, z0) != z) continue;
                fn(r.entry);
            }
        }
    for (uint32_t i : oversize) fn(i);
}

// ---------------------------------------------------------------- contacts

void Physics::UpdateContacts() {
    if (inPass_) return;  // a callback stepping the scene does not start a second pass
    Compact();
    inPass_ = true;
    BuildMovingEntries();  // notices moving colliders made static, for RefreshStatics
    RefreshStatics();
    FindContacts();
    Dispatch();
    inPass_ = false;
}

Physics::Entry Physics::MakeEntry(Collider& c, const WorldShape& shape) {
    Entry e;
    e.shape = shape;
    e.bounds = shapes::BoundsOf(shape);
    e.collider = &c;
    e.object = &c.gameObject();
    e.seq = c._physicsSeq;
    e.trigger = c._isTrigger;
    e.isStatic = c._isStatic;
    return e;
}

bool Physics::StaticsMayHaveChanged() const { return staticsChanged_ || scene_.watchedMoves() != movesSeen_; }

void Physics::ColliderChanged(const Collider& c) {
    // Moving colliders are read afresh every phase; only the filed ones, or one made static,
    // make the static lists stale. Values set in play are rare: the list of moving ones is
    // simply made again.
    movingStale_ = true;
    if (c._filedStatic || c._isStatic) staticsChanged_ = true;
}

void Physics::RefreshStatics() {
    if (!StaticsMayHaveChanged()) return;
    staticsChanged_ = false;
    ++staticFilings_;
    staticTriggers_.clear();
    staticSolids_.clear();
    for (Collider* c : colliders_) {
        if (!c) continue;
        c->_filedStatic = c->_isStatic;
        if (!c->_isStatic) continue;
        // Reading the shape below reads the pose, so the next move of it is reported.
        c->transform().WatchMoves();
        if (c->CheckBadSize()) continue;
        const WorldShape& shape = c->worldShape();  // rebuilt only for the ones that changed
        if (shape.empty) continue;
        (c->_isTrigger ? staticTriggers_ : staticSolids_).push_back(MakeEntry(*c, shape));
    }
    // Read after the shapes: a move reported while filing is already in them.
    movesSeen_ = scene_.watchedMoves();
    staticTriggerGrid_.Build(staticTriggers_);
    staticSolidGrid_.Build(staticSolids_);
}

void Physics::BuildMovingEntries() {
    if (movingStale_) {
        movingStale_ = false;
        moving_.clear();
        for (Collider* c : colliders_) {
            if (!c) continue;
            if (!c->_isStatic) {
                moving_.push_back(c);
            } else if (!c->_filedStatic) {
                staticsChanged_ = true;  // made static in play
            }
        }
    }
    entries_.clear();
    for (Collider* c : moving_) {
        if (c->CheckBadSize()) continue;
        // Moving shapes change most frames: built fresh, without the cache's bookkeeping.
        const WorldShape shape = c->ComputeShape();
        if (shape.empty) continue;
        entries_.push_back(MakeEntry(*c, shape));
    }
}

void Physics::TestPair(const Entry& ea, const Entry& eb) {
    if (ea.trigger == eb.trigger) return;  // triggers sense solids only
    if (ea.isStatic && eb.isStatic) return;
    if (ea.object == eb.object) return;
    if (!ea.bounds.Intersects(eb.bounds)) return;
    if (!shapes::Overlap(ea.shape, eb.shape)) return;
    const Entry& t = ea.trigger ? ea : eb;
    const Entry& o = ea.trigger ? eb : ea;
    found_.push_back({(static_cast<uint64_t>(t.seq) << 32) | o.seq, t.collider, o.collider});
}

void Physics::FindContacts() {
    found_.clear();
    // Moving against moving, through this frame's grid.
    movingGrid_.Build(entries_);
    const std::vector<CellRef>& refs = movingGrid_.refs;
    const std::vector<uint32_t>& bucketStart = movingGrid_.bucketStart;
    const size_t buckets = bucketStart.size() - 1;
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        const uint32_t begin = bucketStart[bucket], end = bucketStart[bucket + 1];
        for (uint32_t i = begin; i < end; ++i) {
            const CellRef& ri = refs[i];
            for (uint32_t j = i + 1; j < end; ++j) {
                const CellRef& rj = refs[j];
                if (ri.trigger == rj.trigger) continue;                // triggers sense solids only
                if (ri.cx != rj.cx || ri.cz != rj.cz) continue;        // another cell in the same bucket
                // A pair sharing several cells is tested once: in the first cell of its overlap.
                if (std::max(ri.x0, rj.x0) != ri.cx || std::max(ri.z0, rj.z0) != ri.cz) continue;
                TestPair(entries_[ri.entry], entries_[rj.entry]);
            }
        }
    }
    const std::vector<uint32_t>& oversize = movingGrid_.oversize;
    for (size_t k = 0; k < oversize.size(); ++k) {
        const uint32_t big = oversize[k];
        for (uint32_t other = 0; other < entries_.size(); ++other) {
            if (other == big) continue;
            // Two oversize entries meet once, from the earlier one.
            const auto seen = oversize.begin() + static_cast<std::ptrdiff_t>(k);
            if (std::find(oversize.begin(), seen, other) != seen) continue;
            TestPair(entries_[big], entries_[other]);
        }
    }
    // Moving against the kept static grids: a moving trigger meets static solids, a moving
    // solid meets static triggers.
    for (const Entry& m : entries_) {
        const std::vector<Entry>& statics = m.trigger ? staticSolids_ : staticTriggers_;
        const Grid& grid = m.trigger ? staticSolidGrid_ : staticTriggerGrid_;
        grid.ForEachNear(m.bounds, statics.size(), [&](uint32_t k) { TestPair(m, statics[k]); });
    }
    std::sort(found_.begin(), found_.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
    found_.erase(std::unique(found_.begin(), found_.end(), [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                 found_.end());
}

void Physics::Dispatch() {
    events_.clear();
    dispatchIndex_ = 0;
    // Exits first, then enters; both lists are sorted by key, which is the report order.
    {
        size_t i = 0, j = 0;
        while (i < current_.size()) {
            if (j < found_.size() && found_[j].key < current_[i].key) {
                ++j;
            } else if (j < found_.size() && found_[j].key == current_[i].key) {
                ++i;
                ++j;
            } else {
                events_.push_back({current_[i++], false, false});
            }
        }
    }
    {
        size_t i = 0, j = 0;
        while (j < found_.size()) {
            if (i < current_.size() && current_[i].key < found_[j].key) {
                ++i;
            } else if (i < current_.size() && current_[i].key == found_[j].key) {
                ++i;
                ++j;
            } else {
                events_.push_back({found_[j++], true, false});
            }
        }
    }
    for (dispatchIndex_ = 0; dispatchIndex_ < events_.size(); ++dispatchIndex_) {
        const PendingEvent& ev = events_[dispatchIndex_];
        if (ev.cancelled) continue;
        if (ev.enter) {
            InsertContact(ev.contact);
        } else if (!EraseContact(ev.contact.key)) {
            continue;
        }
        Deliver(ev.contact, ev.enter, &ev);
    }
    events_.clear();
    dispatchIndex_ = 0;
}

void Physics::InsertContact(const Contact& c) {
    auto it = std::lower_bound(current_.begin(), current_.end(), c.key,
                               [](const Contact& k, uint64_t key) { return k.key < key; });
    if (it != current_.end() && it->key == c.key) return;
    current_.insert(it, c);
}

bool Physics::EraseContact(uint64_t key) {
    auto it = std::lower_bound(current_.begin(), current_.end(), key,
                               [](const Contact& k, uint64_t v) { return k.key < v; });
    if (it == current_.end() || it->key != key) return false;
    current_.erase(it);
    return true;
}

void Physics::Deliver(const Contact& c, bool enter, const PendingEvent* ev) {
    if (scene_.isTearingDown()) return;
    Collider& trigger = *c.trigger;
    Collider& other = *c.other;
    DeliverTo(trigger.gameObject(), other, enter, ev);
    if (ev && ev->cancelled) return;
    DeliverTo(other.gameObject(), trigger, enter, ev);
}

void Physics::DeliverTo(GameObject& object, Collider& argument, bool enter, const PendingEvent* ev) {
    // Components added by a callback hear from the next contact on.
    const size_t count = object.components().size();
    for (size_t i = 0; i < count && i < object.components().size(); ++i) {
        if (ev && ev->cancelled) return;
        Component& comp = *object.components()[i];
        if (!comp.isAwake()) continue;
        if (enter) {
            Scene::Guard(comp, "OnTriggerEnter", [&] { comp.OnTriggerEnter(argument); });
        } else {
            Scene::Guard(comp, "OnTriggerExit", [&] { comp.OnTriggerExit(argument); });
        }
    }
}

bool Physics::IsTouching(const Collider& trigger, const Collider& other) const {
    if (trigger._physicsSlot < 0 || other._physicsSlot < 0) return false;
    const uint64_t key = KeyOf(trigger, other);
    auto it = std::lower_bound(current_.begin(), current_.end(), key,
                               [](const Contact& k, uint64_t v) { return k.key < v; });
    return it != current_.end() && it->key == key && it->trigger == &trigger && it->other == &other;
}

// ---------------------------------------------------------------- queries

bool Physics::Raycast(const Ray& rayIn, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                      bool hitTriggers) const {
    const float len = glm::length(rayIn.direction);
    if (!(len > 1e-12f) || !(maxDistance >= 0) || !std::isfinite(len)) return false;
    const Ray ray{rayIn.origin, rayIn.direction / len};
    bool any = false;
    float best = maxDistance;
    for (Collider* c : colliders_) {
        if (!c || (c->_isTrigger && !hitTriggers) || !LayerInMask(c->gameObject(), layerMask)) continue;
        const WorldShape& s = c->worldShape();
        if (s.empty) continue;
        float entry = 0;
        if (!shapes::RayBounds(shapes::BoundsOf(s), ray, best, entry)) continue;
        float t = 0;
        glm::vec3 n{0};
        if (!shapes::Raycast(s, ray, best, t, n)) continue;
        if (any && t >= best) continue;  // ties keep the earlier-registered collider
        any = true;
        best = t;
        hit.collider = c;
        hit.distance = t;
        hit.point = ray.GetPoint(t);
        hit.normal = n;
    }
    return any;
}

size_t Physics::RaycastAll(const Ray& rayIn, float maxDistance, uint32_t layerMask, std::vector<RaycastHit>& hits,
                           bool hitTriggers) const {
    hits.clear();
    const float len = glm::length(rayIn.direction);
    if (!(len > 1e-12f) || !(maxDistance >= 0) || !std::isfinite(len)) return 0;
    const Ray ray{rayIn.origin, rayIn.direction / len};
    for (Collider* c : colliders_) {
        if (!c || (c->_isTrigger && !hitTriggers) || !LayerInMask(c->gameObject(), layerMask)) continue;
        const WorldShape& s = c->worldShape();
        if (s.empty) continue;
        float entry = 0, t = 0;
        glm::vec3 n{0};
        if (!shapes::RayBounds(shapes::BoundsOf(s), ray, maxDistance, entry)) continue;
        if (!shapes::Raycast(s, ray, maxDistance, t, n)) continue;
        hits.push_back({c, ray.GetPoint(t), n, t});
    }
    // Insertion sort: stable, so equal distances stay in registration order.
    for (size_t i = 1; i < hits.size(); ++i) {
        const RaycastHit v = hits[i];
        size_t j = i;
        while (j > 0 && hits[j - 1].distance > v.distance) {
            hits[j] = hits[j - 1];
            --j;
        }
        hits[j] = v;
    }
    return hits.size();
}

void Physics::CollectStaticObstacles(std::vector<Bounds>& out) const {
    out.clear();
    for (Collider* c : colliders_) {
        if (!c || c->_isTrigger || !c->_isStatic) continue;
        const WorldShape& s = c->worldShape();
        if (!s.empty) out.push_back(shapes::BoundsOf(s));
    }
}

void Physics::QueryStaticSolids(const Bounds& region, std::vector<Collider*>& out) {
    RefreshStatics();
    queryHits_.clear();
    staticSolidGrid_.ForEachNear(region, staticSolids_.size(), [&](uint32_t k) {
        if (staticSolids_[k].bounds.Intersects(region)) queryHits_.push_back(k);
    });
    // The list is in registration order, and so are its indices.
    std::sort(queryHits_.begin(), queryHits_.end());
    for (uint32_t k : queryHits_) out.push_back(staticSolids_[k].collider);
}

bool RaycastFromScreen(Scene& scene, glm::vec2 screenPixels, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                       bool hitTriggers) {
    Camera* camera = Camera::Main(scene);
    if (!camera) {
        Log::WarnOnce("physics-no-main-camera", "RaycastFromScreen: the scene has no main camera");
        return false;
    }
    return scene.System<Physics>().Raycast(camera->ScreenPointToRay(screenPixels), maxDistance, layerMask, hit,
                                           hitTriggers);
}

}  // namespace ts
