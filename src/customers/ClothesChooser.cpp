/*
 * Picks a customer's outfit by toggling the active state of model objects already listed in its
 * fields; Customer::Init calls Dress, and the pick is not stored.
 */
#include "customers/ClothesChooser.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Random.h"

namespace ts {

TS_REGISTER_COMPONENT(ClothesChooser)

namespace {
void HideAll(const std::vector<Ref<GameObject>>& models) {
    for (const Ref<GameObject>& m : models)
        if (GameObject* o = m.Get()) o->SetActive(false);
}
// An empty list or a missing entry leaves that part of the outfit off.
void WearOne(const std::vector<Ref<GameObject>>& models) {
    if (models.empty()) return;
    // The upper bound is exclusive, so three models give 0, 1 or 2; a null entry can still be
    // drawn.
    const int i = Random::Global().Range(0, static_cast<int>(models.size()));
    if (GameObject* o = models[static_cast<size_t>(i)].Get()) o->SetActive(true);
}
}  // namespace

void ClothesChooser::Fields(FieldSink& f) {
    f("_shirts", _shirts);
    f("_pants", _pants);
    f("_shoes", _shoes);
}

void ClothesChooser::Dress() {
    // All hiding comes before any showing, so a model left active, or listed twice, can't spoil
    // the new pick.
    HideAll(_shirts);
    HideAll(_pants);
    HideAll(_shoes);
    WearOne(_shirts);
    WearOne(_pants);
    WearOne(_shoes);
}

}  // namespace ts
