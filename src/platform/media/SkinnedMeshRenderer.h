#pragma once
// A mesh the front end animates from the object's Animator (gift boxes, characters).
#include "platform/media/Renderer.h"

namespace ts {

class SkinnedMeshRenderer : public Renderer {
    TS_COMPONENT(SkinnedMeshRenderer)
};

}  // namespace ts
