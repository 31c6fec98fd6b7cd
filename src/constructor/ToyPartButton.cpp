#include "constructor/ToyPartButton.h"

#include <cstdlib>
#include <string>

#include "constructor/ConstructorLookup.h"
#include "constructor/ConstructorStates.h"
#include "constructor/ToyPart.h"
#include "constructor/ToyTemplate.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "world/Player.h"
#include "world/Toy.h"

namespace ts {

TS_REGISTER_COMPONENT(ToyPartButton)

void ToyPartButton::Fields(FieldSink& f) {
    f("_partType", _partType);
    f("_portableType", _portableType);
    f("_partOriginal", _partOriginal);
    f("_icon", _icon);
    f("_isPaid", _isPaid);
    f("_cost", _cost);
    f("_priceForSale", _priceForSale);
    f("BuyButton", BuyButton);
    f("_costText", _costText);
    f("_freeLabel", _freeLabel);
    f("_freeLabelFontSize", _freeLabelFontSize);
    f("_adsPanel", _adsPanel);
    f("_grpCostImage", _grpCostImage);
    f("_pointerImage", _pointerImage);
    f("_ableToBuyAnim", _ableToBuyAnim);
    f("_ableToBuyColor", _ableToBuyColor);
    f("_outline", _outline);
}

void ToyPartButton::Awake() {
    _scrollRect = gameObject().GetComponentInParent<ScrollRect>();
    // Every part of this character, whatever its type: choosing a head shows the whole toy.
    // Parts inside built or produced toys belong to those toys, not to the preview.
    // Every button wakes in the same frame at the first opening: they share one walk of the scene.
    ConstructorLookup& lookup = scene().System<ConstructorLookup>();
    _parts.clear();
    for (const Ref<ToyPart>& p : lookup.PreviewParts(_partOriginal)) {
        ToyPart* part = p.Get();
        if (!part) continue;
        part->_price = _cost;
        // Buttons wake as the shop loads; their parts often wake much later, when first shown.
        part->ReserveRecords();
        _parts.emplace_back(part);
    }
    _constructorStates = lookup.States();
    if (Button* buy = BuyButton.Get()) _buyClickHandle = buy->onClick.Add([this] { OnBuyClicked(); });
    if (Text* cost = _costText.Get()) _costTextColor = cost->color;
}

void ToyPartButton::Start() {
    if (_isPaid) {
        if (Text* cost = _costText.Get()) {
            if (_cost == 0) {
                cost->SetText(_freeLabel);
                cost->SetFontSize(_freeLabelFontSize);
            } else {
                cost->SetText(std::to_string(_cost));
            }
        }
        if (Button* buy = BuyButton.Get()) buy->gameObject().SetActive(true);
    }
    switch (_partType) {
        case PartType::Head: _pointerOffset = {0.0f, -200.0f}; break;
        case PartType::Body: _pointerOffset = {0.0f, -50.0f}; break;
        case PartType::Legs: _pointerOffset = {0.0f, 100.0f}; break;
    }

    ConstructorStates* states = _constructorStates.Get();
    if (!states) {
        WarnOnce("noConstructor", "the scene has no ConstructorStates; the part cannot be bought");
        return;
    }
    _template = states->ToyTemplate.Get();
    _player = states->player();
    if (ToyTemplate* t = _template.Get())
        _selectionHandle = t->SelectionChanged.Add([this] {
            if (_isConstructorOpen) RefreshHighlight();
        });
    if (Player* p = _player.Get())
        _moneyHandle = p->MoneyChanged.Add([this](int) {
            if (_isConstructorOpen) RefreshHighlight();
        });
    _openedHandle = states->Opened.Add([this] {
        _isConstructorOpen = true;
        RefreshHighlight();
    });
    _closedHandle = states->Closed.Add([this] { _isConstructorOpen = false; });
    // A button first switched on by the opening itself starts after Opened was raised.
    if (states->_isOpen) {
        _isConstructorOpen = true;
        RefreshHighlight();
    }
}

void ToyPartButton::OnDestroy() {
    if (Button* buy = BuyButton.Get()) buy->onClick.Remove(_buyClickHandle);
    if (ToyTemplate* t = _template.Get()) t->SelectionChanged.Remove(_selectionHandle);
    if (Player* p = _player.Get()) p->MoneyChanged.Remove(_moneyHandle);
    if (ConstructorStates* states = _constructorStates.Get()) {
        states->Opened.Remove(_openedHandle);
        states->Closed.Remove(_closedHandle);
    }
}

bool ToyPartButton::CanBuyNow() const {
    const ConstructorStates* states = _constructorStates.Get();
    return _isPaid && states && states->PlayerMoney() >= _cost;
}

void ToyPartButton::OnBuyClicked() {
    ConstructorStates* states = _constructorStates.Get();
    if (!states) return;
    if (!_isAdsOffer) {
        states->BuyPart(*this, _cost);
        return;
    }
    if (!RewardedAdRequested.HasListeners()) return;
    // The reward may come long after, or never; it buys only if the button is still there.
    const Ref<ToyPartButton> self(this);
    const Callback onRewarded = [self] {
        ToyPartButton* button = self.Get();
        if (!button) return;
        if (ConstructorStates* s = button->_constructorStates.Get()) s->BuyPart(*button, 0);
    };
    RewardedAdRequested.Raise(-1, kPlacementPrefix + EnumName(_partOriginal), onRewarded);
}

void ToyPartButton::Unlock(bool isLoading) {
    // Owned already: a late reward or a second tap must not report a second purchase.
    if (!_isPaid && !isLoading) return;
    _isPaid = false;
    if (isLoading) {
        if (Button* buy = BuyButton.Get()) buy->gameObject().SetActive(false);
    } else {
        Bought.Raise(*this);
        PartBought.Raise(_partOriginal, _partType, _portableType, _cost);
        if (Button* buy = BuyButton.Get()) buy->gameObject().SetActive(false);
        if (ToyTemplate* t = Template()) t->StoreChoice(*this);
    }
    // An offer only stands on a part for sale; a refresh passes it on to the next one.
    if (_isAdsOffer) HideAdsOffer();
    if (!isLoading && _isConstructorOpen) RefreshHighlight();
    if (Outline* outline = _outline.Get()) outline->SetEnabled(false);
}

void ToyPartButton::ShowParts(bool activateWithoutAnimation) {
    for (const Ref<ToyPart>& p : _parts)
        if (ToyPart* part = p.Get()) part->Show(activateWithoutAnimation);
    if (ConstructorStates* states = _constructorStates.Get()) states->OnPartsShown(*this, _cost);
    PartsShown.Raise(*this);
}

void ToyPartButton::SetSelected(bool on) {
    Outline* outline = _outline.Get();
    if (!outline) return;
    if (on) {
        outline->SetEnabled(true);
        outline->SetEffectColor(Color::White());
    } else if (!CanBuyNow()) {
        outline->SetEnabled(false);
    }
}

void ToyPartButton::ShowAdsOffer() {
    if (GameObject* money = _grpCostImage.Get()) money->SetActive(false);
    if (Transform* panel = _adsPanel.Get()) {
        panel->gameObject().SetActive(true);
        if (TweenAnimation* anim = panel->gameObject().GetComponent<TweenAnimation>()) anim->DOPlay();
    }
    _isAdsOffer = true;
}

void ToyPartButton::HideAdsOffer() {
    if (GameObject* money = _grpCostImage.Get()) money->SetActive(true);
    if (Transform* panel = _adsPanel.Get()) {
        if (TweenAnimation* anim = panel->gameObject().GetComponent<TweenAnimation>()) anim->DOPause();
        panel->gameObject().SetActive(false);
    }
    _isAdsOffer = false;
}

void ToyPartButton::RefreshHighlight() {
    HideAdsOffer();
    HighlightRefreshed.Raise(*this);
    TweenAnimation* anim = _ableToBuyAnim.Get();
    Text* cost = _costText.Get();
    Outline* outline = _outline.Get();
    if (CanBuyNow()) {
        if (anim) anim->DOPlay();
        if (cost) cost->SetColor(_ableToBuyColor);
        if (outline) {
            outline->SetEnabled(true);
            outline->SetEffectColor(_ableToBuyColor);
        }
    } else {
        if (anim) {
            anim->DOPause();
            anim->transform().SetLocalScale(glm::vec3(1.0f));
        }
        if (cost) cost->SetColor(_costTextColor);
        // A white selection outline stays.
        if (outline && outline->effectColor == _ableToBuyColor) outline->SetEnabled(false);
    }
}

void ToyPartButton::OnPointerDown(PointerEventData& e) {
    _isPressed = true;
    _pressPosition = e.position;
}

void ToyPartButton::OnPointerUp(PointerEventData& e) {
    // A scroll that took the press over lets go of the button while dragging: not a tap.
    const bool tap = _isPressed && !e.dragging && glm::length(e.position - _pressPosition) < kTapSlop;
    _isPressed = false;
    if (!tap) return;
    if (Image* pointer = _pointerImage.Get()) {
        if (RectTransform* rt = pointer->GetComponent<RectTransform>()) {
            rt->SetAnchoredPosition(_pointerOffset);
        } else {
            Transform& t = pointer->transform();
            t.SetLocalPosition({_pointerOffset.x, _pointerOffset.y, t.localPosition().z});
        }
    }
    ChoosePart();
    Clicked.Raise(*this);
}

void ToyPartButton::OnPointerExit(PointerEventData& e) {
    if (!_isPressed) return;
    const glm::vec2 delta = e.position - _pressPosition;
    if (delta.y > 0.0f && std::abs(delta.x) < kExitSideways) _isPressed = false;
}

void ToyPartButton::ChoosePart() {
    if (_isPaid) return;
    for (const Ref<ToyPart>& p : _parts)
        if (ToyPart* part = p.Get()) part->Show(false);
    if (ToyTemplate* t = Template()) t->OnPartSnapped(transform(), false, false);
}

ToyTemplate* ToyPartButton::Template() const {
    if (ToyTemplate* t = _template.Get()) return t;
    const ConstructorStates* states = _constructorStates.Get();
    return states ? states->ToyTemplate.Get() : nullptr;
}

int ToyPartButton::SaveId() const { return SaveIdOf(gameObject()); }

int ToyPartButton::SaveIdOf(const GameObject& go) {
    const std::string& id = go.stableId;
    if (id.empty()) {
        Log::WarnOnce("ToyPartButton.noStableId:" + go.Path(), "ToyPartButton on " + go.Path() +
                                                      ": the object has no id in the scene file; its purchase cannot be "
                                                      "saved under a lasting id");
        return 0;
    }
    // A numeric id is used as its absolute value; any other text gets a fixed hash of it.
    char* end = nullptr;
    const long long n = std::strtoll(id.c_str(), &end, 10);
    if (end && *end == '\0' && end != id.c_str()) {
        const long long a = n < 0 ? -n : n;
        return a > 0x7fffffffLL ? static_cast<int>(a % 0x7fffffffLL) : static_cast<int>(a);
    }
    uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : id) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h & 0x7fffffffu);
}

}  // namespace ts
