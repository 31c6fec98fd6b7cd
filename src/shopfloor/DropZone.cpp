#include "shopfloor/DropZone.h"

namespace ts {

TS_REGISTER_COMPONENT(DropZone)

}  // namespace ts
