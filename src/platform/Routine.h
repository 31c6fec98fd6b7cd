#pragma once
// Routines: C++20 coroutines owned by a component.
//
//   Routine Blink() {
//       while (true) {
//           Toggle();
//           co_await WaitForSecondsRealtime(0.5f);
//       }
//   }
//   _blink = StartRoutine(Blink());
//
// Starting runs the body up to its first wait before returning. A routine never resumes in the
// frame it suspended in. Stopping it, or deactivating or destroying its owner, ends it (its frame
// and locals are destroyed). `co_await Other()` runs another routine to its end inside this one.
#include <cstdint>
#include <deque>
#include <exception>
#include <utility>
#include <vector>

#include "platform/Coroutine.h"

namespace ts {

class Component;
class Scene;
struct RoutineState;

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    // Nesting hands control back to the scheduler, which resumes the next routine in a loop
    // (no symmetric transfer: the web target has no guaranteed tail calls).
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        coro::coroutine_handle<> continuation;  // the routine awaiting this one, if any
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        // Frames come from size-classed free lists, so a steady game starts routines without
        // touching the heap once the lists are warm.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it to completion as part of the caller.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        bool await_suspend(Handle parent) noexcept;
        void await_resume();
    };
    Awaiter operator co_await() && { return Awaiter{handle_}; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine; stays valid (and reads as not running) after it ends.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : uint8_t { NextFrame, ScaledTime, UnscaledTime, Predicate };

class RoutineScheduler;
namespace detail {
void SuspendOn(Routine::Handle h, WaitKind kind, double seconds, bool (*pred)(void*), void* data);
}

struct RoutineState {
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    Routine::Handle root;
    Routine::Handle current;  // innermost routine being run
    Routine::Handle next;     // set when a nested routine starts or ends: resumed by the scheduler
    WaitKind wait = WaitKind::NextFrame;
    double wakeAt = 0.0;
    bool (*predicate)(void*) = nullptr;
    void* predicateData = nullptr;
    int suspendedFrame = 0;
    uint32_t generation = 1;
    bool active = false;
    bool running = false;
    bool stopRequested = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(Scene& scene) : scene_(scene) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t ActiveCount() const;

    // The frame's routine phase: resumes every routine whose wait is over, in start order.
    void Tick();

    Scene& scene() { return scene_; }

private:
    friend void detail::SuspendOn(Routine::Handle, WaitKind, double, bool (*)(void*), void*);
    void Resume(RoutineState& s);
    void Finish(uint32_t index);
    Scene& scene_;
    std::deque<RoutineState> states_ = std::deque<RoutineState>(1);  // stable addresses; slot 0 unused
    std::vector<uint32_t> free_;
    std::vector<uint32_t> pendingFree_;
    std::vector<uint32_t> order_;  // active slots in start order
    bool ticking_ = false;
    bool orderDirty_ = false;
};

// ---- waits ----

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::NextFrame, 0, nullptr, nullptr); }
    void await_resume() const noexcept {}
};

// Scaled game seconds (stops while the time scale is 0).
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::ScaledTime, seconds, nullptr, nullptr); }
    void await_resume() const noexcept {}
};

// Real seconds of the unscaled game clock (ignores the time scale).
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendOn(h, WaitKind::UnscaledTime, seconds, nullptr, nullptr); }
    void await_resume() const noexcept {}
};

// Checked once per frame from the next frame on; resumes when `pred()` is true.
template <class Pred>
struct WaitUntil {
    Pred pred;
    explicit WaitUntil(Pred p) : pred(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        detail::SuspendOn(h, WaitKind::Predicate, 0, [](void* self) { return static_cast<WaitUntil*>(self)->pred(); }, this);
    }
    void await_resume() const noexcept {}
};

template <class Pred>
auto WaitWhile(Pred p) {
    return WaitUntil([p = std::move(p)]() mutable { return !p(); });
}

}  // namespace ts
