#pragma once
// One toy part on offer in a constructor strip. It shows the part's cost, buys the part with
// money or (when it carries the advertisement offer) for a rewarded advertisement, glows when
// the player can afford it and, once owned, picks its character for the toy on display.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/InlineFunction.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvents.h"
#include "world/GameTypes.h"

namespace ts {

class Button;
class ConstructorStates;
class GameObject;
class Image;
class Outline;
class Player;
class ScrollRect;
class Text;
class ToyPart;
class ToyTemplate;
class Transform;
class TweenAnimation;

class ToyPartButton : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerExitHandler {
    TS_COMPONENT(ToyPartButton)
public:
    // _partType, _portableType (colour), _partOriginal (character): what the button sells.
    // _icon: the part's picture.
    // _isPaid: true while the part is for sale; false once owned.
    // _cost: price of the part. _priceForSale: price of a toy made with this head.
    // BuyButton: buys the part. _costText: the cost, or the free label for a cost of 0.
    // _adsPanel: the advertisement offer, with a looping animation; _grpCostImage: the money
    //   price group it replaces.
    // _pointerImage: the selection pointer, moved to the tapped button's offset.
    // _ableToBuyAnim, _ableToBuyColor: pulse and colour while the part is affordable.
    // _outline: the button's outline (affordable glow, or white when selected).
    PartType _partType = PartType::Head;
    PortableType _portableType = PortableType::Money;
    PartOriginal _partOriginal = PartOriginal::TestToy;
    Ref<Image> _icon;
    bool _isPaid = true;
    int _cost = 0;
    int _priceForSale = 0;
    Ref<Button> BuyButton;
    Ref<Text> _costText;
    Ref<Transform> _adsPanel;
    Ref<GameObject> _grpCostImage;
    Ref<Image> _pointerImage;
    Ref<TweenAnimation> _ableToBuyAnim;
    Color _ableToBuyColor = Color::Green();
    Ref<Outline> _outline;
    // What the cost label says, and at which size, for a part that costs nothing.
    std::string _freeLabel = kFreeLabel;
    float _freeLabelFontSize = kFreeLabelFontSize;

    // Run-time.
    Color _costTextColor = Color::White();
    std::vector<Ref<ToyPart>> _parts;
    Ref<ConstructorStates> _constructorStates;
    glm::vec2 _pointerOffset{0.0f};
    Ref<ScrollRect> _scrollRect;
    bool _isConstructorOpen = false;
    bool _isAdsOffer = false;
    bool _isPressed = false;
    glm::vec2 _pressPosition{0.0f};

    Event<ToyPartButton&> Bought;
    // (character, part type, colour, cost), right after Bought.
    Event<PartOriginal, PartType, PortableType, int> PartBought;
    Event<ToyPartButton&> PartsShown;
    Event<ToyPartButton&> Clicked;
    Event<ToyPartButton&> HighlightRefreshed;
    // (area, placement, onRewarded): buy pressed while the advertisement offer is shown.
    Event<int, const std::string&, const Callback&> RewardedAdRequested;

    // A release this close to the press chooses the part; a longer slide is a scroll.
    static constexpr float kTapSlop = 35.0f;
    // Leaving the button upward within this sideways drift cancels the press.
    static constexpr float kExitSideways = 70.0f;
    static constexpr float kFreeLabelFontSize = 47.0f;
    static constexpr const char* kFreeLabel = "FREE";
    static constexpr const char* kPlacementPrefix = "Toy part ";

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Still for sale and the player has at least _cost.
    bool CanBuyNow() const;
    // Marks the part owned. Restoring a save passes isLoading and raises nothing.
    void Unlock(bool isLoading);
    void ShowParts(bool activateWithoutAnimation);
    void SetSelected(bool on);
    void ShowAdsOffer();
    void HideAdsOffer();
    void RefreshHighlight();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    // The id saves use for this button: the same in every run, taken from the scene file's
    // id of its object (its absolute value when it is a number).
    int SaveId() const;
    static int SaveIdOf(const GameObject& go);

private:
    void OnBuyClicked();
    void ChoosePart();
    ToyTemplate* Template() const;

    EventHandle _buyClickHandle;
    EventHandle _selectionHandle;
    EventHandle _moneyHandle;
    EventHandle _openedHandle;
    EventHandle _closedHandle;
    Ref<ToyTemplate> _template;
    Ref<Player> _player;
};

}  // namespace ts
