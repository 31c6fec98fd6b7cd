#pragma once
// A static mesh: shop furniture, belts, toy parts, floor tiles.
#include "platform/media/Renderer.h"

namespace ts {

class MeshRenderer : public Renderer {
    TS_COMPONENT(MeshRenderer)
};

}  // namespace ts
