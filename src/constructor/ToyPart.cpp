#include "constructor/ToyPart.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/media/MeshRenderer.h"

namespace ts {

TS_REGISTER_COMPONENT(ToyPart)

void ToyPart::Fields(FieldSink& f) {
    f("_partType", _partType);
    f("_portableType", _portableType);
    f("_partOriginal", _partOriginal);
    f("_subParts", _subParts);
    f("_price", _price);
    f("_canShow", _canShow);
}

namespace {

// Calls `fn` with each mesh renderer on `go` and under it; with `activeOnly`, objects switched
// off (and everything under them) are passed over. Walks in place, so nothing is listed first.
template <class Fn>
void ForEachRendererUnder(const GameObject& go, bool activeOnly, Fn&& fn) {
    if (activeOnly && !go.activeInHierarchy()) return;
    for (const auto& c : go.components())
        if (auto* r = detail::ComponentCast<MeshRenderer>(c.get()); r && !r->isDestroyed()) fn(*r);
    for (const Transform* child : go.transform().children()) ForEachRendererUnder(child->gameObject(), activeOnly, fn);
}

}  // namespace

void ToyPart::Awake() {
    _renderers.clear();
    _colors.clear();
    ForEachRendererUnder(gameObject(), true, [this](MeshRenderer& r) {
        _renderers.emplace_back(&r);
        _colors.push_back(r.EffectiveMaterial().color);
    });
    RecordRestPose();
}

void ToyPart::ReserveRecords() {
    if (_recordsReserved) return;
    _recordsReserved = true;
    size_t renderers = 0;
    ForEachRendererUnder(gameObject(), false, [&renderers](MeshRenderer&) { ++renderers; });
    _renderers.reserve(renderers);
    _colors.reserve(renderers);
}

void ToyPart::RecordRestPose() {
    if (_restPoseRecorded) return;
    _restPoseRecorded = true;
    _originalLocalPosition = transform().localPosition();
    _restScale = transform().localScale();
}

void ToyPart::Start() {
    // Decorations switched off in the scene are not part of this toy: drop them, so copies of
    // the part do not carry them either.
    std::erase_if(_subParts, [this](const Ref<GameObject>& sub) {
        GameObject* go = sub.Get();
        if (!go) return true;
        if (go->activeInHierarchy()) return false;
        scene().Destroy(*go);
        return true;
    });
}

void ToyPart::Show(bool activateWithoutAnimation) {
    if (!_canShow) return;
    // A part shown while its holder is still switched off (a design restored with the screen
    // closed) has not woken yet: its pose is taken now, before this show changes it.
    RecordRestPose();
    Transform& t = transform();
    TweenEngine& tweens = scene().tweens();
    tweens.Kill(t);
    gameObject().SetActive(true);
    if (activateWithoutAnimation) {
        t.SetLocalScale(_restScale);
    } else {
        t.SetLocalScale(glm::vec3(0.0f));
        tweens.Scale(t, _restScale, kShowDuration);
    }
    tweens.LocalMove(t, _originalLocalPosition, kShowDuration);
}

void ToyPart::Hide() {
    // A grow or slide still running would keep moving a hidden part.
    scene().tweens().Kill(transform());
    gameObject().SetActive(false);
}

}  // namespace ts
