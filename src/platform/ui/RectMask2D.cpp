#include "platform/ui/RectMask2D.h"

namespace ts {

TS_REGISTER_COMPONENT(RectMask2D)

}  // namespace ts
