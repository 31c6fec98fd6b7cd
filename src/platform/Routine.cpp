#include "platform/Routine.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "platform/Log.h"
#include "platform/Scene.h"

namespace ts {

// ---- frame allocator ----
namespace {
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 64;  // pooled up to 4 KiB
// Frames of a size are made a batch at a time (at least this many bytes, at least kMinBatch
// frames): the routine that opens a new peak makes room for the next few as well, so routines
// started in play rarely reach the heap.
constexpr std::size_t kBatchBytes = 4096;
constexpr std::size_t kMinBatch = 4;

struct FramePool {
    std::vector<void*> lists[kFrameClasses];  // free frames by size class
    std::size_t owned[kFrameClasses] = {};    // frames made for the class; its list has room for all
    std::vector<void*> batches;
};

// Never destroyed: a routine may end during static destruction, after anything with a
// destructor could have gone. Its memory stays reachable from here until the process ends.
FramePool& Pool() {
    static FramePool* pool = new FramePool;
    return *pool;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t cls = (size + kFrameClass - 1) / kFrameClass;
    if (cls >= kFrameClasses) return ::operator new(size);
    FramePool& pool = Pool();
    auto& list = pool.lists[cls];
    if (list.empty()) {
        const std::size_t frameBytes = cls * kFrameClass;
        const std::size_t count = std::max(kMinBatch, kBatchBytes / frameBytes);
        auto* batch = static_cast<unsigned char*>(::operator new(frameBytes * count));
        pool.batches.push_back(batch);
        pool.owned[cls] += count;
        // Room for every frame of the class, so giving one back never grows the list.
        list.reserve(pool.owned[cls]);
        for (std::size_t i = count; i-- > 0;) list.push_back(batch + i * frameBytes);
    }
    void* p = list.back();
    list.pop_back();
    return p;
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    const std::size_t cls = (size + kFrameClass - 1) / kFrameClass;
    if (cls >= kFrameClasses) {
        ::operator delete(p);
        return;
    }
    Pool().lists[cls].push_back(p);
}

// ---- nesting ----
void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation && p.state) {
        p.state->current = Handle::from_address(p.continuation.address());
        p.state->next = p.state->current;
    }
}

bool Routine::Awaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    cp.state = parent.promise().state;
    if (!cp.state) {
        // Awaited outside the scheduler: run the child here, to its first wait.
        child.resume();
        return !child.done();
    }
    cp.continuation = parent;
    cp.state->current = child;
    cp.state->next = child;
    return true;
}

void Routine::Awaiter::await_resume() {
    if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

void detail::SuspendOn(Routine::Handle h, WaitKind kind, double seconds, bool (*pred)(void*), void* data) {
    RoutineState* s = h.promise().state;
    if (!s) return;  // a routine awaited outside the scheduler: nothing to wait with
    const Clock& clock = s->scheduler->scene_.clock();
    s->current = h;
    s->wait = kind;
    s->predicate = pred;
    s->predicateData = data;
    s->suspendedFrame = clock.frameCount;
    switch (kind) {
        case WaitKind::ScaledTime: s->wakeAt = clock.time + seconds; break;
        case WaitKind::UnscaledTime: s->wakeAt = clock.unscaledTime + seconds; break;
        default: s->wakeAt = 0; break;
    }
}

// ---- scheduler ----
RoutineScheduler::~RoutineScheduler() {
    for (uint32_t i : order_) {
        RoutineState& s = states_[i];
        if (s.active && s.root) s.root.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(states_.size());
        states_.emplace_back();
    }
    RoutineState& s = states_[index];
    s.scheduler = this;
    s.owner = &owner;
    ++owner.routines_;
    s.root = h;
    s.current = h;
    s.active = true;
    s.stopRequested = false;
    s.wait = WaitKind::NextFrame;
    s.suspendedFrame = scene_.clock().frameCount;
    h.promise().state = &s;
    order_.push_back(index);
    const RoutineHandle handle{index, s.generation};
    Resume(s);  // eager: run to the first wait now
    if (s.root.done() || s.stopRequested) Finish(index);
    return handle;
}

void RoutineScheduler::Resume(RoutineState& s) {
    s.running = true;
    s.current.resume();
    // A routine that started or finished a nested one left it in `next`.
    while (Routine::Handle h = std::exchange(s.next, {})) h.resume();
    s.running = false;
    if (auto& ex = s.root.promise().exception) {
        try {
            std::rethrow_exception(ex);
        } catch (const std::exception& e) {
            Scene::ReportException(*s.owner, "routine", e.what());
        } catch (...) {
            Scene::ReportException(*s.owner, "routine", "unknown exception");
        }
        ex = nullptr;
        s.stopRequested = true;
    }
}

void RoutineScheduler::Finish(uint32_t index) {
    RoutineState& s = states_[index];
    if (!s.active) return;
    if (s.running) {  // stopping itself: finish when it next suspends
        s.stopRequested = true;
        return;
    }
    Routine::Handle root = s.root;
    --s.owner->routines_;
    s.active = false;
    s.root = {};
    s.current = {};
    s.owner = nullptr;
    ++s.generation;
    if (ticking_) {
        // The tick still walks order_: free the slot once the list is compacted.
        pendingFree_.push_back(index);
        orderDirty_ = true;
    } else {
        order_.erase(std::remove(order_.begin(), order_.end(), index), order_.end());
        free_.push_back(index);
    }
    if (root) root.destroy();  // destroys locals, which may stop other routines: state is clean by now
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle || handle.index >= states_.size()) return;
    RoutineState& s = states_[handle.index];
    if (!s.active || s.generation != handle.generation) return;
    Finish(handle.index);
}

void RoutineScheduler::StopAll(Component& owner) {
    // Most components own no routine; switching a large tree off would otherwise scan every
    // routine of the scene once per component.
    if (owner.routines_ == 0) return;
    // Finish may shrink order_, so pick the victims first.
    uint32_t victims[16];
    size_t count = 0;
    std::vector<uint32_t> more;
    for (uint32_t index : order_) {
        if (!states_[index].active || states_[index].owner != &owner) continue;
        if (count < std::size(victims)) victims[count++] = index;
        else more.push_back(index);
    }
    for (size_t i = 0; i < count; ++i) Finish(victims[i]);
    for (uint32_t index : more) Finish(index);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle || handle.index >= states_.size()) return false;
    const RoutineState& s = states_[handle.index];
    return s.active && !s.stopRequested && s.generation == handle.generation;
}

size_t RoutineScheduler::ActiveCount() const {
    size_t n = 0;
    for (uint32_t i : order_) n += states_[i].active ? 1 : 0;
    return n;
}

void RoutineScheduler::Tick() {
    const Clock& clock = scene_.clock();
    ticking_ = true;
    const size_t count = order_.size();  // routines started during the tick wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = order_[i];
        RoutineState& s = states_[index];
        if (!s.active || s.stopRequested || s.suspendedFrame >= clock.frameCount) continue;
        bool ready = false;
        switch (s.wait) {
            case WaitKind::NextFrame: ready = true; break;
            case WaitKind::ScaledTime: ready = clock.time + 1e-6 >= s.wakeAt; break;
            case WaitKind::UnscaledTime: ready = clock.unscaledTime + 1e-6 >= s.wakeAt; break;
            case WaitKind::Predicate: ready = s.predicate(s.predicateData); break;
        }
        if (!ready) continue;
        Resume(s);
        if (s.active && (s.root.done() || s.stopRequested)) {
            s.stopRequested = false;
            Finish(index);
        }
    }
    ticking_ = false;
    if (orderDirty_) {
        order_.erase(std::remove_if(order_.begin(), order_.end(), [&](uint32_t idx) { return !states_[idx].active; }),
                     order_.end());
        orderDirty_ = false;
    }
    free_.insert(free_.end(), pendingFree_.begin(), pendingFree_.end());
    pendingFree_.clear();
}

}  // namespace ts
