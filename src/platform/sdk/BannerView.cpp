/*
 * Paints the banner strip and switches its whole game object on or off; without a background image
 * a colour change is silently dropped.
 */
#include "platform/sdk/BannerView.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"

namespace ts {

TS_REGISTER_COMPONENT(BannerView)

void BannerView::Fields(FieldSink& f) { f("_background", _background); }

void BannerView::SetBackground(const Color& color) {
    if (Image* image = _background.Get()) image->SetColor(color);
}

void BannerView::SetShown(bool shown) { gameObject().SetActive(shown); }

}  // namespace ts
