#pragma once
// A horizontal strip of part buttons (heads, bodies or legs). It marks the button whose parts
// are on display and can centre a button at once; the template hears which one it snapped to.
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace ts {

class RectTransform;
class ScrollRect;
class ToyPartButton;
class Transform;

class SnapScrolling : public Component {
    TS_COMPONENT(SnapScrolling)
public:
    // Editor settings for a smooth snap and the scaling of far items; the snap below is
    // immediate and does not read them.
    float _snapSpeed = 10.0f;
    float _scaleOffset = 1.0f;
    float _scaleSpeed = 10.0f;
    float _minScale = 0.8f;
    float _scrollVelocityMax = 400.0f;
    Ref<ScrollRect> _scrollRect;

    // Run-time: the part buttons below this object in hierarchy order, their transforms, this
    // object's own rect (the strip's content) and the item snapped to last.
    std::vector<Ref<ToyPartButton>> _buttons;
    std::vector<Ref<Transform>> _itemTransforms;
    Ref<RectTransform> _content;
    Ref<Transform> _current;

    // (item, activateWithoutAnimation, withoutPopup)
    Event<Transform&, bool, bool> Snapped;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Brings `item` into view, raises Snapped and marks its button. Nothing when `item` is
    // already the current one, unless forceSet. The item is centred unless that would leave
    // empty slots at an end of the strip: a row narrower than the view is shown whole.
    void SnapTo(Transform& item, bool forceSet);
    // The content's anchored x that shows `item` that way.
    float StripOffsetFor(const Transform& item) const;
    // Unmarks every button of the strip, then marks `button`.
    void Select(ToyPartButton& button);

private:
    std::vector<EventHandle> _partsShownHandles;
};

}  // namespace ts
