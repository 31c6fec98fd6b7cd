#pragma once
// The sign that the game stands still: the front end stops stepping the scene while paused and
// tells this component, which shows its panel (what happened and how to go on) until it resumes.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

namespace ts {

class PauseScreen : public Component {
    TS_COMPONENT(PauseScreen)
public:
    // _panel: the pause sign, switched off while the game runs.
    Ref<GameObject> _panel;

    void Fields(FieldSink& f) override;
    void Awake() override;

    void SetPaused(bool paused);
    bool IsPaused() const { return _paused; }

private:
    bool _paused = false;
};

}  // namespace ts
