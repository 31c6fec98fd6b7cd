/*
 * Animates transforms, numbers and vectors over time, and groups such animations into sequences. A
 * Tween is a light handle of engine, slot index and generation, looked up on each use, so a handle
 * to an ended tween does nothing. Tick hands a frame delta to Advance, which works out the loop
 * and the time in it for SetState. That either applies the eased value to the target or drives a
 * sequence's children, which follow their sequence's time instead of being advanced by Tick. A
 * tween that ends is marked dead at once, but its slot goes back to the free list later, in Flush,
 * so callbacks may kill or create tweens while one is being worked on.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Transform.h"

namespace ts {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Frame deltas are floats summed over many frames: ten steps of 0.1 may land a hair short of
// 1.0, and must still count as the end.
float Slack(float seconds) { return 1e-5f * std::max(1.0f, std::abs(seconds)); }

// Four parabolas of the same steepness, each shifted so that its lowest point lies in the middle
// of a bounce. They meet at 1: at t = 1/2.75 the first gives 7.5625 / 7.5625 = 1, and the second
// gives 0.25 + 0.75 = 1. The last one ends on 0.015625 + 0.984375 = 1.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// An exception from a callback is logged and goes no further, so it cannot cut short the Tick or
// Kill loop that still has other tweens to handle.
void Invoke(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("tween callback threw: ") + e.what());
    } catch (...) {
        Log::Error("tween callback threw an unknown exception");
    }
}

// Runs the callback stored in `slot`; it may replace itself while it runs.
void Fire(std::function<void()>& slot) {
    if (!slot) return;
    // Moved out before the call: a callback that assigns a new function to this slot would
    // otherwise destroy the one that is running.
    std::function<void()> fn = std::move(slot);
    slot = nullptr;
    Invoke(fn);
    // Put back when the slot is still empty, ready for the next update or loop; a replacement set
    // by the callback stays.
    if (!slot) slot = std::move(fn);
}

// Loops count from 0, so a yoyo runs forward in loops 0, 2, 4 and backward in the odd ones.
bool Backward(const TweenData& d, int loop) { return d.loopType == LoopType::Yoyo && (loop & 1) != 0; }

// How long a tween occupies inside a sequence.
float Span(const TweenData& d) { return d.delay + d.duration * static_cast<float>(std::max(1, d.loops)); }

// Applies a rotation k times by multiplying its angle about the same axis: a quarter turn with k =
// 3 becomes 270 degrees. A rotation too small to have a usable axis counts as none.
glm::quat PowQuat(const glm::quat& q, int k) {
    if (k == 0) return glm::quat(1, 0, 0, 0);
    const glm::quat n = glm::normalize(q);
    const float angle = glm::angle(n);
    if (angle < 1e-6f) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(angle * static_cast<float>(k), glm::axis(n));
}

// The two ends are returned as they are, free of rounding from the slerp and the normalize. Back
// and elastic curves pass values of e below 0 or above 1, which turn past an end.
glm::quat SlerpExact(const glm::quat& a, const glm::quat& b, float e) {
    if (e == 0.0f) return a;
    if (e == 1.0f) return b;
    return glm::normalize(glm::slerp(a, b, e));
}

// TransformOf relies on this list for an unchecked static_cast, so a kind may be added here only
// if its target is a Transform.
bool IsTransformKind(TweenKind k) {
    switch (k) {
        case TweenKind::Move:
        case TweenKind::LocalMove:
        case TweenKind::Jump:
        case TweenKind::LocalJump:
        case TweenKind::Rotate:
        case TweenKind::LocalRotate:
        case TweenKind::Scale: return true;
        default: return false;
    }
}

// Transform kinds are only ever created on a transform.
Transform* TransformOf(const TweenData& d, Object* o) {
    return o && IsTransformKind(d.kind) ? static_cast<Transform*>(o) : nullptr;
}

// The game object a target belongs to, whose id files the tween in the owner list. That is how a
// kill on a game object also reaches tweens on its transform and components. Other targets give
// null and are found by their own id alone.
GameObject* OwnerOf(Object* target) {
    if (auto* go = dynamic_cast<GameObject*>(target)) return go;
    if (auto* t = dynamic_cast<Transform*>(target)) return &t->gameObject();
    if (auto* c = dynamic_cast<Component*>(target)) return &c->gameObject();
    return nullptr;
}

}  // namespace

// Turns progress into the eased share of the way. A NaN fails the first test and gives 0. Between
// the ends the back and elastic curves leave 0..1: OutBack at t = 0.5 has u = -0.5 and gives 1 -
// 0.3377 + 0.4254, about 1.088.
float Evaluate(Ease ease, float t) {
    // Exact endpoints for every curve, whatever the float trigonometry gives.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float c1 = 1.70158f;
    constexpr float c2 = c1 * 1.525f;
    constexpr float c3 = c1 + 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            const float u = -2.0f * t + 2.0f;
            return 1.0f - u * u / 2.0f;
        }
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u / 2.0f;
        }
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        // The two halves must meet at 0.5. Just before t = 0.5, u nears 1 and the first gives (c2
        // + 1 - c2) / 2; at 0.5, u is -1 and the second gives (-1 + 2) / 2.
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return u * u * ((c2 + 1.0f) * u - c2) / 2.0f;
            }
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) / 2.0f;
        }
        case Ease::OutBounce: return OutBounce(t);
        // The 0.75 shift makes the curve start at 0: the sine of -0.75 * c4 is -1, and -1 + 1 = 0.
        // At t = 1 the formula would give about 1.0005, which the early return above replaces with
        // exactly 1.
        case Ease::OutElastic: {
            constexpr float c4 = 2.0f * kPi / 3.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
        }
    }
    // An ease without a case above runs linearly.
    return t;
}

// ---- handle ----

TweenData* Tween::data() const { return engine_ ? engine_->Get(index_, generation_) : nullptr; }

// Like the setters after it, does nothing but return the handle when data() is null, so a chain of
// calls on an ended tween is harmless.
Tween& Tween::SetEase(Ease ease) {
    if (TweenData* d = data()) d->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenData* d = data()) {
        // Negative counts mean forever and are kept as -1; 0 becomes one loop.
        d->loops = loops < 0 ? -1 : std::max(1, loops);
        // A child must have a finite length to take its place in a sequence, so endless looping is
        // cut to one loop, as AddChild does for tweens set up before they join.
        if (d->inSequence && d->loops < 0) d->loops = 1;
        d->loopType = type;
    }
    return *this;
}

// A negative delay counts as none. A sequence measures its child once, in AddChild, so a delay or
// loop count set after that does not lengthen the sequence.
Tween& Tween::SetDelay(float seconds) {
    if (TweenData* d = data()) d->delay = std::max(0.0f, seconds);
    return *this;
}

// Tick picks the frame delta by this flag. A child gets its time from its sequence, so there the
// sequence's flag decides.
Tween& Tween::SetUpdate(bool unscaled) {
    if (TweenData* d = data()) d->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (TweenData* d = data()) d->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (TweenData* d = data()) d->onUpdate = std::move(fn);
    return *this;
}

// A child cannot be paused by itself: its sequence places it by time and does not look at the
// child's own flag.
Tween& Tween::Pause() {
    if (TweenData* d = data(); d && !d->inSequence) d->paused = true;
    return *this;
}

Tween& Tween::Play() {
    if (TweenData* d = data(); d && !d->inSequence) d->paused = false;
    return *this;
}

Tween& Tween::ChangeEndValue(const glm::vec3& end) {
    if (TweenData* d = data(); d && !d->inSequence) engine_->ChangeEnd(*d, end);
    return *this;
}

void Tween::Kill(bool complete) {
    TweenData* d = data();
    if (!d || d->inSequence) return;
    // Held while CompleteNow runs callbacks, so that the slot is not handed to a new tween
    // underneath it.
    TweenEngine::Busy busy(*engine_);
    if (complete) {
        engine_->CompleteNow(index_);
    } else {
        engine_->MarkDead(index_);
    }
}

void Tween::Complete() { Kill(true); }

// Works on a tween that is still alive, paused or not; one that has finished no longer answers to
// its handle.
void Tween::Restart() {
    TweenData* d = data();
    if (!d || d->inSequence) return;
    TweenEngine::Busy busy(*engine_);
    engine_->RestartNow(*d);
}

bool Tween::IsActive() const { return data() != nullptr; }

bool Tween::IsPlaying() const {
    const TweenData* d = data();
    return d && !d->paused;
}

// The length of one loop without the delay. After ChangeEndValue on a started tween it is the time
// that was left.
float Tween::Duration() const {
    const TweenData* d = data();
    return d ? d->duration : 0.0f;
}

float Tween::Elapsed() const {
    const TweenData* d = data();
    return d ? d->elapsed : 0.0f;
}

Tween& Tween::Append(Tween t) {
    TweenData* s = data();
    if (!s || s->kind != TweenKind::Sequence) return *this;
    // Read before AddChild raises the duration. In a 1 s sequence an appended 0.5 s tween starts
    // at 1 and the sequence grows to 1.5; a Join after that also starts at 1.
    const float start = s->duration;
    // An index means something only within its own engine's pool, so a tween of another engine is
    // refused.
    if (t.engine_ == engine_ && t.data()) {
        engine_->AddChild(*s, t.index_, start);
        s->lastAppendStart = start;
    }
    return *this;
}

Tween& Tween::Join(Tween t) {
    TweenData* s = data();
    if (s && s->kind == TweenKind::Sequence && t.engine_ == engine_ && t.data())
        engine_->AddChild(*s, t.index_, s->lastAppendStart);
    return *this;
}

// Leaves lastAppendStart alone, so a later Join still lines up with the last Append and not with
// this tween.
Tween& Tween::Insert(float atSeconds, Tween t) {
    TweenData* s = data();
    if (s && s->kind == TweenKind::Sequence && t.engine_ == engine_ && t.data())
        engine_->AddChild(*s, t.index_, std::max(0.0f, atSeconds));
    return *this;
}

// Adds time without a child. After a 1 s Append and a 0.5 s interval the next Append starts at
// 1.5, while a Join would still start at 0 with the first tween.
Tween& Tween::AppendInterval(float seconds) {
    TweenData* s = data();
    if (s && s->kind == TweenKind::Sequence) s->duration += std::max(0.0f, seconds);
    return *this;
}

// The callback is a child of no length at the current end, so the sequence does not grow. It fires
// when a forward pass reaches it; backward yoyo loops go through SeekChild, which runs no
// callbacks.
Tween& Tween::AppendCallback(std::function<void()> fn) {
    TweenData* s = data();
    if (!s || s->kind != TweenKind::Sequence) return *this;
    Tween cb = engine_->Create(TweenKind::Callback, nullptr, 0.0f);
    engine_->Get(cb.index_, cb.generation_)->callback = std::move(fn);
    // Create may have grown the deque; the sequence's address is stable, so `s` still holds.
    engine_->AddChild(*s, cb.index_, s->duration);
    return *this;
}

// ---- engine: creation ----

TweenData* TweenEngine::Get(uint32_t index, uint32_t generation) {
    if (index == 0 || index >= data_.size()) return nullptr;
    TweenData& d = data_[index];
    // MarkDead raises the generation, so old handles fail here even once the slot is taken again:
    // a handle to slot 7 at generation 4 no longer matches when the slot stands at 5.
    return d.active && d.generation == generation ? &d : nullptr;
}

const TweenData* TweenEngine::Get(uint32_t index, uint32_t generation) const {
    if (index == 0 || index >= data_.size()) return nullptr;
    const TweenData& d = data_[index];
    return d.active && d.generation == generation ? &d : nullptr;
}

Tween TweenEngine::Create(TweenKind kind, Object* target, float duration) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        if (data_.size() == 0 && data_.Add()) ReserveForSlots();  // slot 0 stands for "no tween"
        index = data_.size();
        if (data_.Add()) ReserveForSlots();
    }
    TweenData& d = data_[index];
    d.kind = kind;
    d.active = true;
    if (kind == TweenKind::Sequence && !spareChildren_.empty()) {
        // A child list that served an earlier sequence, capacity and all.
        d.children = std::move(spareChildren_.back());
        spareChildren_.pop_back();
    }
    d.duration = std::max(0.0f, duration);
    if (target) {
        // Kept apart from the id, so that a tween made without a target is told from one whose
        // target was destroyed; TargetAlive lets the first run on and ends the second.
        d.hasTarget = true;
        d.target = target->Id();
        if (GameObject* owner = OwnerOf(target)) d.targetObject = owner->Id();
        Link(index);
    }
    // The generation goes in too, so that an entry left behind by a dead tween is not mistaken for
    // the slot's next one.
    active_.push_back({index, d.generation});
    ++activeCount_;
    return Tween(this, index, d.generation);
}

namespace {
// Room each premade child list starts with: the game's sequences have two or three children.
constexpr size_t kSequenceChildren = 4;
}  // namespace

// Grows the side lists together with the pool. A slot is at most once in the free list and once in
// the pending list, so killing and releasing tweens does not make those two allocate.
void TweenEngine::ReserveForSlots() {
    const size_t slots = data_.capacity();
    free_.reserve(slots);
    pendingFree_.reserve(slots);
    spareChildren_.reserve(slots);
    // Child lists for the sequences among the new block's tweens (a sequence and at least one
    // child take two slots), made now so that a sequence made at a new peak finds one.
    for (uint32_t i = 0; i < Slots::kBlock / 2; ++i) spareChildren_.emplace_back().reserve(kSequenceChildren);
    matches_.reserve(slots);
    // Besides the live ones, the dead entries that wait for a sweep: the sweep comes once they
    // outnumber the live ones twice over.
    active_.reserve(3 * slots + 64);
}

// Sets the end alone. Capture reads the start when the delay is over, so a delayed move sets out
// from wherever the transform is by then.
Tween TweenEngine::Move(Transform& t, const glm::vec3& to, float duration) {
    Tween tw = Create(TweenKind::Move, &t, duration);
    tw.data()->to = glm::vec4(to, 0.0f);
    return tw;
}

Tween TweenEngine::LocalMove(Transform& t, const glm::vec3& to, float duration) {
    Tween tw = Create(TweenKind::LocalMove, &t, duration);
    tw.data()->to = glm::vec4(to, 0.0f);
    return tw;
}

Tween TweenEngine::Jump(Transform& t, const glm::vec3& to, float power, int jumps, float duration) {
    Tween tw = Create(TweenKind::Jump, &t, duration);
    TweenData* d = tw.data();
    d->to = glm::vec4(to, 0.0f);
    d->jumpPower = power;
    d->jumpCount = std::max(1, jumps);
    return tw;
}

Tween TweenEngine::LocalJump(Transform& t, const glm::vec3& to, float power, int jumps, float duration) {
    Tween tw = Create(TweenKind::LocalJump, &t, duration);
    TweenData* d = tw.data();
    d->to = glm::vec4(to, 0.0f);
    d->jumpPower = power;
    d->jumpCount = std::max(1, jumps);
    return tw;
}

Tween TweenEngine::Rotate(Transform& t, const glm::vec3& eulerDegrees, float duration) {
    Tween tw = Create(TweenKind::Rotate, &t, duration);
    // The angles become one rotation and the tween takes the short way to it: from 0, a yaw of 270
    // degrees turns back by 90, and a yaw of 360 does not turn at all.
    tw.data()->toRot = QuatFromEuler(eulerDegrees);
    return tw;
}

Tween TweenEngine::LocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration) {
    Tween tw = Create(TweenKind::LocalRotate, &t, duration);
    tw.data()->toRot = QuatFromEuler(eulerDegrees);
    return tw;
}

Tween TweenEngine::Scale(Transform& t, const glm::vec3& to, float duration) {
    Tween tw = Create(TweenKind::Scale, &t, duration);
    tw.data()->to = glm::vec4(to, 0.0f);
    return tw;
}

// The start is given here and there is no getter, so Capture leaves it alone. ChangeEnd also knows
// a number tween by the missing getter.
Tween TweenEngine::Value(float from, float to, float duration, std::function<void(float)> setter, Object* target) {
    Tween tw = Create(TweenKind::Value, target, duration);
    TweenData* d = tw.data();
    d->from = glm::vec4(from, 0, 0, 0);
    d->to = glm::vec4(to, 0, 0, 0);
    d->numberSetter = std::move(setter);
    return tw;
}

// Shares the Value kind with number tweens, but its getter is asked for the start when the tween
// begins.
Tween TweenEngine::Vector(std::function<glm::vec4()> getter, const glm::vec4& to, float duration,
                          std::function<void(const glm::vec4&)> setter, Object* target) {
    Tween tw = Create(TweenKind::Value, target, duration);
    TweenData* d = tw.data();
    d->getter = std::move(getter);
    d->to = to;
    d->setter = std::move(setter);
    return tw;
}

Tween TweenEngine::Sequence(Object* target) { return Create(TweenKind::Sequence, target, 0.0f); }

// The wait is the tween's duration, and Finish makes the call at its end. If the target is
// destroyed first, Tick drops the tween and the call is not made.
Tween TweenEngine::DelayedCall(float seconds, std::function<void()> fn, Object* target) {
    Tween tw = Create(TweenKind::Callback, target, seconds);
    tw.data()->callback = std::move(fn);
    return tw;
}

void TweenEngine::AddChild(TweenData& seq, uint32_t childIndex, float start) {
    TweenData& c = data_[childIndex];
    // Refuses the sequence itself, a tween that already belongs to a sequence, and one that is
    // dead.
    if (&c == &seq || c.inSequence || !c.active) return;
    // A sequence cannot hold itself through a nested child either.
    if (c.kind == TweenKind::Sequence) {
        for (const SequenceEntry& e : c.children)
            if (&data_[e.index] == &seq) return;
    }
    c.inSequence = true;
    Unlink(childIndex);  // it goes with its sequence from now on
    c.paused = false;
    c.childDone = false;
    if (c.loops < 0) c.loops = 1;
    // From here on the tween counts as part of its sequence; MarkDead skips its own decrement for
    // children to match.
    --activeCount_;
    activeDirty_ = true;
    // Keeps children sorted by start, which SequenceForward needs to stop early. Equal starts keep
    // the order they were added in: a new child at 1 among starts 0, 1, 1, 2 goes in before the 2.
    auto at = std::upper_bound(seq.children.begin(), seq.children.end(), start,
                               [](float s, const SequenceEntry& e) { return s < e.start; });
    seq.children.insert(at, SequenceEntry{childIndex, start});
    // A child that ends early does not shorten the sequence: 0.5 s joined at 1 ends at 1.5 and
    // leaves a 2 s sequence at 2.
    seq.duration = std::max(seq.duration, start + Span(c));
}

// ---- engine: values ----

bool TweenEngine::TargetAlive(const TweenData& d) const {
    return !d.hasTarget || Object::Resolve(d.target) != nullptr;
}

// Takes the start value when the tween first runs or, for a child, when its sequence first reaches
// it. Chained moves therefore each begin where the one before left the target.
void TweenEngine::Capture(TweenData& d) {
    d.started = true;
    Transform* t = TransformOf(d, d.hasTarget ? Object::Resolve(d.target) : nullptr);
    switch (d.kind) {
        case TweenKind::Move:
        case TweenKind::Jump:
            if (t) d.from = glm::vec4(t->position(), 0.0f);
            break;
        case TweenKind::LocalMove:
        case TweenKind::LocalJump:
            if (t) d.from = glm::vec4(t->localPosition(), 0.0f);
            break;
        case TweenKind::Rotate:
            if (t) d.fromRot = t->rotation();
            break;
        case TweenKind::LocalRotate:
            if (t) d.fromRot = t->localRotation();
            break;
        case TweenKind::Scale:
            if (t) d.from = glm::vec4(t->localScale(), 0.0f);
            break;
        case TweenKind::Value:
            if (d.getter) d.from = d.getter();
            break;
        case TweenKind::Sequence:
        case TweenKind::Interval:
        case TweenKind::Callback: break;
    }
}

void TweenEngine::Apply(TweenData& d) {
    switch (d.kind) {
        case TweenKind::Sequence:
        case TweenKind::Interval:
        case TweenKind::Callback: return;
        default: break;
    }
    Object* o = d.hasTarget ? Object::Resolve(d.target) : nullptr;
    if (d.hasTarget && !o) return;
    // A tween of no length stands at its end, which also avoids dividing by zero.
    const float t = d.duration > 0.0f ? std::clamp(d.elapsed / d.duration, 0.0f, 1.0f) : 1.0f;
    // Time is reversed before easing, so a backward loop retraces the forward curve: a quarter
    // into it, InQuad is at 0.75 * 0.75 = 0.5625 of the way.
    const float raw = Backward(d, d.completedLoops) ? 1.0f - t : t;
    const float e = Evaluate(d.ease, raw);
    const int k = d.loopType == LoopType::Incremental ? d.completedLoops : 0;

    if (d.kind == TweenKind::Rotate || d.kind == TweenKind::LocalRotate) {
        glm::quat a = d.fromRot, b = d.toRot;
        if (k != 0) {
            // Each loop turns on by the same rotation, taken in the frame the tween works in.
            const glm::quat step = PowQuat(d.toRot * glm::inverse(d.fromRot), k);
            a = step * a;
            b = step * b;
        }
        const glm::quat q = SlerpExact(a, b, e);
        Transform* tr = TransformOf(d, o);
        if (d.kind == TweenKind::Rotate) {
            tr->SetRotation(q);
        } else {
            tr->SetLocalRotation(q);
        }
        return;
    }

    glm::vec4 a = d.from, b = d.to;
    if (k != 0) {
        // Each incremental loop carries on where the last one ended. From 2 to 5, the third loop
        // has k = 2 and a shift of 6, so it runs from 8 to 11.
        const glm::vec4 delta = (d.to - d.from) * static_cast<float>(k);
        a += delta;
        b += delta;
    }
    // a*(1-e) + b*e lands exactly on both ends.
    glm::vec4 v = glm::mix(a, b, e);
    Transform* tr = TransformOf(d, o);
    switch (d.kind) {
        case TweenKind::Move: tr->SetPosition(glm::vec3(v)); break;
        case TweenKind::LocalMove: tr->SetLocalPosition(glm::vec3(v)); break;
        case TweenKind::Jump:
        case TweenKind::LocalJump: {
            // Hops follow unreversed or reversed time but not the ease, so they last equally long
            // while the travel is eased. With two jumps, raw = 0.25 gives f = 0.5 and 4 * 0.5 *
            // 0.5 = 1, the full jumpPower; at raw 0.5 and 1, f is 0 and nothing is added.
            const float hops = raw * static_cast<float>(d.jumpCount);
            const float f = hops - std::floor(hops);
            v.y += d.jumpPower * 4.0f * f * (1.0f - f);
            if (d.kind == TweenKind::Jump) {
                tr->SetPosition(glm::vec3(v));
            } else {
                tr->SetLocalPosition(glm::vec3(v));
            }
            break;
        }
        case TweenKind::Scale: tr->SetLocalScale(glm::vec3(v)); break;
        case TweenKind::Value:
            if (d.setter) {
                d.setter(v);
            } else if (d.numberSetter) {
                d.numberSetter(v.x);
            }
            break;
        default: break;
    }
}

// Brings a tween to a given loop and time within it. A plain tween's value follows from these two
// numbers, so it jumps straight there; a sequence has to play out the loops between, or their
// callbacks would be lost in a long frame.
void TweenEngine::SetState(TweenData& d, int loop, float elapsed) {
    if (d.kind == TweenKind::Sequence) {
        while (d.completedLoops < loop) {
            if (Backward(d, d.completedLoops)) {
                SeekSequence(d, 0.0f);
            } else {
                SequenceForward(d, d.duration);
            }
            // A child's callback may have killed this sequence.
            if (!d.active) return;
            ++d.completedLoops;
            // Restart (and Incremental, which sequences treat alike) jumps back to the start.
            if (d.loopType != LoopType::Yoyo) SeekSequence(d, 0.0f);
            // Clears the done marks, without which the next forward loop would skip its children.
            ResetChildren(d);
        }
        d.elapsed = elapsed;
        if (Backward(d, loop)) {
            // Backward loops place the children for the mirrored time without firing their
            // callbacks.
            SeekSequence(d, d.duration - elapsed);
        } else {
            SequenceForward(d, elapsed);
        }
    } else {
        d.completedLoops = loop;
        d.elapsed = elapsed;
        Apply(d);
    }
    // The setter or a child's callback may have killed the tween just now, and a dead one reports
    // no update.
    if (d.active) Fire(d.onUpdate);
}

// Moves a tween on by one frame and returns true once its last loop is done, which leaves it to
// Tick to call Finish.
bool TweenEngine::Advance(TweenData& d, float dt) {
    if (d.delayElapsed < d.delay) {
        d.delayElapsed += dt;
        if (d.delayElapsed < d.delay - Slack(d.delay)) return false;
        // Time beyond the delay goes into the tween itself: with a 0.5 s delay at 0.45, a step of
        // 0.1 leaves 0.05 to play.
        dt = std::max(0.0f, d.delayElapsed - d.delay);
        d.delayElapsed = d.delay;
    }
    const bool first = !d.started;
    if (first) Capture(d);

    if (d.duration <= 0.0f) {
        // With no length, a finite tween goes straight to its last loop and ends; an endless one
        // below runs one loop per frame, since dividing the time into loops would not end.
        if (d.loops >= 0) {
            SetState(d, d.loops - 1, 0.0f);
            return true;
        }
        SetState(d, first ? 0 : d.completedLoops + 1, 0.0f);
        return false;
    }

    int loop = d.completedLoops;
    float e = d.elapsed + dt;
    // One frame may cover several loops. With a duration of 1, elapsed 0.9 and a step of 1.3, e is
    // 2.2: an endless tween goes on two loops and stands at 0.2, while a tween of two loops stops
    // at the end of its second.
    while (e >= d.duration - Slack(d.duration)) {
        if (d.loops >= 0 && loop + 1 >= d.loops) {
            SetState(d, loop, d.duration);
            return true;
        }
        // The slack lets a loop end slightly early, where the difference would fall just below
        // zero.
        e = std::max(0.0f, e - d.duration);
        ++loop;
    }
    SetState(d, loop, e);
    return false;
}

// ---- engine: sequences ----

void TweenEngine::SequenceForward(TweenData& seq, float time) {
    // Children are ordered by start; those not yet reached stop the walk. Indexing (not
    // iterators) because a callback may append to this very sequence.
    for (size_t i = 0; i < seq.children.size(); ++i) {
        if (!seq.active) return;
        // Copied, because a callback that appends to this sequence may move the list's storage.
        const SequenceEntry entry = seq.children[i];
        if (time + Slack(time) < entry.start) break;
        TweenData& c = data_[entry.index];
        if (c.childDone || !c.active) continue;
        PlayChildTo(c, time - entry.start);
    }
}

// Here `local` counts from the child's start in the sequence and includes the child's own delay.
void TweenEngine::PlayChildTo(TweenData& c, float local) {
    if (!TargetAlive(c)) {
        c.childDone = true;  // its object is gone: skipped without a sound
        return;
    }
    const float span = Span(c);
    if (local >= span - Slack(span)) {
        if (!c.started) Capture(c);
        c.delayElapsed = c.delay;
        // The final state is set even when one step passes over the whole child, so short children
        // still land on their end values.
        SetState(c, std::max(1, c.loops) - 1, c.duration);
        if (!c.active) return;
        // Set before the callbacks, so that one which completes the whole sequence does not play
        // this child a second time.
        c.childDone = true;
        if (c.kind == TweenKind::Callback) Fire(c.callback);
        if (c.active) Fire(c.onComplete);
        return;
    }
    if (local < c.delay) return;
    if (!c.started) Capture(c);
    c.delayElapsed = c.delay;
    const float t = local - c.delay;
    int loop = 0;
    float e = t;
    if (c.duration > 0.0f) {
        // With three loops of 1 s, 2.5 s gives loop 2 at 0.5. The cap keeps a quotient that rounds
        // up from starting a loop beyond the last.
        loop = std::min(ClampedInt(t / c.duration), std::max(1, c.loops) - 1);
        e = std::clamp(t - static_cast<float>(loop) * c.duration, 0.0f, c.duration);
    }
    SetState(c, loop, e);
}

void TweenEngine::SeekSequence(TweenData& seq, float time) {
    // Children not reached are rewound latest first, so a chain on one property ends up at the
    // first link's start; then the reached ones are placed in order, so the latest wins.
    for (size_t i = seq.children.size(); i-- > 0;) {
        const SequenceEntry entry = seq.children[i];
        if (entry.start > time) SeekChild(data_[entry.index], 0.0f);
    }
    for (size_t i = 0; i < seq.children.size(); ++i) {
        const SequenceEntry entry = seq.children[i];
        if (entry.start <= time) SeekChild(data_[entry.index], time - entry.start);
    }
}

// Places a child at a time in either direction without onUpdate, onComplete or stored callbacks,
// unlike PlayChildTo. Times past its end hold it there.
void TweenEngine::SeekChild(TweenData& c, float local) {
    if (!c.active || !c.started) return;  // never begun: nothing captured, nothing to undo
    local = std::clamp(local, 0.0f, Span(c));
    const float t = std::max(0.0f, local - c.delay);
    const int lastLoop = std::max(1, c.loops) - 1;
    int loop = 0;
    float e = 0.0f;
    if (c.duration > 0.0f) {
        loop = std::min(ClampedInt(t / c.duration), lastLoop);
        e = std::clamp(t - static_cast<float>(loop) * c.duration, 0.0f, c.duration);
    } else if (local > 0.0f) {
        // Without a length there is no time to divide into loops: at its start the child is in
        // loop 0, and anywhere after it in its last, which decides the side a yoyo rests on.
        loop = lastLoop;
    }
    c.completedLoops = loop;
    c.elapsed = e;
    if (c.kind == TweenKind::Sequence) {
        SeekSequence(c, Backward(c, loop) ? c.duration - e : e);
    } else {
        Apply(c);
    }
}

// Readies the children to play again but leaves `started` set, so later loops reuse the start
// values captured the first time instead of reading them from moved targets. It writes no values
// to the targets.
void TweenEngine::ResetChildren(TweenData& seq) {
    for (const SequenceEntry& entry : seq.children) {
        TweenData& c = data_[entry.index];
        c.childDone = false;
        c.completedLoops = 0;
        c.elapsed = 0.0f;
        if (c.kind == TweenKind::Sequence) ResetChildren(c);
    }
}

// ---- engine: control ----

void TweenEngine::CompleteNow(uint32_t index) {
    TweenData& d = data_[index];
    if (!d.active) return;
    if (!TargetAlive(d)) {
        MarkDead(index);
        return;
    }
    // Completing skips whatever is left of the delay.
    d.delayElapsed = d.delay;
    if (!d.started) Capture(d);
    // Forever-looping tweens finish the loop they are in.
    const int last = d.loops < 0 ? d.completedLoops : d.loops - 1;
    SetState(d, last, d.duration);
    // The update or a child's callback may already have ended this tween; finishing it again would
    // run onComplete twice.
    if (d.active) Finish(index, true);
}

void TweenEngine::RestartNow(TweenData& d) {
    d.paused = false;
    d.delayElapsed = 0.0f;
    // Nothing has been captured or changed yet, so starting the delay anew is enough. A started
    // tween goes back to its first captured start and waits there through the delay.
    if (!d.started) return;
    if (d.kind == TweenKind::Sequence) {
        d.completedLoops = 0;
        d.elapsed = 0.0f;
        SeekSequence(d, 0.0f);
        ResetChildren(d);
    } else {
        SetState(d, 0, 0.0f);
    }
}

// Steers a running tween to a new end from where it stands, in the time left. A linear 2 s tween
// from 0 to 10 stands at 2.5 after 0.5 s; given the end 20, it goes from 2.5 to 20 in 1.5 s.
void TweenEngine::ChangeEnd(TweenData& d, const glm::vec3& end) {
    const bool rotation = d.kind == TweenKind::Rotate || d.kind == TweenKind::LocalRotate;
    glm::vec4 end4(end, d.to.w);
    // A number tween uses the first component alone; a tween with a getter takes three and keeps
    // its fourth.
    if (d.kind == TweenKind::Value && !d.getter) end4 = glm::vec4(end.x, 0, 0, 0);
    switch (d.kind) {
        case TweenKind::Sequence:
        case TweenKind::Interval:
        case TweenKind::Callback: return;
        default: break;
    }
    const glm::quat endRot = rotation ? QuatFromEuler(end) : glm::quat(1, 0, 0, 0);
    // Before the start just the end is replaced; Capture still has to run, and the full duration
    // stays.
    if (!d.started) {
        d.to = end4;
        d.toRot = endRot;
        return;
    }
    // The value the tween stands at now (without a jump's hop), as the new start.
    const float t = d.duration > 0.0f ? std::clamp(d.elapsed / d.duration, 0.0f, 1.0f) : 1.0f;
    const bool back = Backward(d, d.completedLoops);
    const float e = Evaluate(d.ease, back ? 1.0f - t : t);
    const glm::vec4 current = glm::mix(d.from, d.to, e);
    const glm::quat currentRot = SlerpExact(d.fromRot, d.toRot, e);
    // A backward yoyo loop heads for `from`, so the roles swap there.
    if (back) {
        d.from = end4;
        d.to = current;
        d.fromRot = endRot;
        d.toRot = currentRot;
    } else {
        d.from = current;
        d.to = end4;
        d.fromRot = currentRot;
        d.toRot = endRot;
    }
    d.duration = std::max(0.0f, d.duration - d.elapsed);
    d.elapsed = 0.0f;
}

void TweenEngine::MarkDead(uint32_t index) {
    TweenData& d = data_[index];
    if (!d.active) return;
    d.active = false;
    // Cuts off all handles at once, although the slot's data stays in place until Release.
    ++d.generation;
    Unlink(index);
    if (!d.inSequence) --activeCount_;
    activeDirty_ = true;
    // Children live and die with their sequence, nested ones included.
    for (const SequenceEntry& entry : d.children) MarkDead(entry.index);
    pendingFree_.push_back(index);
}

void TweenEngine::Finish(uint32_t index, bool runComplete) {
    TweenData& d = data_[index];
    // Dead before its callbacks run, so they see the tween as inactive, and a Kill on the same
    // target from inside them does not reach it again.
    MarkDead(index);
    if (!runComplete) return;
    // The slot is not reused before the engine goes idle, so its callbacks can run in place.
    if (d.kind == TweenKind::Callback && d.callback) Invoke(d.callback);
    if (d.onComplete) Invoke(d.onComplete);
}

void TweenEngine::Flush() {
    // A kill between ticks leaves its entry for the next Tick to sweep, so killing one target
    // does not walk every active tween; only when the dead pile up is the sweep done here.
    if (activeDirty_ && active_.size() > 2 * activeCount_ + 64) SweepActive();
    for (uint32_t i : pendingFree_) Release(i);
    pendingFree_.clear();
}

void TweenEngine::SweepActive() {
    // Keeps the order of what remains, so tweens go on being ticked in the order they were
    // created.
    std::erase_if(active_, [this](const Match& m) { return !IsLive(m); });
    activeDirty_ = false;
}

void TweenEngine::Release(uint32_t index) {
    TweenData& d = data_[index];
    const uint32_t generation = d.generation;
    if (d.children.capacity() > 0) {
        // Kept for the next sequence, whichever slot it takes.
        d.children.clear();
        spareChildren_.push_back(std::move(d.children));
    }
    d = TweenData{};
    // The reset would take the generation back to its default, and old handles could then match
    // the slot's next tween.
    d.generation = generation;
    free_.push_back(index);
}

// ---- engine: per-target lists ----

namespace {
// Finds the list for an object slot, growing the table at least twofold: asking for slot 8 in a
// table of 8 makes it 16. A growth moves the lists, so the reference should not be kept past the
// next call.
template <class List>
List& ListAt(std::vector<List>& lists, uint32_t slot) {
    // Slots are reused by the registry, so after the first few frames this never grows.
    if (slot >= lists.size()) lists.resize(std::max<size_t>(slot + 1, lists.size() * 2));
    return lists[slot];
}
}  // namespace

// The two lists thread through the same entries by different links: a tween's target list
// through targetPrev/targetNext, its owner list through ownerPrev/ownerNext.
void TweenEngine::Append(TargetList& list, uint32_t index, LinkField prev, LinkField next) {
    TweenData& d = data_[index];
    d.*prev = list.tail;
    // Slot 0 holds no tween, so 0 can mark the end of a list.
    d.*next = 0;
    (list.tail ? data_[list.tail].*next : list.head) = index;
    list.tail = index;
}

// Works from the tween's own links, so taking it out needs no walk however many tweens share the
// target.
void TweenEngine::Remove(TargetList& list, uint32_t index, LinkField prev, LinkField next) {
    TweenData& d = data_[index];
    (d.*prev ? data_[d.*prev].*next : list.head) = d.*next;
    (d.*next ? data_[d.*next].*prev : list.tail) = d.*prev;
    d.*prev = d.*next = 0;
}

void TweenEngine::Link(uint32_t index) {
    TweenData& d = data_[index];
    if (d.linked || !d.hasTarget) return;
    d.linked = true;
    Append(ListAt(byTarget_, d.target.index), index, &TweenData::targetPrev, &TweenData::targetNext);
    if (d.targetObject) Append(ListAt(byOwner_, d.targetObject.index), index, &TweenData::ownerPrev, &TweenData::ownerNext);
}

void TweenEngine::Unlink(uint32_t index) {
    TweenData& d = data_[index];
    // AddChild already unlinks a child, and MarkDead comes here again when the child dies; the
    // flag makes the second call do nothing.
    if (!d.linked) return;
    d.linked = false;
    Remove(byTarget_[d.target.index], index, &TweenData::targetPrev, &TweenData::targetNext);
    if (d.targetObject) Remove(byOwner_[d.targetObject.index], index, &TweenData::ownerPrev, &TweenData::ownerNext);
}

// The next link is read after `fn` returns, so `fn` must not link or unlink tweens. Kill collects
// its matches first for that reason.
template <class Fn>
void TweenEngine::ForEachOn(ObjectId id, Fn&& fn) const {
    // A game object's own tweens are also owned by it, so its owner list holds everything a
    // kill on it reaches. For a transform or a component that list is empty (no tween is owned
    // by a non-game-object id), and its own target list is the answer.
    bool any = false;
    if (id.index < byOwner_.size()) {
        // Lists are found by object slot alone, and a reused slot may still hold tweens of a
        // destroyed object, so the full id is compared.
        for (uint32_t i = byOwner_[id.index].head; i; i = data_[i].ownerNext)
            if (data_[i].targetObject == id) fn(i), any = true;
    }
    if (any || id.index >= byTarget_.size()) return;
    for (uint32_t i = byTarget_[id.index].head; i; i = data_[i].targetNext)
        if (data_[i].target == id) fn(i);
}

void TweenEngine::CollectMatches(ObjectId id) {
    ForEachOn(id, [this](uint32_t i) { matches_.push_back({i, data_[i].generation}); });
}

// ---- engine: queries and the frame ----

int TweenEngine::Kill(Object& target, bool complete) {
    Busy busy(*this);
    // Snapshot first: callbacks run below may kill, create or nest tweens on this target. A
    // nested Kill collects above `end` and trims back to it before returning.
    const size_t begin = matches_.size();
    CollectMatches(target.Id());
    const size_t end = matches_.size();
    int count = 0;
    for (size_t k = begin; k < end; ++k) {
        // Copied, since a nested Kill may make matches_ grow and move.
        const Match m = matches_[k];
        const TweenData& d = data_[m.index];
        // Callbacks of earlier matches may have ended this tween or put it into a sequence since
        // the snapshot.
        if (!d.active || d.generation != m.generation || d.inSequence) continue;
        ++count;
        if (complete) {
            CompleteNow(m.index);
        } else {
            MarkDead(m.index);
        }
    }
    matches_.resize(begin);
    return count;
}

int TweenEngine::Complete(Object& target) { return Kill(target, true); }

// Children of sequences are not counted, because AddChild takes them off their target's lists.
int TweenEngine::CountOn(const Object& target) const {
    int count = 0;
    ForEachOn(target.Id(), [&count](uint32_t) { ++count; });
    return count;
}

// Ends everything without running completion callbacks; children go along with their sequences
// through MarkDead.
void TweenEngine::KillAll() {
    Busy busy(*this);
    for (size_t i = 0; i < active_.size(); ++i)
        if (IsLive(active_[i])) MarkDead(active_[i].index);
}

void TweenEngine::Tick(float scaledDelta, float unscaledDelta) {
    Busy busy(*this);
    if (activeDirty_) SweepActive();
    // Tweens created by callbacks during this tick wait for the next one.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        // A callback earlier in this same tick may have killed this one.
        if (!IsLive(active_[i])) continue;
        const uint32_t index = active_[i].index;
        TweenData& d = data_[index];
        if (!TargetAlive(d)) {
            MarkDead(index);  // target destroyed: ends without a word, paused or not
            continue;
        }
        if (d.paused) continue;
        // The tween's own callbacks may have killed it during Advance, in which case it must not
        // also complete.
        if (Advance(d, d.unscaled ? unscaledDelta : scaledDelta) && d.active) Finish(index, true);
    }
}

}  // namespace ts
