#pragma once
// A marker with no behaviour of its own; other code finds places by it.
#include "platform/Component.h"

namespace ts {

class DropZone : public Component {
    TS_COMPONENT(DropZone)
};

}  // namespace ts
