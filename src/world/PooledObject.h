#pragma once
// Base of objects that are handed out by an ObjectPool and handed back instead of destroyed.
#include "platform/Component.h"

namespace ts {

class ObjectPool;

class PooledObject : public Component {
    TS_COMPONENT(PooledObject)
public:
    // Back to the pool that made it. An object no pool owns (placed in the scene by hand, or
    // outliving its pool) has nowhere to go and is destroyed instead.
    void ReturnToPool();

    ObjectPool* pool() const { return _pool; }

    // Called by the pool each time it hands this copy out, with the template it copies: a copy
    // that changed while in use starts over as the template is.
    virtual void ResetFromTemplate(const PooledObject& original) { (void)original; }
    // Queued in its pool, waiting to be handed out.
    bool isIdle() const { return _idle; }

private:
    friend class ObjectPool;
    // Set by the pool; cleared by the pool when it goes away, so it never dangles.
    ObjectPool* _pool = nullptr;
    bool _idle = false;
};

}  // namespace ts
