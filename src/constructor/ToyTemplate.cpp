#include "constructor/ToyTemplate.h"

#include <string>

#include "constructor/SnapScrolling.h"
#include "constructor/ToyPart.h"
#include "constructor/ToyPartButton.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/ui/Text.h"
#include "world/Toy.h"

namespace ts {

TS_REGISTER_COMPONENT(ToyTemplate)

namespace {

void SetLayerRecursively(GameObject& go, int layer) {
    go.layer = layer;
    for (Transform* child : go.transform().children()) SetLayerRecursively(child->gameObject(), layer);
}

template <class Fn>
void ForEachPart(const std::vector<Ref<ToyPart>>& parts, Fn&& fn) {
    for (const Ref<ToyPart>& p : parts)
        if (ToyPart* part = p.Get()) fn(*part);
}

// The holders hold every character's parts, switched off but for the design on display. A built
// toy copies only the parts that show (the hidden ones are left out of the copy, not copied and
// then destroyed), so building one and each toy a conveyor copies from it are a handful of
// objects rather than the whole preview.
bool IsHiddenPart(const GameObject& go) { return !go.activeSelf() && go.GetComponent<ToyPart>() != nullptr; }

template <class Fn>
void ForEachButton(const std::vector<Ref<ToyPartButton>>& buttons, Fn&& fn) {
    for (const Ref<ToyPartButton>& b : buttons)
        if (ToyPartButton* button = b.Get()) fn(*button);
}

}  // namespace

void ToyTemplate::Fields(FieldSink& f) {
    f("_priceText", _priceText);
    f("_priceColor", _priceColor);
    f("_priceDifferencePrefab", _priceDifferencePrefab);
    f("_positiveDiff", _positiveDiff);
    f("_negativeDiff", _negativeDiff);
    f("_costHolder", _costHolder);
    f("_changedCostColor", _changedCostColor);
    f("_headScrolling", _headScrolling);
    f("_bodiesScrolling", _bodiesScrolling);
    f("_legsScrolling", _legsScrolling);
    f("_emptyToyPrefab", _emptyToyPrefab);
    f("_headsHolder", _headsHolder);
    f("_bodiesHolder", _bodiesHolder);
    f("_legsHolder", _legsHolder);
    f("_heads", _heads);
    f("_bodies", _bodies);
    f("_legs", _legs);
    f("HeadButtons", HeadButtons);
    f("BodyButtons", BodyButtons);
    f("LegButtons", LegButtons);
}

void ToyTemplate::Awake() {
    const Ref<SnapScrolling> strips[] = {_headScrolling, _bodiesScrolling, _legsScrolling};
    for (size_t i = 0; i < _stripListeners.size(); ++i) {
        SnapScrolling* strip = strips[i].Get();
        if (!strip) continue;
        _stripListeners[i].strip = strip;
        _stripListeners[i].handle =
            strip->Snapped.Add([this](Transform& item, bool instant, bool noPopup) { OnPartSnapped(item, instant, noPopup); });
    }
    if (Transform* holder = _costHolder.Get()) _costHolderScale = holder->localScale();
}

void ToyTemplate::OnDestroy() {
    for (StripListener& l : _stripListeners)
        if (SnapScrolling* strip = l.strip.Get()) strip->Snapped.Remove(l.handle);
}

void ToyTemplate::OnPartSnapped(Transform& buttonTransform, bool activateWithoutAnimation, bool withoutPopup) {
    ToyPartButton* button = buttonTransform.gameObject().GetComponent<ToyPartButton>();
    if (!button) {
        WarnOnce("snappedNoButton", "snapped to " + buttonTransform.gameObject().Path() + ", which has no ToyPartButton; ignored");
        return;
    }
    HideAllParts();
    // Only the head prices a toy; bodies and legs keep the price.
    if (button->_partType == PartType::Head) _pendingPrice = button->_priceForSale;
    if (!button->_isPaid) StoreChoice(*button);
    button->ShowParts(activateWithoutAnimation);
    UpdatePrice(withoutPopup);
    SelectionChanged.Raise();
}

void ToyTemplate::StoreChoice(ToyPartButton& button) {
    const size_t i = ChoiceIndex(button._portableType, button._partType);
    if (i >= _storedChoices.size()) {
        WarnOnce("badChoice:" + button.gameObject().Path(), "button " + button.gameObject().Path() + " has an unknown colour or part type; choice not stored");
        return;
    }
    _storedChoices[i] = &button.transform();
    ChoiceStored.Raise(button);
}

Transform* ToyTemplate::HeadToRestore(PortableType colour) const {
    if (Transform* stored = StoredChoice(colour, PartType::Head)) return stored;
    Transform* owned = nullptr;
    for (const Ref<ToyPartButton>& b : HeadButtons)
        if (ToyPartButton* button = b.Get(); button && button->_portableType == colour && !button->_isPaid)
            owned = &button->transform();
    return owned;
}

Transform* ToyTemplate::StoredChoice(PortableType colour, PartType part) const {
    const size_t i = ChoiceIndex(colour, part);
    return i < _storedChoices.size() ? _storedChoices[i].Get() : nullptr;
}

size_t ToyTemplate::ChoiceIndex(PortableType colour, PartType part) {
    const auto c = static_cast<size_t>(colour);
    const auto p = static_cast<size_t>(part);
    if (c >= kColours || p >= kPartTypes) return kColours * kPartTypes;
    return c * kPartTypes + p;
}

void ToyTemplate::UpdatePrice(bool withoutPopup) {
    const int old = _shownPrice;
    _shownPrice = _pendingPrice;
    Text* priceText = _priceText.Get();
    if (priceText) priceText->SetText(std::to_string(_shownPrice));
    if (_shownPrice > old) {
        if (priceText) priceText->SetColor(_changedCostColor);
        if (Transform* holder = _costHolder.Get()) {
            TweenEngine& tweens = scene().tweens();
            tweens.Kill(*holder);
            holder->SetLocalScale(_costHolderScale);
            tweens.Scale(*holder, _costHolderScale * kPulseScale, kPulseDuration).SetLoops(2, LoopType::Yoyo);
        }
        if (!withoutPopup) ShowPriceDifference("+", _shownPrice - old, _positiveDiff);
    } else if (_shownPrice < old) {
        if (priceText) priceText->SetColor(_priceColor);
        if (!withoutPopup) ShowPriceDifference("-", old - _shownPrice, _negativeDiff);
    }
}

void ToyTemplate::ShowPriceDifference(const char* sign, int difference, const Color& color) {
    Text* prefab = _priceDifferencePrefab.Get();
    Text* priceText = _priceText.Get();
    if (!prefab || !priceText) {
        WarnOnce("noDifferenceLabel", "_priceDifferencePrefab or _priceText is not set; no price difference shown");
        return;
    }
    Text* label = scene().Instantiate(*prefab, &priceText->transform());
    if (!label) return;
    label->gameObject().SetActive(true);
    label->SetText(std::string(sign) + std::to_string(difference));
    label->SetColor(color);
    Transform& t = label->transform();
    Ref<GameObject> copy(&label->gameObject());
    Scene& s = scene();
    s.tweens().LocalMove(t, t.localPosition() + kDifferenceDrift, kDifferenceDuration).OnComplete([copy, &s] {
        if (GameObject* go = copy.Get()) s.Destroy(*go);
    });
}

void ToyTemplate::ShowOnlyColour(PortableType type) {
    for (const auto* list : {&HeadButtons, &BodyButtons, &LegButtons}) {
        ForEachButton(*list, [](ToyPartButton& b) { b.gameObject().SetActive(true); });
        ForEachButton(*list, [type](ToyPartButton& b) {
            if (b._portableType != type) b.gameObject().SetActive(false);
        });
    }
}

void ToyTemplate::HideAllParts() {
    for (const auto* list : {&_heads, &_bodies, &_legs}) ForEachPart(*list, [](ToyPart& p) { p.Hide(); });
}

void ToyTemplate::ResetForConveyor() {
    _pendingPrice = 0;
    ShowOnlyColour(_currentType);
    HideAllParts();
    RestoreSelection(true);
    UpdatePrice(true);
    if (Text* priceText = _priceText.Get()) priceText->SetColor(_priceColor);
}

void ToyTemplate::RestoreSelection(bool forceSet) {
    if (_currentType == PortableType::Money) return;
    // A second opening within the delay restores only its own colour.
    StopRoutine(_restoreRoutine);
    _restoreRoutine = StartRoutine(RestoreSelectionRoutine(forceSet));
}

Routine ToyTemplate::RestoreSelectionRoutine(bool forceSet) {
    co_await WaitForSecondsRealtime(kRestoreDelay);
    Transform* choice = HeadToRestore(_currentType);
    if (!choice) {
        UpdatePrice(true);
        co_return;
    }
    SnapScrolling* strip = _headScrolling.Get();
    if (!strip) {
        WarnOnce("noHeadStrip", "_headScrolling is not set; the stored head is shown without its strip");
        OnPartSnapped(*choice, true, true);
        co_return;
    }
    strip->SnapTo(*choice, forceSet);
}

Routine ToyTemplate::ShowDefaultToy() {
    // The popup owns this routine and may outlive the template.
    const Ref<ToyTemplate> self(this);
    co_await WaitForSecondsRealtime(kDefaultToyDelay);
    if (!self) co_return;
    HideAllParts();
    for (const auto* list : {&_heads, &_bodies, &_legs}) {
        ToyPart* placeholder = nullptr;
        for (const Ref<ToyPart>& p : *list)
            if (ToyPart* part = p.Get(); part && part->_partOriginal == PartOriginal::TestToy) {
                placeholder = part;
                break;
            }
        if (placeholder) {
            placeholder->Show(false);
        } else {
            WarnOnce("noTestToy", "a part list has no TestToy part; that part of the placeholder stays hidden");
        }
    }
}

Toy* ToyTemplate::BuildToy() {
    GameObject* prefab = _emptyToyPrefab.Get();
    GameObject* holders[] = {_headsHolder.Get(), _bodiesHolder.Get(), _legsHolder.Get()};
    if (!prefab || !holders[0] || !holders[1] || !holders[2]) {
        WarnOnce("BuildToy.missing", "_emptyToyPrefab or a parts holder is not set; no toy built");
        return nullptr;
    }
    // Parts still growing in would be copied half-size and stay so on every produced toy.
    TweenEngine& tweens = scene().tweens();
    for (const auto* list : {&_heads, &_bodies, &_legs}) ForEachPart(*list, [&](ToyPart& p) { tweens.Complete(p.transform()); });

    Scene& s = scene();
    GameObject& root = s.Instantiate(*prefab, nullptr);
    root.SetActive(true);
    GameObject* copies[3];
    for (int i = 0; i < 3; ++i) {
        copies[i] = &s.Instantiate(*holders[i], &root.transform(), IsHiddenPart);
    }

    Toy* toy = root.GetComponent<Toy>();
    if (!toy) toy = root.AddComponent<Toy>();
    toy->Init(_currentType, _shownPrice, copies[0], copies[1], copies[2]);

    SetLayerRecursively(root, kBuiltToyLayer);
    root.transform().SetLocalScale(glm::vec3(kBuiltToyScale));
    root.SetActive(false);
    return toy;
}

}  // namespace ts
