#include "ui/ZoneSign.h"

#include "platform/Fields.h"

namespace ts {

TS_REGISTER_COMPONENT(ZoneSign)

void ZoneSign::Fields(FieldSink& f) {
    f("_icon", _icon);
    f("_label", _label);
}

void ZoneSign::Show(std::string_view label, std::string_view icon) {
    if (Text* text = _label.Get()) text->SetText(label);
    if (Image* image = _icon.Get()) {
        image->SetSprite(icon);
        // A sign without an icon keeps its label alone.
        image->SetEnabled(!icon.empty());
    }
}

}  // namespace ts
