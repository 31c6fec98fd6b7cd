/*
 * Registers the outline component and ties its colour and width to their designer field names.
 */
#include "platform/ui/Outline.h"

#include "platform/Fields.h"

namespace ts {

TS_REGISTER_COMPONENT(Outline)

void Outline::Fields(FieldSink& f) {
    f("_effectColor", effectColor);
    f("_width", width);
}

}  // namespace ts
