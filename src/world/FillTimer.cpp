/*
 * Drives the image's fill from accumulated unscaled frame time, one step a frame.
 */
#include "world/FillTimer.h"

#include "platform/Scene.h"
#include "platform/ui/Image.h"

namespace ts {

Routine FillTimer::Fill(Ref<Image> filledImage, float filledTime) {
    Image* image = filledImage.Get();
    if (!image) co_return;
    image->SetFillAmount(0.0f);
    float elapsed = 0.0f;
    // The image is looked up again each round because it may be destroyed between frames. With
    // filledTime 2, 0.5 seconds give 0.25; a time of zero skips the loop and so the division.
    while (elapsed < filledTime) {
        image = filledImage.Get();
        if (!image) co_return;
        elapsed += image->time().unscaledDeltaTime;
        image->SetFillAmount(elapsed / filledTime);
        co_await NextFrame();
    }
    if ((image = filledImage.Get())) image->SetFillAmount(0.0f);
}

}  // namespace ts
