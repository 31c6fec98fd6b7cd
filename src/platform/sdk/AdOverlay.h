#pragma once
// The full-screen cover an ad is shown on: a panel saying it is an advertisement, the seconds
// still to run and a close button that appears when they are over. A tap on the panel counts as
// a click on the ad. The same cover shows the mediation debugger's list of units. The network
// drives it; its layout and its words come from the scene.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"

namespace ts {

class Text;

class AdOverlay : public Component {
    TS_COMPONENT(AdOverlay)
public:
    Ref<Text> _title;
    std::vector<Ref<Text>> _lines;
    Ref<Text> _countdown;
    Ref<Button> _closeButton;
    Ref<Button> _adButton;
    std::string _interstitialTitle = "Advertisement";
    std::string _rewardedTitle = "Advertisement";
    std::string _interstitialBody;
    std::string _rewardedBody;
    std::string _debuggerTitle = "Mediation debugger";
    std::string _countdownFormat = "{0} s";
    std::string _closableText;
    // Fields:
    //   _title, _countdown          texts of the panel
    //   _lines                      the panel's body, one label per line
    //   _closeButton                shown once the countdown is over; closes the ad
    //   _adButton                   the ad itself: a tap is a click
    //   _interstitialTitle/_Body, _rewardedTitle/_Body   what the panel says for each kind
    //                               (lines of a body are separated by "\n")
    //   _debuggerTitle              title of the mediation debugger's screen
    //   _countdownFormat            countdown text; {0} is replaced by the whole seconds left
    //   _closableText               countdown text once the ad may be closed

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDestroy() override;

    void Present(bool rewarded, float secondsLeft);
    void PresentDebugger(std::string_view text);
    void Refresh(float secondsLeft);
    void Dismiss();

    bool IsPresented() const { return _presented; }
    bool IsDebugger() const { return _debugger; }
    // The countdown text for a number of seconds left.
    std::string CountdownText(float secondsLeft) const;
    // The same, written into `text` (or the closable text itself when time is up).
    const std::string& CountdownText(float secondsLeft, std::string& text) const;

private:
    // Listens to both buttons, once: an overlay may be presented before it has woken.
    void Subscribe();
    void SetBody(std::string_view text);
    bool _presented = false;
    bool _debugger = false;
    ClickListener _closeClick, _adClick;
    std::string _countdownScratch;  // the countdown as last shown, rewritten each frame in place
};

}  // namespace ts
