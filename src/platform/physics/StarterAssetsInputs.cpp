/*
 * Registers the StarterAssetsInputs component, whose input setters are defined inline in the
 * header.
 */
#include "platform/physics/StarterAssetsInputs.h"

namespace ts {

TS_REGISTER_COMPONENT(StarterAssetsInputs)

}  // namespace ts
