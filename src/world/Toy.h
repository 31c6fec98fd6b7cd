#pragma once
// A toy built from a head, a body and legs, produced by a conveyor in one colour.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Tween.h"
#include "world/IPortable.h"
#include "world/IPriced.h"

namespace ts {

class GameObject;

class Toy : public Component, public IPortable, public IPriced {
    TS_COMPONENT(Toy)
public:
    // _toyType: the colour kind it reports.
    // _price: what a customer pays for it.
    // _head, _body, _legs: the three part objects, children of the toy.
    PortableType _toyType = PortableType::YellowToy;
    int _price = 0;
    Ref<GameObject> _head;
    Ref<GameObject> _body;
    Ref<GameObject> _legs;

    void Fields(FieldSink& f) override;
    void Awake() override;

    // Stores the five values and takes the current local scale as the rest scale.
    void Init(PortableType type, int price, GameObject* head, GameObject* body, GameObject* legs);

    // Zero-length MoveTo flights land within the call; pulse squashes the toy to double width
    // and depth on the way and brings it back to its rest scale.
    void MoveTo(Transform* holder, float duration, std::function<void()> onArrived, TransferType transferType,
                bool pulse) override;
    PortableType GetPortableType() const override { return _toyType; }
    int GetPrice() const override { return _price; }
    // Spreads the parts out for the assembly animation.
    void LayOutParts();
    // Brings the parts together; a duration of 0 or less assembles them at once.
    void AssembleParts(float duration);
    void Release() override;

    const glm::vec3& RestScale() const { return _restScale; }

private:
    // Kills the toy's tweens; a pulse cut short would leave it squashed, so its scale goes back
    // to rest.
    void StopTweens();

    // Taken when the toy wakes too, so a toy that never had Init does not pulse to nothing.
    glm::vec3 _restScale{1.0f};
    Tween _pulse;
};

}  // namespace ts
