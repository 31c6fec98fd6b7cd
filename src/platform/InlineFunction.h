#pragma once
// A callable kept in the object itself: like std::function, but the target lives in a fixed
// buffer, so making, copying and storing one never touches the heap. A target that does not fit
// is a compile error (capture less, or ask for more room), never a silent allocation. Used where
// a callback is made while the game runs (a tap on an offer, an ad's reward).
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace ts {

template <class Signature, size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() noexcept {}
    InlineFunction(std::nullptr_t) noexcept {}

    template <class F, class Fn = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<Fn, InlineFunction> && std::is_invocable_r_v<R, Fn&, Args...>>>
    InlineFunction(F&& f) {
        static_assert(sizeof(Fn) <= Capacity, "the callable does not fit this InlineFunction: capture less or give it more room");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "the callable needs a stricter alignment than the buffer has");
        static_assert(std::is_copy_constructible_v<Fn>, "an InlineFunction's target must be copyable");
        // An empty std::function or a null function pointer makes an empty callback.
        if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn> || IsStdFunction<Fn>::value) {
            if (!f) return;
        }
        ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
        ops_ = &kOps<Fn>;
    }

    InlineFunction(const InlineFunction& other) {
        if (other.ops_) other.ops_->copy(storage_, other.storage_);
        ops_ = other.ops_;
    }
    InlineFunction(InlineFunction&& other) noexcept {
        if (other.ops_) other.ops_->move(storage_, other.storage_);
        ops_ = other.ops_;
        other.Reset();
    }
    InlineFunction& operator=(const InlineFunction& other) {
        if (this != &other) {
            InlineFunction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            if (other.ops_) other.ops_->move(storage_, other.storage_);
            ops_ = other.ops_;
            other.Reset();
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }

    // Calling an empty one throws std::bad_function_call, as std::function does.
    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->invoke(storage_, std::forward<Args>(args)...);
    }

private:
    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from);
        void (*destroy)(void*);
    };
    template <class Fn>
    static constexpr Ops kOps{
        [](void* p, Args&&... args) -> R { return std::invoke(*static_cast<Fn*>(p), std::forward<Args>(args)...); },
        [](void* to, const void* from) { ::new (to) Fn(*static_cast<const Fn*>(from)); },
        [](void* to, void* from) { ::new (to) Fn(std::move(*static_cast<Fn*>(from))); },
        [](void* p) { static_cast<Fn*>(p)->~Fn(); },
    };

    void Reset() {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }

    // Mutable: like std::function, a call through a const callback may change the target's state.
    alignas(std::max_align_t) mutable unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

// A callback with no arguments, room for a few object references and values: what the game
// hands on for a tap's answer or an ad's reward.
using Callback = InlineFunction<void()>;

}  // namespace ts
