#pragma once
// A scroll view: dragging moves `content` inside `viewport` (its own rect when empty); when
// released it glides on with its velocity, slowing by decelerationRate (the fraction of speed
// kept per second), and an Elastic view springs back over its edges in about `elasticity`
// seconds (Clamped never lets the content leave the view). Motion uses unscaled time.
//
// normalizedPosition is (0, 0) with the content's bottom-left at the view's bottom-left and
// (1, 1) at its top-right; a content no larger than the view reads 0 on that axis.
// The content moves by its anchored position, in its parent's units.
#include <glm/glm.hpp>

#include "platform/Enum.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiSpace.h"
#include "platform/Component.h"

namespace ts {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };
template <>
struct EnumInfo<MovementType> {
    static constexpr std::string_view names[] = {"Unrestricted", "Elastic", "Clamped"};
};

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    TS_COMPONENT(ScrollRect)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;

    // Designer fields: _content, _viewport, _horizontal, _vertical, _movementType,
    // _elasticity, _inertia, _decelerationRate.
    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Raised with normalizedPosition whenever the content moved this frame.
    Event<glm::vec2> onValueChanged;
    // Content speed in its parent's units per second.
    glm::vec2 velocity{0.0f};

    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(const glm::vec2& n);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    void StopMovement() { velocity = glm::vec2(0.0f); }
    bool isDragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    struct Bounds2 {
        UiRect view, content;  // in the content parent's units
    };
    bool GetBounds(Bounds2& b) const;
    glm::vec2 Offset(const Bounds2& b, const glm::vec2& delta) const;
    bool PointerToParent(const glm::vec2& uiPoint, glm::vec2& out) const;
    void SetContentPosition(glm::vec2 p);
    void SetNormalized(int axis, float value);
    RectTransform* View() const;

    bool dragging_ = false;
    glm::vec2 pointerStart_{0.0f};
    glm::vec2 contentStart_{0.0f};
    glm::vec2 prevPosition_{0.0f};
    bool hasPrev_ = false;
    mutable bool warned_ = false;
};

}  // namespace ts
