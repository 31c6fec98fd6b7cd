#pragma once
// Fills a progress image from 0 to 1 over a number of real seconds, then empties it. The caller
// starts the routine on one of its own components.
#include "platform/Object.h"
#include "platform/Routine.h"

namespace ts {

class Image;

class FillTimer {
public:
    static Routine Fill(Ref<Image> filledImage, float filledTime);
};

}  // namespace ts
