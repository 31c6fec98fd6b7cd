/*
 * Binds the tint and the ray cast flag to their scene names.
 */
#include "platform/ui/Graphic.h"

#include "platform/Fields.h"

namespace ts {

void Graphic::Fields(FieldSink& f) {
    f("_color", color);
    f("_raycastTarget", raycastTarget);
}

}  // namespace ts
