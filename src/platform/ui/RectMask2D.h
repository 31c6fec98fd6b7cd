#pragma once
// Clips its subtree to its own rect: parts outside neither draw nor take the pointer (the
// viewport of a scroll view).
#include "platform/Component.h"

namespace ts {

class RectMask2D : public Component {
    TS_COMPONENT(RectMask2D)
public:
    // No designer fields: the mask is its RectTransform's rect.
};

}  // namespace ts
