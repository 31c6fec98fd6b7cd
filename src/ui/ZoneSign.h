#pragma once
// One sign over a floor zone: an icon and a short label that say what the zone does.
#include <string_view>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ts {

class ZoneSign : public Component {
    TS_COMPONENT(ZoneSign)
public:
    Ref<Image> _icon;
    Ref<Text> _label;

    void Fields(FieldSink& f) override;
    void Show(std::string_view label, std::string_view icon);
};

}  // namespace ts
