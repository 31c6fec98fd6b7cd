/*
 * Hands an object back to its owning pool or, when it has none, warns and destroys its game
 * object.
 */
#include "world/PooledObject.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "world/ObjectPool.h"

namespace ts {

TS_REGISTER_COMPONENT(PooledObject)

void PooledObject::ReturnToPool() {
    if (_pool) {
        _pool->Return(this);
        return;
    }
    WarnOnce("noPool", "has no pool to return to; destroying it");
    scene().Destroy(gameObject());
}

}  // namespace ts
