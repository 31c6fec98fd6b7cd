#pragma once
// The scene's one money pool, reachable from anywhere through Instance.
#include <memory>

#include "platform/Component.h"
#include "platform/Object.h"

namespace ts {

class Money;
class ObjectPool;
class Transform;

class PoolStorage : public Component {
    TS_COMPONENT(PoolStorage)
public:
    // The live one; reads null once it is destroyed.
    static Ref<PoolStorage> Instance;

    // _moneyPrefab: the template stack (a pooled Money) the pool copies.
    // _moneyStartCount: stacks made up front.
    // _moneySpawnParent: where new stacks are parented.
    Ref<Money> _moneyPrefab;
    int _moneyStartCount = 0;
    Ref<Transform> _moneySpawnParent;

    PoolStorage();
    ~PoolStorage() override;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDestroy() override;

    // An active stack from the pool; null when there is no template to copy.
    Money* GetMoney();
    ObjectPool* pool() const { return _pool.get(); }

private:
    std::unique_ptr<ObjectPool> _pool;
};

}  // namespace ts
