#pragma once
// The constructor's preview. Three holders contain every part model; the template shows the
// parts of the chosen character, writes the price of the toy (with a floating difference and a
// pulse when it changes), remembers the chosen button per colour and part type, and builds the
// inactive toy that a conveyor copies for its production.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "world/GameTypes.h"

namespace ts {

class GameObject;
class SnapScrolling;
class Text;
class Toy;
class ToyPart;
class ToyPartButton;
class Transform;

class ToyTemplate : public Component {
    TS_COMPONENT(ToyTemplate)
public:
    // _priceText: the toy's price. _priceDifferencePrefab: floating "+n" / "-n" label, copied
    //   under _priceText at each change, coloured _positiveDiff for a rise, _negativeDiff for a
    //   fall. _costHolder pulses on a rise, when the price turns _changedCostColor.
    // _headScrolling, _bodiesScrolling, _legsScrolling: the three part strips.
    // _emptyToyPrefab: root of a built toy; the three holders are copied under it.
    // _heads, _bodies, _legs: every part, by type. HeadButtons, BodyButtons, LegButtons: every
    //   part button, by type.
    Ref<Text> _priceText;
    Ref<Text> _priceDifferencePrefab;
    Color _positiveDiff = Color::Green();
    Color _negativeDiff = Color::Red();
    Ref<Transform> _costHolder;
    Color _changedCostColor = Color::White();
    // The price's colour when it has not just risen (on opening and after a fall).
    Color _priceColor = Color::White();
    Ref<SnapScrolling> _headScrolling;
    Ref<SnapScrolling> _bodiesScrolling;
    Ref<SnapScrolling> _legsScrolling;
    Ref<GameObject> _emptyToyPrefab;
    Ref<GameObject> _headsHolder;
    Ref<GameObject> _bodiesHolder;
    Ref<GameObject> _legsHolder;
    std::vector<Ref<ToyPart>> _heads;
    std::vector<Ref<ToyPart>> _bodies;
    std::vector<Ref<ToyPart>> _legs;
    std::vector<Ref<ToyPartButton>> HeadButtons;
    std::vector<Ref<ToyPartButton>> BodyButtons;
    std::vector<Ref<ToyPartButton>> LegButtons;

    // Run-time. _currentType: colour being edited; Money means none. _shownPrice is what
    // _priceText says, _pendingPrice the price of the design on display.
    PortableType _currentType = PortableType::Money;
    glm::vec3 _costHolderScale{1.0f};
    int _shownPrice = 0;
    int _pendingPrice = 0;

    // After every selection.
    Event<> SelectionChanged;
    // A button became its colour's choice for its part type.
    Event<ToyPartButton&> ChoiceStored;

    static constexpr float kPulseScale = 1.1f;
    static constexpr float kPulseDuration = 0.3f;
    static constexpr glm::vec3 kDifferenceDrift{-40.0f, -85.0f, 0.0f};
    static constexpr float kDifferenceDuration = 0.8f;
    static constexpr float kRestoreDelay = 0.1f;
    static constexpr float kDefaultToyDelay = 0.2f;
    static constexpr float kBuiltToyScale = 0.7f;
    static constexpr int kBuiltToyLayer = 1;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDestroy() override;

    // Handler of the strips' Snapped event and of a tap on an owned part button.
    void OnPartSnapped(Transform& button, bool activateWithoutAnimation, bool withoutPopup);
    // Prepares the screen for _currentType: its buttons only, no parts, price 0, then (after a
    // short real-time delay) its stored head or its last owned head.
    void ResetForConveyor();
    // Shows the TestToy placeholder after a short real-time delay. The caller owns the routine.
    Routine ShowDefaultToy();
    void StoreChoice(ToyPartButton& button);
    // An inactive toy of _currentType at the shown price, carrying the design on display and
    // none of the hidden parts.
    // nullptr (logged) when the toy template or a holder is missing.
    Toy* BuildToy();

    void UpdatePrice(bool withoutPopup);
    void ShowOnlyColour(PortableType type);
    void RestoreSelection(bool forceSet);
    void HideAllParts();

    // The stored button transform for a colour and part type, or nullptr.
    Transform* StoredChoice(PortableType colour, PartType part) const;
    // The head a colour's screen opens on: its stored choice, else its last owned head button;
    // nullptr when the colour has neither.
    Transform* HeadToRestore(PortableType colour) const;

private:
    Routine RestoreSelectionRoutine(bool forceSet);
    static size_t ChoiceIndex(PortableType colour, PartType part);
    void ShowPriceDifference(const char* sign, int difference, const Color& color);

    static constexpr size_t kColours = 8;  // PortableType members
    static constexpr size_t kPartTypes = 3;
    // One slot per (colour, part type): a dictionary without allocation.
    std::array<Ref<Transform>, kColours * kPartTypes> _storedChoices{};

    struct StripListener {
        Ref<SnapScrolling> strip;
        EventHandle handle;
    };
    std::array<StripListener, 3> _stripListeners{};
    RoutineHandle _restoreRoutine;
};

}  // namespace ts
