#pragma once
// One tween engine for every animated value: transform moves, jumps, rotations and scales, and
// value tweens through a setter (fades, colours, counters). Default easing is out-quad.
//
//   scene.tweens().LocalMove(item.transform(), {0, 0, 0}, 0.3f).OnComplete([=] { Arrived(); });
//   scene.tweens().Kill(item.transform());   // stops every tween on that target
//
// A tween whose target is destroyed ends silently: no further updates, no completion callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/Enum.h"
#include "platform/Object.h"

namespace ts {

class Transform;
class GameObject;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
};
template <>
struct EnumInfo<Ease> {
    static constexpr std::string_view names[] = {"Linear",   "InSine",    "OutSine",   "InOutSine", "InQuad",
                                                 "OutQuad",  "InOutQuad", "InCubic",   "OutCubic",  "InOutCubic",
                                                 "InBack",   "OutBack",   "InOutBack", "OutBounce", "OutElastic"};
};
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo, Incremental };
template <>
struct EnumInfo<LoopType> {
    static constexpr std::string_view names[] = {"Restart", "Yoyo", "Incremental"};
};

enum class TweenKind : uint8_t {
    Move,
    LocalMove,
    Jump,
    LocalJump,
    Rotate,
    LocalRotate,
    Scale,
    Value,
    Sequence,
    Interval,
    Callback,
};

class TweenEngine;
struct TweenData;

// A handle with fluent setters. Safe to keep: it reads as inactive once the tween is gone.
class Tween {
public:
    Tween() = default;
    Tween(TweenEngine* engine, uint32_t index, uint32_t generation) : engine_(engine), index_(index), generation_(generation) {}

    Tween& SetEase(Ease ease);
    // loops: -1 repeats forever; 1 plays once. Inside a sequence a tween plays a finite number
    // of loops (forever becomes once); a sequence treats Incremental as Restart.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // Unscaled time: the tween ignores the time scale.
    Tween& SetUpdate(bool unscaled);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    // Keeps the tween from playing until Play(). A tween inside a sequence is driven by it:
    // Pause, Play, Kill, Complete, Restart and ChangeEndValue on it do nothing.
    Tween& Pause();
    Tween& Play();
    // Points a move at a new end; the flight continues from where it is. Once started, the
    // current value becomes the new start and the time left in the current loop becomes the
    // whole duration, so the ease runs again over what remains and it still ends on time.
    // Rotations take Euler degrees, Value tweens use x. Meant for single-play tweens.
    Tween& ChangeEndValue(const glm::vec3& end);

    void Kill(bool complete = false);
    void Complete();
    // Back to the start values (captured ones are kept) and playing, delay included.
    void Restart();
    bool IsActive() const;
    bool IsPlaying() const;
    float Duration() const;  // one loop, without the delay
    float Elapsed() const;   // into the current loop

    // Sequences.
    Tween& Append(Tween t);
    Tween& Join(Tween t);
    Tween& Insert(float atSeconds, Tween t);
    Tween& AppendInterval(float seconds);
    Tween& AppendCallback(std::function<void()> fn);

    explicit operator bool() const { return IsActive(); }

private:
    friend class TweenEngine;
    TweenData* data() const;
    TweenEngine* engine_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

struct SequenceEntry {
    uint32_t index;
    float start;
};

// One slot of the engine. Handles reach it through index + generation; everything here is the
// engine's business.
struct TweenData {
    TweenKind kind = TweenKind::Value;
    uint32_t generation = 1;
    bool active = false;
    bool paused = false;
    bool started = false;  // start values captured
    bool unscaled = false;
    bool inSequence = false;
    bool childDone = false;  // inside a sequence: finished in the sequence's current loop
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int completedLoops = 0;  // index of the loop being played
    float duration = 0;      // one loop; a sequence's is the end of its last child
    float delay = 0;
    float elapsed = 0;       // time into the current loop
    float delayElapsed = 0;
    ObjectId target;         // for kill-by-target and the gone-target check
    ObjectId targetObject;   // the game object owning the target
    bool hasTarget = false;
    // Links in the engine's per-target lists (slot indices, 0 = none). Only a live top-level
    // tween is linked: joining a sequence or dying takes it out.
    bool linked = false;
    uint32_t targetPrev = 0, targetNext = 0;  // tweens on the same target slot
    uint32_t ownerPrev = 0, ownerNext = 0;    // tweens on the same owning game object slot
    glm::vec4 from{0}, to{0};
    glm::quat fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};
    float jumpPower = 0;
    int jumpCount = 1;
    std::function<void(const glm::vec4&)> setter;
    std::function<void(float)> numberSetter;  // Value tweens: kept as given, no wrapper around it
    std::function<glm::vec4()> getter;  // value tweens that read their start when they start
    std::function<void()> callback;     // Callback kind: sequence callbacks and delayed calls
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    std::vector<SequenceEntry> children;  // sequences, ordered by start time
    float lastAppendStart = 0;            // where Join places a child
};

// Vector tweens are Value tweens with a getter; a delayed call is a Callback with a duration.
// Tweens update in creation order during the scene's tween phase. Callbacks may create, kill
// or complete tweens: new ones first update on the next Tick, killed ones stop at once. Slots
// are reused, so a steady Tick does not allocate.
class TweenEngine {
public:
    TweenEngine() = default;
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    Tween Move(Transform& t, const glm::vec3& to, float duration);
    Tween LocalMove(Transform& t, const glm::vec3& to, float duration);
    Tween Jump(Transform& t, const glm::vec3& to, float power, int jumps, float duration);
    Tween LocalJump(Transform& t, const glm::vec3& to, float power, int jumps, float duration);
    Tween Rotate(Transform& t, const glm::vec3& eulerDegrees, float duration);
    Tween LocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration);
    Tween Scale(Transform& t, const glm::vec3& to, float duration);
    // A number from `from` to `to`, handed to `setter` each update. `target` (optional) ties the
    // tween's life to an object and lets Kill(target) find it.
    Tween Value(float from, float to, float duration, std::function<void(float)> setter, Object* target = nullptr);
    // Up to four numbers; `getter` reads the start when the tween starts (after its delay).
    Tween Vector(std::function<glm::vec4()> getter, const glm::vec4& to, float duration,
                 std::function<void(const glm::vec4&)> setter, Object* target = nullptr);
    Tween Sequence(Object* target = nullptr);
    // Scaled time like every other tween; SetUpdate(true) for real time.
    Tween DelayedCall(float seconds, std::function<void()> fn, Object* target = nullptr);

    // Every top-level tween on `target` (or, for a game object, on it and its components and
    // transform), in creation order. Tweens inside a sequence go with their sequence; tweens
    // that completion callbacks create meanwhile are left alone. Returns how many. Found through
    // per-target lists, so the cost follows the target's own tweens, not every active one.
    int Kill(Object& target, bool complete = false);
    int Complete(Object& target);
    int CountOn(const Object& target) const;
    void KillAll();

    void Tick(float scaledDelta, float unscaledDelta);
    // Live top-level tweens (a sequence counts once).
    size_t ActiveCount() const { return activeCount_; }

private:
    friend class Tween;
    // Defers slot reuse while callbacks may run, so a slot being worked on never changes hands.
    struct Busy {
        explicit Busy(TweenEngine& e) : engine(e) { ++engine.busy_; }
        ~Busy() {
            if (--engine.busy_ == 0) engine.Flush();
        }
        TweenEngine& engine;
    };

    TweenData* Get(uint32_t index, uint32_t generation);
    const TweenData* Get(uint32_t index, uint32_t generation) const;
    Tween Create(TweenKind kind, Object* target, float duration);
    bool TargetAlive(const TweenData& d) const;
    void Capture(TweenData& d);
    // Writes the value for d's current loop and elapsed time to its target.
    void Apply(TweenData& d);
    // Plays d forward to `loop`, `elapsed` seconds in, firing callbacks on the way.
    void SetState(TweenData& d, int loop, float elapsed);
    // Advances a top-level tween by dt; returns true when every loop is done.
    bool Advance(TweenData& d, float dt);
    void SequenceForward(TweenData& seq, float time);
    void PlayChildTo(TweenData& child, float local);
    // Positions without callbacks (rewinds, backward loops).
    void SeekSequence(TweenData& seq, float time);
    void SeekChild(TweenData& child, float local);
    void ResetChildren(TweenData& seq);
    void AddChild(TweenData& seq, uint32_t child, float start);
    void CompleteNow(uint32_t index);
    void RestartNow(TweenData& d);
    void ChangeEnd(TweenData& d, const glm::vec3& end);
    void MarkDead(uint32_t index);
    void Finish(uint32_t index, bool runComplete);
    void Flush();
    void Release(uint32_t index);

    // Per-target lists, in creation order: one list per object registry slot, for the tweens
    // whose target sits in that slot and for those whose owning game object does. A list may
    // hold a tween of an earlier object of the same slot (its target died and it has not been
    // swept yet), so readers compare the whole id.
    struct TargetList {
        uint32_t head = 0;
        uint32_t tail = 0;
    };
    struct Match {
        uint32_t index;
        uint32_t generation;
    };
    using LinkField = uint32_t TweenData::*;  // which pair of links a list threads through
    void Append(TargetList& list, uint32_t index, LinkField prev, LinkField next);
    void Remove(TargetList& list, uint32_t index, LinkField prev, LinkField next);
    void Link(uint32_t index);
    void Unlink(uint32_t index);
    // Appends the live top-level tweens on `target` to matches_, in creation order.
    void CollectMatches(ObjectId target);
    // Calls fn(index) for every tween on `target` (see CollectMatches for which list answers).
    template <class Fn>
    void ForEachOn(ObjectId target, Fn&& fn) const;

    // Tween slots in blocks: a slot keeps its address as the store grows, and the store grows a
    // block at a time, so only a new peak of live tweens past a block's end allocates.
    class Slots {
    public:
        static constexpr uint32_t kBlock = 256;
        uint32_t size() const { return size_; }
        uint32_t capacity() const { return static_cast<uint32_t>(blocks_.size()) * kBlock; }
        TweenData& operator[](uint32_t i) { return blocks_[i / kBlock][i % kBlock]; }
        const TweenData& operator[](uint32_t i) const { return blocks_[i / kBlock][i % kBlock]; }
        // Takes the next slot (fresh, as made); true when that took a new block.
        bool Add() {
            const bool grew = size_ == capacity();
            if (grew) blocks_.push_back(std::make_unique<TweenData[]>(kBlock));
            ++size_;
            return grew;
        }

    private:
        std::vector<std::unique_ptr<TweenData[]>> blocks_;
        uint32_t size_ = 0;
    };
    // Room in the slot lists for every slot the store holds, so that they grow with it only.
    void ReserveForSlots();

    Slots data_;  // slot 0 unused
    std::vector<uint32_t> free_;
    std::vector<uint32_t> pendingFree_;  // dead slots waiting for the engine to go idle
    std::vector<std::vector<SequenceEntry>> spareChildren_;  // emptied child lists of ended sequences
    // Top-level tweens in creation order, with the generation each was made in: a killed
    // tween's slot may be reused before its entry is swept, and the entry must not reach the
    // newcomer. Swept by the next Tick, or sooner once dead entries outnumber the live ones.
    std::vector<Match> active_;
    size_t activeCount_ = 0;
    int busy_ = 0;
    bool activeDirty_ = false;  // active_ holds dead or nested entries
    void SweepActive();
    bool IsLive(const Match& m) const {
        const TweenData& d = data_[m.index];
        return d.active && d.generation == m.generation && !d.inSequence;
    }
    std::vector<TargetList> byTarget_;  // indexed by the target's registry slot
    std::vector<TargetList> byOwner_;   // indexed by the owning game object's registry slot
    // Kill and Complete snapshot their matches here (callbacks may nest another Kill, which
    // works above the caller's part); the capacity is kept, so a steady frame does not allocate.
    std::vector<Match> matches_;
};

}  // namespace ts
