#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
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
    colliders_.push_back(&c);
    ++liveCount_;
}

void Physics::Unregister(Collider& c) {
    if (c._physicsSlot < 0) return;
    colliders_[static_cast<size_t>(c._physicsSlot)] = nullptr;
    c._physicsSlot = -1;
    --liveCount_;
    needsCompact_ = true;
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

// ---------------------------------------------------------------- contacts

void Physics::UpdateContacts() {
    if (inPass_) return;  // a callback stepping the scene does not start a second pass
    Compact();
    inPass_ = true;
    BuildEntries();
    FindContacts();
    Dispatch();
    inPass_ = false;
}

void Physics::BuildEntries() {
    entries_.clear();
    // A static solid can only touch a trigger that moves; skip them all when none does.
    bool anyMovingTrigger = false;
    for (Collider* c : colliders_)
        if (c && c->_isTrigger && !c->_isStatic) {
            anyMovingTrigger = true;
            break;
        }
    for (Collider* c : colliders_) {
        if (!c) continue;
        if (!c->_isTrigger && c->_isStatic && !anyMovingTrigger) continue;
        if (c->CheckBadSize()) continue;
        Entry e;
        e.shape = c->worldShape();
        if (e.shape.empty) continue;
        e.bounds = shapes::BoundsOf(e.shape);
        e.collider = c;
        e.object = &c->gameObject();
        e.seq = c->_physicsSeq;
        e.trigger = c->_isTrigger;
        e.isStatic = c->_isStatic;
        entries_.push_back(e);
    }
}

int32_t Physics::CellOf(float v) const {
    // Clamped so far-off (or broken) positions cannot overflow the cell numbers.
    return static_cast<int32_t>(std::floor(std::clamp(v * inverseCell_, -1.0e6f, 1.0e6f)));
}

void Physics::BuildGrid() {
    constexpr int kMaxCellsPerEntry = 64;
    // Cells about twice the mean footprint: most entries cover one to four cells.
    double sum = 0;
    size_t counted = 0;
    for (const Entry& e : entries_) {
        const glm::vec3 size = e.bounds.size();
        const float extent = std::max(size.x, size.z);
        if (!std::isfinite(extent)) continue;
        sum += std::min(extent, 64.0f);  // one huge floor slab should not coarsen the grid for all
        ++counted;
    }
    cellSize_ = counted ? std::clamp(static_cast<float>(2.0 * sum / static_cast<double>(counted)), 0.25f, 64.0f) : 1.0f;
    inverseCell_ = 1.0f / cellSize_;
    looseRefs_.clear();
    oversize_.clear();
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        const Bounds& b = entries_[i].bounds;
        const int32_t x0 = CellOf(b.min.x), x1 = CellOf(b.max.x), z0 = CellOf(b.min.z), z1 = CellOf(b.max.z);
        if (static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCellsPerEntry) {
            oversize_.push_back(i);
            continue;
        }
        const bool trigger = entries_[i].trigger;
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t z = z0; z <= z1; ++z) {
                const uint32_t h = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(z) * 19349663u);
                looseRefs_.push_back({x, z, x0, z0, i, h, trigger});
            }
    }
    size_t buckets = 64;
    while (buckets < looseRefs_.size() * 2) buckets *= 2;
    const uint32_t mask = static_cast<uint32_t>(buckets - 1);
    // Counting sort by bucket: count, turn counts into starts, then place.
    bucketStart_.assign(buckets + 1, 0);
    for (const CellRef& r : looseRefs_) ++bucketStart_[(r.hash & mask) + 1];
    for (size_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
    refs_.resize(looseRefs_.size());
    for (const CellRef& r : looseRefs_) refs_[bucketStart_[r.hash & mask]++] = r;
    // Placing advanced each start to the next bucket's start: shift back by one.
    for (size_t b = buckets; b > 0; --b) bucketStart_[b] = bucketStart_[b - 1];
    bucketStart_[0] = 0;
}

void Physics::TestPair(uint32_t a, uint32_t b) {
    const Entry& ea = entries_[a];
    const Entry& eb = entries_[b];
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
    BuildGrid();
    const size_t buckets = bucketStart_.size() - 1;
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        const uint32_t begin = bucketStart_[bucket], end = bucketStart_[bucket + 1];
        for (uint32_t i = begin; i < end; ++i) {
            const CellRef& ri = refs_[i];
            for (uint32_t j = i + 1; j < end; ++j) {
                const CellRef& rj = refs_[j];
                if (ri.trigger == rj.trigger) continue;                // triggers sense solids only
                if (ri.cx != rj.cx || ri.cz != rj.cz) continue;        // another cell in the same bucket
                // A pair sharing several cells is tested once: in the first cell of its overlap.
                if (std::max(ri.x0, rj.x0) != ri.cx || std::max(ri.z0, rj.z0) != ri.cz) continue;
                TestPair(ri.entry, rj.entry);
            }
        }
    }
    for (size_t k = 0; k < oversize_.size(); ++k) {
        const uint32_t big = oversize_[k];
        for (uint32_t other = 0; other < entries_.size(); ++other) {
            if (other == big) continue;
            // Two oversize entries meet once, from the earlier one.
            const auto seen = oversize_.begin() + static_cast<std::ptrdiff_t>(k);
            if (std::find(oversize_.begin(), seen, other) != seen) continue;
            TestPair(big, other);
        }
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
        const WorldShape s = c->worldShape();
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
        const WorldShape s = c->worldShape();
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
        const WorldShape s = c->worldShape();
        if (!s.empty) out.push_back(shapes::BoundsOf(s));
    }
}

void Physics::QueryStaticSolids(const Bounds& region, std::vector<Collider*>& out) const {
    for (Collider* c : colliders_) {
        if (!c || c->_isTrigger || !c->_isStatic) continue;
        const WorldShape s = c->worldShape();
        if (!s.empty && shapes::BoundsOf(s).Intersects(region)) out.push_back(c);
    }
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
