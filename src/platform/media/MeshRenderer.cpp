/*
 * Registers the component; its fields and material handling come from Renderer.
 */
#include "platform/media/MeshRenderer.h"

namespace ts {

TS_REGISTER_COMPONENT(MeshRenderer)

}  // namespace ts
