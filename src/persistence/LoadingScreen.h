#pragma once
// The cover that hides the shop while the saved game is rebuilt: its bar advances one step per
// restored toy kind and the cover fades out after the last one.
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Tween.h"

namespace ts {

class CanvasGroup;
class SaveLoadSystem;
class Slider;

class LoadingScreen : public Component {
    TS_COMPONENT(LoadingScreen)
public:
    // _canvasGroup: the cover's group, faded out at the end. _loadingSlider: the bar, 0 to 1.
    // _saveLoadSystem: whose ConveyorRestored moves the bar (the scene's one when not set).
    Ref<CanvasGroup> _canvasGroup;
    Ref<Slider> _loadingSlider;
    Ref<SaveLoadSystem> _saveLoadSystem;

    static constexpr float kStep = 0.2f;
    static constexpr float kStepSeconds = 0.3f;
    static constexpr float kDoneAt = 0.99f;
    static constexpr float kFadeSeconds = 0.5f;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDestroy() override;

    bool IsFading() const { return _fading; }

private:
    void OnConveyorRestored();

    Ref<SaveLoadSystem> _listened;
    EventHandle _restoredHandle;
    Tween _barTween;
    bool _fading = false;
};

}  // namespace ts
