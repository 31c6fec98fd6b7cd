#pragma once
// The listeners a handler added to other components' events, and how to take each one off
// again. A publisher that is gone by then is simply skipped.
#include <functional>
#include <utility>
#include <vector>

#include "platform/Event.h"
#include "platform/Object.h"

namespace ts {

class Subscriptions {
public:
    // Adds `fn` to `publisher`'s `event`; nothing when there is no publisher.
    template <class T, class E, class Fn>
    void Listen(T* publisher, E T::*event, Fn&& fn) {
        if (!publisher) return;
        EventHandle handle = (publisher->*event).Add(std::forward<Fn>(fn));
        undo_.push_back([ref = Ref<T>(publisher), event, handle]() mutable {
            if (T* p = ref.Get()) (p->*event).Remove(handle);
        });
    }
    // Removes every listener added so far.
    void Clear() {
        for (auto& undo : undo_) undo();
        undo_.clear();
    }
    size_t size() const { return undo_.size(); }

private:
    std::vector<std::function<void()>> undo_;
};

}  // namespace ts
