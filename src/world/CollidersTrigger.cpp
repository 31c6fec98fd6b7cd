/*
 * Filters trigger enter and exit by the other collider's layer and raises Entered or Exited for
 * those that pass.
 */
#include "world/CollidersTrigger.h"

#include <cstdint>

#include "platform/Fields.h"
#include "platform/physics/Collider.h"

namespace ts {

TS_REGISTER_COMPONENT(CollidersTrigger)

void CollidersTrigger::Fields(FieldSink& f) { f("_layerToInteract", _layerToInteract); }

bool CollidersTrigger::Accepts(int layer) const {
    // Layer 33 gives bit 1; layer -1 gives -1 + 32 = 31, so the shift below stays within 0 to 31.
    const int bit = ((layer % 32) + 32) % 32;  // a negative layer still maps into the mask
    // A mask of 5 has bits 0 and 2 set, so it accepts layers 0 and 2 but not 1.
    return (static_cast<uint32_t>(_layerToInteract) >> bit) & 1u;
}

void CollidersTrigger::OnTriggerEnter(Collider& other) {
    if (Accepts(other.gameObject().layer)) Entered.Raise(other);
}

void CollidersTrigger::OnTriggerExit(Collider& other) {
    if (Accepts(other.gameObject().layer)) Exited.Raise(other);
}

}  // namespace ts
