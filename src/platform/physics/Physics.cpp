#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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
        if (c) c->physicsSlot_ = -1;
}

void Physics::OnPhase(FramePhase phase, Scene&) {
    if (phase == FramePhase::Physics) UpdateContacts();
}

// ---------------------------------------------------------------- registration

void Physics::Register(Collider& c) {
    if (c.physicsSlot_ >= 0) return;
    c.CheckBadSize();
    c.physicsSeq_ = nextSeq_++;
    c.physicsSlot_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
    ++liveCount_;
}

void Physics::Unregister(Collider& c) {
    if (c.physicsSlot_ < 0) return;
    colliders_[static_cast<size_t>(c.physicsSlot_)] = nullptr;
    c.physicsSlot_ = -1;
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
        c->physicsSlot_ = static_cast<int>(w);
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
    SortEntries();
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
        e.seq = c->physicsSeq_;
        e.trigger = c->_isTrigger;
        e.isStatic = c->_isStatic;
        e.lo = e.hi = 0;
        entries_.push_back(e);
    }
}

void Physics::SortEntries() {
    const size_t n = entries_.size();
    // Sweep along whichever floor axis the colliders spread over more.
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 c = entries_[i].bounds.center();
        if (i == 0) {
            minX = maxX = c.x;
            minZ = maxZ = c.z;
        }
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minZ = std::min(minZ, c.z);
        maxZ = std::max(maxZ, c.z);
    }
    const int axis = (maxX - minX) >= (maxZ - minZ) ? 0 : 2;
    for (Entry& e : entries_) {
        e.lo = e.bounds.min[axis];
        e.hi = e.bounds.max[axis];
    }
    auto less = [this](uint32_t a, uint32_t b) {
        const float la = entries_[a].lo, lb = entries_[b].lo;
        return la < lb || (la == lb && a < b);
    };
    bool sameLayout = axis == sweepAxis_ && order_.size() == n && previousOwners_.size() == n;
    for (size_t i = 0; sameLayout && i < n; ++i) sameLayout = previousOwners_[i] == entries_[i].collider;
    if (sameLayout) {
        // Last frame's order is nearly right: insertion sort finishes it in about one pass.
        for (size_t i = 1; i < n; ++i) {
            const uint32_t v = order_[i];
            size_t j = i;
            while (j > 0 && less(v, order_[j - 1])) {
                order_[j] = order_[j - 1];
                --j;
            }
            order_[j] = v;
        }
    } else {
        order_.resize(n);
        std::iota(order_.begin(), order_.end(), 0u);
        std::sort(order_.begin(), order_.end(), less);
        previousOwners_.resize(n);
        for (size_t i = 0; i < n; ++i) previousOwners_[i] = entries_[i].collider;
        sweepAxis_ = axis;
    }
}

void Physics::FindContacts() {
    found_.clear();
    const size_t n = order_.size();
    for (size_t a = 0; a < n; ++a) {
        const Entry& ea = entries_[order_[a]];
        for (size_t b = a + 1; b < n; ++b) {
            const Entry& eb = entries_[order_[b]];
            if (eb.lo > ea.hi) break;
            if (ea.trigger == eb.trigger) continue;  // triggers sense solids only
            if (ea.isStatic && eb.isStatic) continue;
            if (ea.object == eb.object) continue;
            if (!ea.bounds.Intersects(eb.bounds)) continue;
            if (!shapes::Overlap(ea.shape, eb.shape)) continue;
            const Entry& t = ea.trigger ? ea : eb;
            const Entry& o = ea.trigger ? eb : ea;
            found_.push_back({(static_cast<uint64_t>(t.seq) << 32) | o.seq, t.collider, o.collider});
        }
    }
    std::sort(found_.begin(), found_.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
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
    if (trigger.physicsSlot_ < 0 || other.physicsSlot_ < 0) return false;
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
