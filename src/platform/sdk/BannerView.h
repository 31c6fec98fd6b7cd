#pragma once
// Where the network's banner appears: a strip at the bottom of the screen that the HUD leaves
// room for. Hidden until the network shows a banner.
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace ts {

class Image;

class BannerView : public Component {
    TS_COMPONENT(BannerView)
public:
    Ref<Image> _background;
    // Fields:
    //   _background   the strip's image; the network sets its colour

    void Fields(FieldSink& f) override;
    void SetBackground(const Color& color);
    void SetShown(bool shown);
};

}  // namespace ts
