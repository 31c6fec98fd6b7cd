#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/InlineFunction.h"

namespace ts {
namespace {

// Counts the live copies of itself through a shared counter (the counter is not copied by
// value, so the lambda holding it can be copied and destroyed freely).
struct Tracked {
    std::shared_ptr<int> live;
    explicit Tracked(std::shared_ptr<int> counter) : live(std::move(counter)) { ++*live; }
    Tracked(const Tracked& o) : live(o.live) { ++*live; }
    Tracked(Tracked&& o) noexcept : live(o.live) { ++*live; }
    ~Tracked() { --*live; }
};

TEST(InlineFunction, EmptyCallbacksFromNothingNullOrAnEmptyStdFunction) {
    const Callback none;
    const Callback null = nullptr;
    const Callback fromEmpty = std::function<void()>();
    void (*nullPointer)() = nullptr;
    const Callback fromNullPointer = nullPointer;
    for (const Callback* c : {&none, &null, &fromEmpty, &fromNullPointer}) {
        EXPECT_FALSE(*c);
        EXPECT_THROW((*c)(), std::bad_function_call);
    }
}

TEST(InlineFunction, ArgumentsAndResultPassThrough) {
    std::string seen;
    InlineFunction<int(const std::string&, int)> f = [&seen](const std::string& s, int n) {
        seen = s;
        return n * 2;
    };
    EXPECT_EQ(f("tap", 21), 42);
    EXPECT_EQ(seen, "tap");
    // A std::function fits and is called through.
    InlineFunction<int(int)> wrapped = std::function<int(int)>([](int n) { return n + 1; });
    EXPECT_EQ(wrapped(1), 2);
}

TEST(InlineFunction, CopiesAreIndependentAndMovesEmptyTheSource) {
    int calls = 0;
    // A mutable target keeps its own state in each copy, as with std::function.
    Callback counter = [&calls, n = 0]() mutable { calls = ++n; };
    Callback copy = counter;
    counter();
    counter();
    copy();
    EXPECT_EQ(calls, 1);  // the copy counted from its own zero
    Callback moved = std::move(counter);
    EXPECT_FALSE(counter);  // a moved-from callback is empty
    moved();
    EXPECT_EQ(calls, 3);
    copy = moved;
    copy();
    EXPECT_EQ(calls, 4);
    copy = nullptr;
    EXPECT_FALSE(copy);
}

TEST(InlineFunction, EveryTargetCopyIsDestroyedExactlyOnce) {
    auto live = std::make_shared<int>(0);
    {
        Callback a = [t = Tracked(live)] {};
        EXPECT_EQ(*live, 1);
        Callback b = a;
        Callback c = std::move(a);
        EXPECT_EQ(*live, 2);  // b and c; the moved-from a holds none
        b = c;                // b's old target goes, a copy of c's comes
        EXPECT_EQ(*live, 2);
        c = std::move(b);
        EXPECT_EQ(*live, 1);
        const Callback& same = c;
        c = same;  // assigning itself keeps it
        EXPECT_EQ(*live, 1);
        c();
    }
    EXPECT_EQ(*live, 0);
}

TEST(InlineFunction, ACallbackCanReplaceItselfWhileRunningThroughACopy) {
    // What the offer window does: copy the callback, then run the copy, which may assign a new
    // callback to the original.
    int first = 0, second = 0;
    Callback held;
    held = [&] {
        ++first;
        held = [&] { ++second; };
    };
    const Callback running = held;
    running();
    held();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace ts
