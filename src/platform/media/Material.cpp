/*
 * Hands a material's colour, texture and texture offset to a FieldSink by name.
 */
#include "platform/media/Material.h"

#include "platform/Fields.h"

namespace ts {

TS_REGISTER_COMPONENT(Material)

void MaterialData::Fields(FieldSink& f) {
    f("color", color);
    f("mainTexture", mainTexture);
    f("mainTextureOffset", mainTextureOffset);
}

}  // namespace ts
