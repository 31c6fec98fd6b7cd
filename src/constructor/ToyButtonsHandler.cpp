#include "constructor/ToyButtonsHandler.h"

#include "constructor/ToyPartButton.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "tutorial/TutorialHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(ToyButtonsHandler)

void ToyButtonsHandler::Fields(FieldSink& f) { f("_toyPartButtons", _toyPartButtons); }

void ToyButtonsHandler::Awake() {
    _tutorialHandler = scene().FindObjectOfType<TutorialHandler>(true);

    listeners_.clear();
    listeners_.reserve(_toyPartButtons.size());
    for (const Ref<ToyPartButton>& b : _toyPartButtons) {
        ToyPartButton* button = b.Get();
        if (!button) continue;
        listeners_.push_back(
            {button, button->HighlightRefreshed.Add([this](ToyPartButton& refreshed) { OnHighlightRefreshed(refreshed); })});
    }
}

void ToyButtonsHandler::OnDestroy() {
    for (Listener& l : listeners_)
        if (ToyPartButton* button = l.button.Get()) button->HighlightRefreshed.Remove(l.handle);
    listeners_.clear();
}

bool ToyButtonsHandler::IsTutorialCustomersStepPassed() const {
    const TutorialHandler* tutorial = _tutorialHandler.Get();
    return !tutorial || tutorial->IsCustomersStepPassed();
}

void ToyButtonsHandler::OnHighlightRefreshed(ToyPartButton& refreshed) {
    if (!IsTutorialCustomersStepPassed()) return;
    for (const Ref<ToyPartButton>& b : _toyPartButtons) {
        ToyPartButton* button = b.Get();
        if (!button || !button->_isPaid || button->CanBuyNow() || button->_portableType != refreshed._portableType) continue;
        button->ShowAdsOffer();
        return;
    }
}

}  // namespace ts
