/*
 * Registers the component; fields and material handling come from Renderer.
 */
#include "platform/media/SkinnedMeshRenderer.h"

namespace ts {

TS_REGISTER_COMPONENT(SkinnedMeshRenderer)

}  // namespace ts
