#pragma once
// The wrapped box a customer who wants a present carries away instead of its toys.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "world/IPortable.h"
#include "world/IPriced.h"

namespace ts {

class Animator;
class Material;
class SkinnedMeshRenderer;

class GiftBox : public Component, public IPortable, public IPriced {
    TS_COMPONENT(GiftBox)
public:
    // _giftBoxAnimator: plays the lid by its "IsOpen" flag.
    // _meshRenderer: the box, drawn with one of _boxSkins.
    // _boxSkins: the wrappings to pick from (empty until the scene fills it).
    // _price: the toys' price plus the wrapping, written by the gift-wrapping zone.
    Ref<Animator> _giftBoxAnimator;
    Ref<SkinnedMeshRenderer> _meshRenderer;
    std::vector<Ref<Material>> _boxSkins;
    int _price = 0;

    void Fields(FieldSink& f) override;

    // Zero-length MoveTo flights land within the call, as toys do; pulse is ignored.
    void MoveTo(Transform* holder, float duration, std::function<void()> onArrived, TransferType transferType,
                bool pulse) override;
    // Always GiftBox, whatever the template says elsewhere.
    PortableType GetPortableType() const override { return PortableType::GiftBox; }
    int GetPrice() const override { return _price; }
    void Release() override;

    void Open();
    void Close();
    // One of _boxSkins, uniformly, from the game's random generator.
    void PickRandomSkin();

private:
    void SetOpen(bool open);
};

}  // namespace ts
