#include "customers/GiftBoxesZone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <glm/gtc/constants.hpp>

#include "customers/Customer.h"
#include "customers/IGiftZoneTutorial.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/media/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "world/Container.h"
#include "world/DelayedCall.h"
#include "world/GiftBox.h"
#include "world/IPriced.h"

namespace ts {

TS_REGISTER_COMPONENT(GiftBoxesZone)

namespace {

constexpr float kWorkerHintDelay = 2.0f;
constexpr float kToyShrink = 0.5f;
constexpr float kBoxFinalShrink = 0.7f;
// The bump a box gives when a toy lands in it.
constexpr float kShakeSeconds = 0.2f;
constexpr float kShakeStrength = 0.7f;
constexpr int kShakeVibrato = 5;
constexpr float kShakeRandomness = 45.0f;

// Shakes the local scale around its current value: `vibrato` swings a second (two at least),
// each roughly opposite the last within `randomness` degrees, shrinking to nothing when
// `fadeOut`, and ending on the starting scale. A sequence on the transform, so killing the
// object's tweens stops it.
Tween ShakeScale(TweenEngine& tweens, Transform& target, float duration, float strength, int vibrato,
                 float randomness, bool fadeOut) {
    const glm::vec3 rest = target.localScale();
    const int swings = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    const float step = duration / static_cast<float>(swings);
    Random& random = Random::Global();
    float yaw = random.Range(0.0f, 360.0f);
    Tween shake = tweens.Sequence(&target);
    for (int i = 0; i < swings; ++i) {
        glm::vec3 to = rest;
        if (i < swings - 1) {
            if (i > 0) yaw += 180.0f + random.Range(-randomness, randomness);
            const float pitch = glm::radians(random.Range(-randomness, randomness));
            const float y = glm::radians(yaw);
            const glm::vec3 direction{std::cos(y) * std::cos(pitch), std::sin(pitch), std::sin(y) * std::cos(pitch)};
            const float fade = fadeOut ? static_cast<float>(swings - 1 - i) / static_cast<float>(swings - 1) : 1.0f;
            to = rest + direction * (strength * fade);
        }
        shake.Append(tweens.Scale(target, to, step).SetEase(Ease::Linear));
    }
    return shake;
}

}  // namespace

void GiftBoxesZone::Fields(FieldSink& f) {
    Zone::Fields(f);
    f("_standPoint", _standPoint);
    f("_pickUpPoint", _pickUpPoint);
    f("_giftBoxPoint", _giftBoxPoint);
    f("_cameraShowPoint", _cameraShowPoint);
    f("_giftBoxPref", _giftBoxPref);
    f("_confettiParticle", _confettiParticle);
    f("_tutorialText", _tutorialText);
    f("_stepTime", _stepTime);
    f("_priceTenths", _priceTenths);
}

void GiftBoxesZone::AssignCashier() {
    // A staffed counter needs no camera hint any more.
    _isTutorialShown = true;
    _hasCashier = true;
}

void GiftBoxesZone::NotifyCustomerWaiting() {
    if (_isTutorialShown) return;
    _isTutorialShown = true;
    if (IGiftZoneTutorial* tutorial = Tutorial()) tutorial->ShowGiftZone(_cameraShowPoint.Get());
}

void GiftBoxesZone::ScheduleWorkerHint() {
    if (_hasCashier) return;
    StartRoutine(DelayedCall::Run(
        [this] {
            if (IGiftZoneTutorial* tutorial = Tutorial()) tutorial->UnlockGiftZoneWorker();
        },
        kWorkerHintDelay));
}

IGiftZoneTutorial* GiftBoxesZone::Tutorial() const { return scene().FindObjectOfType<IGiftZoneTutorial>(); }

void GiftBoxesZone::StartPacking(Customer* customer) {
    if (!customer || !IsFree()) return;
    if (!customer->CustomerInventory()) {
        WarnOnce("NoInventory:" + customer->gameObject().Path(), "customer " + customer->gameObject().Path() + " has no CustomerInventory; nothing to pack");
        return;
    }
    KeepTuning(_stepTime >= 0.0f && std::isfinite(_stepTime), "_stepTime", _stepTime, kDefaultStepTime,
               "a number of seconds from 0 up");
    KeepTuning(_priceTenths >= 0, "_priceTenths", _priceTenths, kDefaultPriceTenths, "a share from 0 up");
    StartRoutine(Packing(customer));
}

Routine GiftBoxesZone::Packing(Ref<Customer> customer) {
    // 1. Busy with this customer's inventory.
    Ref<Container> inventory = customer->CustomerInventory();
    _currentCustomerInventory = inventory;
    int64_t totalCost = 0;
    int toysCount = inventory->Count();

    GiftBox* original = _giftBoxPref.Get();
    if (!original) {
        // Without a box to make, the customer goes on to pay for its toys as they are.
        WarnOnce("NoBox", "no _giftBoxPref; customers keep their toys unwrapped");
        _currentCustomerInventory = nullptr;
        customer->IsSuccessTakeBox = true;
        co_return;
    }

    // 2. A fresh box grows in and opens.
    Transform* point = _giftBoxPoint ? _giftBoxPoint.Get() : &transform();
    Ref<GiftBox> box = scene().Instantiate(*original, point);
    box->gameObject().SetActive(true);
    box->PickRandomSkin();
    box->transform().SetLocalScale(glm::vec3(0.0f));
    scene().tweens().Scale(box->transform(), glm::vec3(1.0f), kBoxGrowSeconds);
    box->Open();
    co_await WaitForSecondsRealtime(_stepTime);

    // 3. The toys jump in one by one, last taken first.
    while (toysCount > 0) {
        Container* from = inventory.Get();
        if (!from || !box) break;
        IPortable* item = from->Take(PortableType::Any);
        if (!item) break;
        // Refs are ids alone, so the callback fits inside its std::function without a heap block.
        const Ref<IPortable> landing = item;
        const Ref<GiftBox> into = box;
        item->MoveTo(&box->transform(), _stepTime,
                     [landing, into] {
                         if (IPortable* toy = landing.Get()) toy->Release();
                         GiftBox* b = into.Get();
                         if (!b) return;
                         TweenEngine& tweens = b->scene().tweens();
                         tweens.Kill(b->gameObject());
                         ShakeScale(tweens, b->transform(), kShakeSeconds, kShakeStrength, kShakeVibrato,
                                    kShakeRandomness, true);
                     },
                     TransferType::JumpTo, false);
        if (auto* body = dynamic_cast<Component*>(item))
            scene().tweens().Scale(body->transform(), body->transform().localScale() * kToyShrink, _stepTime);
        if (const auto* priced = dynamic_cast<const IPriced*>(item)) totalCost += priced->GetPrice();
        co_await WaitForSecondsRealtime(_stepTime);
        --toysCount;
    }

    // 4. The lid closes.
    if (GiftBox* b = box.Get()) b->Close();
    co_await WaitForSecondsRealtime(_stepTime);

    // 5. Confetti, the price with the wrapping, and the box goes to the customer.
    if (ParticleSystem* confetti = _confettiParticle.Get()) confetti->Play();
    _currentCustomerInventory = nullptr;
    GiftBox* finished = box.Get();
    Container* to = inventory.Get();
    if (!finished) {
        if (Customer* c = customer.Get()) c->IsSuccessTakeBox = true;
        co_return;
    }
    // Held to what a price can hold, however large the share.
    finished->_price = static_cast<int>(
        std::min<int64_t>(totalCost * _priceTenths / 10, std::numeric_limits<int>::max()));
    if (!to || !to->TryAdd(finished, TransferType::JumpTo)) {
        // The customer is gone, or has no room for the box: nobody will carry it away.
        WarnOnce("BoxRefused", "the customer could not take its gift box; box dropped");
        finished->Release();
    } else {
        scene().tweens().Scale(finished->transform(), finished->transform().localScale() * kBoxFinalShrink,
                               0.2f);
    }
    if (Customer* c = customer.Get()) c->IsSuccessTakeBox = true;
}

}  // namespace ts
