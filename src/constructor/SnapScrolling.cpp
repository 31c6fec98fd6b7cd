/*
 * Moves a strip of part buttons so that a chosen one is in view, and keeps the selection mark on
 * one button. Awake collects the buttons, and Start listens to each for its parts being shown,
 * which moves the mark without scrolling. SnapTo goes the other way: it places the content, tells
 * its listeners, then marks the button itself. The offset is computed from the buttons active at
 * that moment, so the right row must be switched on before snapping.
 */
#include "constructor/SnapScrolling.h"

#include <algorithm>

#include "constructor/ToyPartButton.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace ts {

TS_REGISTER_COMPONENT(SnapScrolling)

void SnapScrolling::Fields(FieldSink& f) {
    f("_snapSpeed", _snapSpeed);
    f("_scaleOffset", _scaleOffset);
    f("_scaleSpeed", _scaleSpeed);
    f("_minScale", _minScale);
    f("_scrollVelocityMax", _scrollVelocityMax);
    f("_scrollRect", _scrollRect);
}

void SnapScrolling::Awake() {
    std::vector<ToyPartButton*> buttons;
    gameObject().GetComponentsInChildren<ToyPartButton>(buttons, true);
    _buttons.clear();
    _itemTransforms.clear();
    for (ToyPartButton* b : buttons) {
        _buttons.emplace_back(b);
        _itemTransforms.emplace_back(&b->transform());
    }
    _content = GetComponent<RectTransform>();
}

void SnapScrolling::Start() {
    _partsShownHandles.clear();
    for (const Ref<ToyPartButton>& b : _buttons) {
        // A missing button still gets an empty handle, because OnDestroy pairs handles with
        // buttons by index.
        ToyPartButton* button = b.Get();
        _partsShownHandles.push_back(button ? button->PartsShown.Add([this](ToyPartButton& shown) { Select(shown); })
                                            : EventHandle{});
    }
}

void SnapScrolling::OnDestroy() {
    for (size_t i = 0; i < _partsShownHandles.size() && i < _buttons.size(); ++i)
        if (ToyPartButton* button = _buttons[i].Get()) button->PartsShown.Remove(_partsShownHandles[i]);
    _partsShownHandles.clear();
}

void SnapScrolling::SnapTo(Transform& item, bool forceSet) {
    if (_current.Get() == &item && !forceSet) return;
    _current = &item;
    if (RectTransform* content = _content.Get()) {
        glm::vec2 p = content->anchoredPosition();
        p.x = StripOffsetFor(item);
        content->SetAnchoredPosition(p);
    } else {
        WarnOnce("noContent", "has no RectTransform; the strip does not move");
    }
    // The handlers may switch strips around; the item may be gone when we come back.
    const Ref<Transform> snapped(&item);
    Snapped.Raise(item, true, true);
    // Marking comes after the handlers, so the snapped button ends up selected even if they caused
    // another one to be marked.
    if (Transform* t = snapped.Get())
        if (ToyPartButton* button = t->gameObject().GetComponent<ToyPartButton>()) Select(*button);
}

float SnapScrolling::StripOffsetFor(const Transform& item) const {
    // Moving the content by minus the item's x brings the item to the middle: an item at 300 needs
    // -300.
    const float centred = -item.localPosition().x;
    const ScrollRect* view = _scrollRect.Get();
    const RectTransform* viewRect = view ? view->GetComponent<RectTransform>() : nullptr;
    if (!viewRect) return centred;
    // The row of buttons now shown (the other colours' are switched off), in content space.
    bool any = false;
    float lo = 0.0f, hi = 0.0f;
    for (const Ref<ToyPartButton>& b : _buttons) {
        const ToyPartButton* button = b.Get();
        if (!button || !button->gameObject().activeInHierarchy()) continue;
        const RectTransform* rt = button->GetComponent<RectTransform>();
        const float x = button->transform().localPosition().x;
        // A button without a rect counts as a point at its x.
        const float half = rt ? rt->size().x * 0.5f : 0.0f;
        // The first active button sets both ends. Starting from the initial zeros would stretch a
        // row lying at 500 to 900 back to 0.
        lo = any ? std::min(lo, x - half) : x - half;
        hi = any ? std::max(hi, x + half) : x + half;
        any = true;
    }
    if (!any) return centred;
    const float width = viewRect->size().x;
    // A row that fits is shown whole, centred; a longer one stops at its ends, so the view
    // never shows empty slots beside the first or last button.
    if (hi - lo <= width) return -(lo + hi) * 0.5f;
    // With a view 400 wide and a row from 0 to 1000, the limits are -800 and -200. An item at 50
    // would want -50 and gets -200, which shows 0 to 400; one at 500 keeps -500. The check above
    // ensures that the lower limit is below the upper one, which std::clamp requires.
    return std::clamp(centred, width * 0.5f - hi, -width * 0.5f - lo);
}

void SnapScrolling::Select(ToyPartButton& button) {
    // Every mark is cleared first, since the strip does not track which button held it.
    for (const Ref<ToyPartButton>& b : _buttons)
        if (ToyPartButton* other = b.Get()) other->SetSelected(false);
    button.SetSelected(true);
}

}  // namespace ts
