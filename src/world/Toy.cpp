#include "world/Toy.h"

#include <utility>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "world/ItemFlight.h"

namespace ts {

TS_REGISTER_COMPONENT(Toy)

namespace {

struct PartPose {
    glm::vec3 position;
    glm::vec3 worldEuler;
};
// Head to the left and back, body ahead, legs to the right: apart enough to be seen joining.
constexpr PartPose kHeadLayout{{-0.7f, 0.0f, -1.1f}, {-90.0f, -180.0f, 0.0f}};
constexpr PartPose kBodyLayout{{0.0f, 0.0f, 0.4f}, {-90.0f, 180.0f, 0.0f}};
constexpr PartPose kLegsLayout{{0.7f, 0.0f, 0.15f}, {-90.0f, -180.0f, 0.0f}};
constexpr glm::vec3 kAssembledEuler{0.0f, 180.0f, 0.0f};

void WarnMissingPart(const Toy& toy) {
    toy.WarnOnce("missingPart", "a part (_head, _body or _legs) is missing; skipped");
}

}  // namespace

void Toy::Fields(FieldSink& f) {
    f("_toyType", _toyType);
    f("_price", _price);
    f("_head", _head);
    f("_body", _body);
    f("_legs", _legs);
}

void Toy::Awake() { _restScale = transform().localScale(); }

void Toy::Init(PortableType type, int price, GameObject* head, GameObject* body, GameObject* legs) {
    if (type == PortableType::Any || !EnumFromInt<PortableType>(static_cast<int>(type))) {
        WarnOnce("Init.badType", "kind " + EnumName(type) + " is not a toy kind; keeping " + EnumName(_toyType));
    } else {
        _toyType = type;
    }
    _price = price;
    _head = head;
    _body = body;
    _legs = legs;
    _restScale = transform().localScale();
}

void Toy::MoveTo(Transform* holder, float duration, std::function<void()> onArrived, TransferType transferType,
                 bool pulse) {
    if (!holder) {
        WarnOnce("MoveTo.noHolder", "no holder; not moved");
        return;
    }
    StopTweens();
    // Rotation is twice as slow as the flight; the turn finishes after the toy has landed.
    static constexpr FlightRules kRules{2.0f, true, true};
    if (StartFlight(transform(), *holder, duration, std::move(onArrived), transferType, kRules)) return;
    // The pulse goes with the flight (set up after it, since the flight kills running tweens);
    // an instant MoveTo has landed already and has none.
    if (!pulse) return;
    TweenEngine& tweens = scene().tweens();
    const float half = duration > 0.0f ? duration / 2.0f : 0.0f;
    const glm::vec3 squashed{2.0f * _restScale.x, _restScale.y, 2.0f * _restScale.z};
    _pulse = tweens.Sequence(&transform());
    _pulse.Append(tweens.Scale(transform(), squashed, half)).Append(tweens.Scale(transform(), _restScale, half));
}

void Toy::LayOutParts() {
    const std::pair<GameObject*, const PartPose*> parts[] = {
        {_head.Get(), &kHeadLayout}, {_body.Get(), &kBodyLayout}, {_legs.Get(), &kLegsLayout}};
    for (const auto& [part, pose] : parts) {
        if (!part) {
            WarnMissingPart(*this);
            continue;
        }
        part->transform().SetLocalPosition(pose->position);
        part->transform().SetEulerAngles(pose->worldEuler);
    }
}

void Toy::AssembleParts(float duration) {
    TweenEngine& tweens = scene().tweens();
    for (GameObject* part : {_head.Get(), _body.Get(), _legs.Get()}) {
        if (!part) {
            WarnMissingPart(*this);
            continue;
        }
        Transform& t = part->transform();
        tweens.Kill(*part);
        // A restored toy is put on a shelf in the same call; it must already be whole.
        if (!(duration > 0.0f)) {
            t.SetLocalPosition(glm::vec3(0.0f));
            t.SetLocalEulerAngles(kAssembledEuler);
            continue;
        }
        tweens.LocalMove(t, glm::vec3(0.0f), duration);
        tweens.LocalRotate(t, kAssembledEuler, duration);
    }
}

void Toy::Release() {
    StopTweens();
    scene().Destroy(gameObject());
}

void Toy::StopTweens() {
    if (_pulse.IsActive()) transform().SetLocalScale(_restScale);
    _pulse = {};
    scene().tweens().Kill(gameObject());
}

}  // namespace ts
