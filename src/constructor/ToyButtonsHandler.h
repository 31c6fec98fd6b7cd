#pragma once
// Picks which unaffordable part carries the advertisement offer: after each highlight refresh
// of a button, the first part of that button's colour that is still for sale and too dear.
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace ts {

class ToyPartButton;
class TutorialHandler;

class ToyButtonsHandler : public Component {
    TS_COMPONENT(ToyButtonsHandler)
public:
    // _toyPartButtons: every part button, in offer order (the ads also subscribe through it).
    std::vector<Ref<ToyPartButton>> _toyPartButtons;

    // Run-time: the tutorial, when the scene has one.
    Ref<TutorialHandler> _tutorialHandler;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDestroy() override;

    // Hook to the tutorial: true once it has passed its customers step. A scene without a
    // tutorial has no step to wait for.
    bool IsTutorialCustomersStepPassed() const;

private:
    void OnHighlightRefreshed(ToyPartButton& button);

    struct Listener {
        Ref<ToyPartButton> button;
        EventHandle handle;
    };
    std::vector<Listener> _listeners;
};

}  // namespace ts
