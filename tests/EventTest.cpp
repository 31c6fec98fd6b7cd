/*
 * Checks in what order an Event calls its listeners and what happens when the list changes while
 * it is being raised. Listeners record into locals they capture by reference. Several tests raise
 * twice, because a listener added during one Raise first runs in the next, while a removal takes
 * effect at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Event.h"

namespace ts {
namespace {

TEST(Event, ListenersRunInRegistrationOrder) {
    Event<int> e;
    std::vector<std::string> calls;
    e.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    e.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Raise(1);
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
}

TEST(Event, RaiseWithoutListenersDoesNothing) {
    Event<> e;
    e.Raise();
    EXPECT_FALSE(e.HasListeners());
}

TEST(Event, AddDuringRaiseRunsFromNextRaise) {
    Event<> e;
    int late = 0, early = 0;
    e.Add([&] {
        ++early;
        if (early == 1) e.Add([&] { ++late; });
    });
    e.Raise();
    EXPECT_EQ(late, 0);
    e.Raise();
    EXPECT_EQ(late, 1);
    EXPECT_EQ(early, 2);
}

TEST(Event, RemoveDuringRaiseSkipsListenersNotYetReached) {
    Event<> e;
    std::vector<int> calls;
    // Declared before the first listener, which captures it by reference and so sees the handle
    // assigned further down. In the second Raise it removes a handle already removed, which
    // changes nothing.
    EventHandle second;
    e.Add([&] {
        calls.push_back(1);
        e.Remove(second);
    });
    second = e.Add([&] { calls.push_back(2); });
    e.Add([&] { calls.push_back(3); });
    e.Raise();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 1, 3}));
}

TEST(Event, ListenerRemovingItselfAndRemoveAll) {
    Event<> e;
    int a = 0, b = 0;
    EventHandle self;
    self = e.Add([&] {
        ++a;
        e.Remove(self);
    });
    e.Add([&] { ++b; });
    e.Raise();
    e.Raise();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    e.RemoveAll();
    e.Raise();
    EXPECT_EQ(b, 2);
    EventHandle none;
    e.Remove(none);  // a null handle is ignored
}

TEST(Event, ManyAdditionsDuringRaiseKeepRunningListenerValid) {
    // The running listener's storage must not move while it runs, even when the list grows a lot.
    Event<> e;
    int added = 0;
    const std::string original = "a long capture that lives in the listener's own storage";
    e.Add([&, captured = original] {
        for (int i = 0; i < 100; ++i) e.Add([&] { ++added; });
        EXPECT_EQ(captured, original);
    });
    e.Raise();
    // Runs the first 100 additions and adds 100 more, which wait for a third Raise, so the count
    // is 100 and not 200.
    e.Raise();
    EXPECT_EQ(added, 100);
}

}  // namespace
}  // namespace ts
