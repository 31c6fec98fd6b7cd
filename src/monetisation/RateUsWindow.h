#pragma once
// Asks for a store rating after chosen purchases, until the player has chosen the top answer
// once; that answer opens the store page and is remembered across restarts.
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Tween.h"
#include "platform/ui/Button.h"

namespace ts {

class BuyZone;
class Image;
class Transform;

class RateUsWindow : public Component {
    TS_COMPONENT(RateUsWindow)
public:
    Ref<Image> _darkBG;
    Ref<Transform> _rateUsPopUp;
    Ref<Button> _exit;
    Ref<Button> _notVery;
    Ref<Button> _excellent;
    std::vector<Ref<BuyZone>> _zonesToShowPopup;
    // Fields:
    //   _darkBG        dims the game behind the prompt
    //   _rateUsPopUp   the panel, scaled in and out
    //   _exit, _notVery   close the prompt; it opens again after the next listed purchase
    //   _excellent     opens the store page and marks the game rated
    //   _zonesToShowPopup   buy zones whose purchase brings the prompt up

    static constexpr const char* kRatedKey = "RateUsDone";
    static constexpr float kAnimationDuration = 0.5f;
    static constexpr float kDimAlpha = 0.5f;

    Event<> Rated;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Show();
    void Close();
    void MarkRated();
    bool IsOpen() const { return _open; }

private:
    void OnExcellent();

    bool _open = false;
    Tween _fade, _scale;
    ClickListener _exitClick, _notVeryClick, _excellentClick;
    std::vector<std::pair<Ref<BuyZone>, EventHandle>> _purchases;
};

}  // namespace ts
