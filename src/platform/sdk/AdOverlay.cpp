/*
 * Draws one panel in two modes, an ad with a countdown or the debugger's list, on the same labels
 * and close button. AdNetwork pushes content in through Present, PresentDebugger and Refresh, and
 * taps go back to it. The overlay does not hide itself on a tap; it waits for the network to call
 * Dismiss.
 */
#include "platform/sdk/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Numbers.h"
#include "platform/Scene.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace ts {

TS_REGISTER_COMPONENT(AdOverlay)

void AdOverlay::Fields(FieldSink& f) {
    f("_title", _title);
    f("_lines", _lines);
    f("_countdown", _countdown);
    f("_closeButton", _closeButton);
    f("_adButton", _adButton);
    f("_interstitialTitle", _interstitialTitle);
    f("_rewardedTitle", _rewardedTitle);
    f("_interstitialBody", _interstitialBody);
    f("_rewardedBody", _rewardedBody);
    f("_debuggerTitle", _debuggerTitle);
    f("_countdownFormat", _countdownFormat);
    f("_closableText", _closableText);
}

void AdOverlay::Awake() { Subscribe(); }

void AdOverlay::Subscribe() {
    _closeClick.Listen(_closeButton.Get(), [this] {
        AdNetwork& network = scene().System<AdNetwork>();
        // The mode is read at the time of the tap, so one listener serves both uses of the button.
        if (_debugger) {
            network.CloseMediationDebugger();
        } else {
            network.CloseAd();
        }
    });
    _adClick.Listen(_adButton.Get(), [this] {
        if (!_debugger) scene().System<AdNetwork>().ClickAd();
    });
}

// Both listeners capture this and must not outlive the component.
void AdOverlay::OnDestroy() {
    _closeClick.Stop();
    _adClick.Stop();
}

std::string AdOverlay::CountdownText(float secondsLeft) const {
    std::string text;
    // The copy is needed because the other overload may return a reference to the local text.
    return std::string(CountdownText(secondsLeft, text));
}

const std::string& AdOverlay::CountdownText(float secondsLeft, std::string& text) const {
    // Written as a negation so that NaN also counts as time up.
    if (!(secondsLeft > 0.0f)) return _closableText;
    // Rounding up keeps zero from showing while the ad is still locked: 4.2 gives "5 s" and 0.1
    // gives "1 s" with the default format.
    const IntText digits(ClampedInt(std::ceil(secondsLeft)));
    const std::string_view seconds = digits;
    // Written into `text`, whose room is kept from one frame to the next.
    text.assign(_countdownFormat);
    const size_t at = text.find("{0}");
    if (at == std::string::npos) {
        // A format without the placeholder gets the number at its end: "Wait" becomes "Wait 5".
        text.append(" ").append(seconds);
    } else {
        text.replace(at, 3, seconds);
    }
    return text;
}

// The two flags must be set before Refresh, which does nothing unless an ad is presented.
void AdOverlay::Present(bool rewarded, float secondsLeft) {
    _presented = true;
    _debugger = false;
    gameObject().SetActive(true);
    Subscribe();
    if (Text* t = _title.Get()) t->SetText(rewarded ? _rewardedTitle : _interstitialTitle);
    SetBody(rewarded ? _rewardedBody : _interstitialBody);
    Refresh(secondsLeft);
}

void AdOverlay::PresentDebugger(std::string_view text) {
    _presented = true;
    _debugger = true;
    gameObject().SetActive(true);
    Subscribe();
    if (Text* t = _title.Get()) t->SetText(_debuggerTitle);
    SetBody(text);
    if (Text* t = _countdown.Get()) t->SetText("");
    // The debugger has no countdown to wait for, so it can be closed at once, even if an earlier
    // ad left the button hidden.
    if (Button* close = _closeButton.Get()) close->gameObject().SetActive(true);
}

void AdOverlay::SetBody(std::string_view text) {
    // Labels are single lines: the text is spread over them, and what does not fit is dropped.
    size_t start = 0;
    for (const Ref<Text>& ref : _lines) {
        Text* line = ref.Get();
        if (!line) continue;
        // The last piece leaves start one past the size. For "a\nb", of size 3, start goes 0, 2,
        // 4, and the remaining labels are blanked so that no line of a longer, earlier body stays
        // visible.
        if (start > text.size()) {
            line->SetText("");
            continue;
        }
        const size_t end = std::min(text.find('\n', start), text.size());
        line->SetText(text.substr(start, end - start));
        start = end + 1;
    }
}

void AdOverlay::Refresh(float secondsLeft) {
    if (!_presented || _debugger) return;
    if (Text* t = _countdown.Get()) t->SetText(CountdownText(secondsLeft, _countdownScratch));
    // Uses the same test as CountdownText, so the button appears together with the closable text.
    if (Button* close = _closeButton.Get()) close->gameObject().SetActive(!(secondsLeft > 0.0f));
}

void AdOverlay::Dismiss() {
    _presented = false;
    _debugger = false;
    gameObject().SetActive(false);
}

}  // namespace ts
