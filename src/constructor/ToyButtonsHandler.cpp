#include "constructor/ToyButtonsHandler.h"

#include <cstring>

#include "constructor/ToyPartButton.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace ts {

TS_REGISTER_COMPONENT(ToyButtonsHandler)

namespace {

// The first component registered under `typeName` in the tree, inactive objects included.
Component* FindComponentNamed(GameObject& go, const char* typeName) {
    for (const auto& c : go.components())
        if (std::strcmp(c->TypeName(), typeName) == 0) return c.get();
    for (Transform* child : go.transform().children())
        if (Component* c = FindComponentNamed(child->gameObject(), typeName)) return c;
    return nullptr;
}

}  // namespace

void ToyButtonsHandler::Fields(FieldSink& f) { f("_toyPartButtons", _toyPartButtons); }

void ToyButtonsHandler::Awake() {
    // Looked up by name: the tutorial is its own subsystem and may not be in this build's
    // scene at all.
    _tutorialHandler = nullptr;
    for (GameObject* root : scene().RootObjects())
        if (Component* c = FindComponentNamed(*root, kTutorialTypeName)) {
            _tutorialHandler = c;
            break;
        }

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
    if (!_tutorialHandler) return true;
    // A tutorial is in the scene but cannot be asked yet: hold the offers back rather than
    // show them in the middle of the guided first play.
    return false;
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
