#pragma once
// Multicast events. Listeners run in the order they were added. Adding or removing a listener
// while the event is being raised is safe: one added during a raise first runs at the next
// raise; one removed during a raise does not run if it had not been reached yet.
#include <cstdint>
#include <functional>
#include <vector>

namespace ts {

struct EventHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const EventHandle&) const = default;
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    EventHandle Add(Listener fn) {
        const EventHandle h{++lastId_};
        (raising_ > 0 ? pending_ : listeners_).push_back({h.id, std::move(fn)});
        return h;
    }
    void operator+=(Listener fn) { Add(std::move(fn)); }

    // Removes one listener; a null or unknown handle does nothing.
    void Remove(EventHandle& h) {
        if (!h) return;
        for (auto* list : {&listeners_, &pending_})
            for (auto& e : *list)
                if (e.id == h.id) {
                    e.id = 0;
                    dirty_ = true;
                }
        h = {};
        Compact();
    }
    void RemoveAll() {
        for (auto& e : listeners_) e.id = 0;
        pending_.clear();
        dirty_ = true;
        Compact();
    }

    void Raise(Args... args) {
        ++raising_;
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i) {
            if (listeners_[i].id == 0) continue;
            // Pending additions go to another vector, so this element does not move mid-call.
            listeners_[i].fn(args...);
        }
        --raising_;
        Compact();
    }
    void operator()(Args... args) { Raise(args...); }

    // Makes room for `extra` listeners beyond the room there is now, for listeners known to come
    // later, in a frame that should not allocate.
    void ReserveMore(size_t extra) { listeners_.reserve(listeners_.capacity() + extra); }

    size_t ListenerCount() const {
        size_t n = 0;
        for (auto* list : {&listeners_, &pending_})
            for (auto& e : *list) n += e.id != 0;
        return n;
    }
    bool HasListeners() const { return ListenerCount() > 0; }

private:
    struct Entry {
        uint32_t id;
        Listener fn;
    };
    void Compact() {
        if (raising_ > 0) return;
        if (dirty_) {
            std::erase_if(listeners_, [](const Entry& e) { return e.id == 0; });
            std::erase_if(pending_, [](const Entry& e) { return e.id == 0; });
            dirty_ = false;
        }
        if (!pending_.empty()) {
            for (auto& e : pending_) listeners_.push_back(std::move(e));
            pending_.clear();
        }
    }
    std::vector<Entry> listeners_;
    std::vector<Entry> pending_;
    uint32_t lastId_ = 0;
    int raising_ = 0;
    bool dirty_ = false;
};

}  // namespace ts
