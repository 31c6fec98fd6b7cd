/*
 * Listens to the highlight refresh of each listed button and answers by showing an advertisement
 * offer on at most one part of the same colour. The list order decides which part is chosen, and
 * nothing is offered until the tutorial allows it.
 */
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

    _listeners.clear();
    _listeners.reserve(_toyPartButtons.size());
    for (const Ref<ToyPartButton>& b : _toyPartButtons) {
        ToyPartButton* button = b.Get();
        if (!button) continue;
        // The button is stored with its handle, so skipped empty entries cannot shift the pairing
        // at removal.
        _listeners.push_back(
            {button, button->HighlightRefreshed.Add([this](ToyPartButton& refreshed) { OnHighlightRefreshed(refreshed); })});
    }
}

void ToyButtonsHandler::OnDestroy() {
    for (Listener& l : _listeners)
        if (ToyPartButton* button = l.button.Get()) button->HighlightRefreshed.Remove(l.handle);
    _listeners.clear();
}

bool ToyButtonsHandler::IsTutorialCustomersStepPassed() const {
    const TutorialHandler* tutorial = _tutorialHandler.Get();
    return !tutorial || tutorial->IsCustomersStepPassed();
}

void ToyButtonsHandler::OnHighlightRefreshed(ToyPartButton& refreshed) {
    if (!IsTutorialCustomersStepPassed()) return;
    for (const Ref<ToyPartButton>& b : _toyPartButtons) {
        ToyPartButton* button = b.Get();
        // If the refreshed colour has an owned part, an affordable one and then two too dear, the
        // third gets the offer and the return below leaves the fourth alone.
        if (!button || !button->_isPaid || button->CanBuyNow() || button->_portableType != refreshed._portableType) continue;
        button->ShowAdsOffer();
        return;
    }
}

}  // namespace ts
