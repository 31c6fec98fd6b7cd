/*
 * Publishes itself as Instance on waking and builds the money pool from the template; without one
 * the pool stays null and GetMoney returns null.
 */
#include "world/PoolStorage.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "world/Money.h"
#include "world/ObjectPool.h"

namespace ts {

TS_REGISTER_COMPONENT(PoolStorage)

Ref<PoolStorage> PoolStorage::Instance;

PoolStorage::PoolStorage() = default;
// Defined here, where ObjectPool is a complete type, as unique_ptr needs to delete it.
PoolStorage::~PoolStorage() = default;

void PoolStorage::Fields(FieldSink& f) {
    f("_moneyPrefab", _moneyPrefab);
    f("_moneyStartCount", _moneyStartCount);
    f("_moneySpawnParent", _moneySpawnParent);
}

void PoolStorage::Awake() {
    Instance = this;
    if (!_moneyPrefab) {
        WarnOnce("noPrefab", "no _moneyPrefab; GetMoney gives nothing");
        return;
    }
    _pool = std::make_unique<ObjectPool>(_moneyPrefab.Get(), _moneyStartCount, _moneySpawnParent.Get());
}

void PoolStorage::OnDestroy() {
    // Another storage may have taken Instance since; that one must stay.
    if (Instance.Get() == this) Instance = nullptr;
}

Money* PoolStorage::GetMoney() {
    if (!_pool) return nullptr;
    // The pool only copies the Money template, so what it hands out is a Money.
    return static_cast<Money*>(_pool->Get());
}

}  // namespace ts
