/*
 * Registers the drop shadow component and ties its colour, distance and alpha switch to their
 * designer field names.
 */
#include "platform/ui/Shadow.h"

#include "platform/Fields.h"

namespace ts {

TS_REGISTER_COMPONENT(Shadow)

void Shadow::Fields(FieldSink& f) {
    f("_effectColor", effectColor);
    f("_effectDistance", effectDistance);
    f("_useGraphicAlpha", useGraphicAlpha);
}

}  // namespace ts
