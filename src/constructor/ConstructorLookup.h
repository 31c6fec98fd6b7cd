#pragma once
// What every part button looks up when it wakes: the preview's parts of each character and the
// constructor. The first opening of a terminal wakes every button in one frame; each used to
// walk the whole scene for these. The lookup walks it once and answers the rest of the burst
// from that, until the frame ends or an object is added or removed.
#include <array>
#include <vector>

#include "platform/Object.h"
#include "platform/Scene.h"
#include "world/GameTypes.h"

namespace ts {

class ConstructorStates;
class ToyPart;

class ConstructorLookup : public SceneSystem {
public:
    explicit ConstructorLookup(Scene& scene) : scene_(scene) {}

    // Every part of `character`, whatever its type, that belongs to the preview (not to a built
    // or produced toy), in scene order, inactive ones included.
    const std::vector<Ref<ToyPart>>& PreviewParts(PartOriginal character);
    // The scene's first constructor, inactive or not; nullptr when there is none.
    ConstructorStates* States();

private:
    void Refresh();

    static constexpr size_t kCharacters = static_cast<size_t>(PartOriginal::TestToy) + 1;
    Scene& scene_;
    std::array<std::vector<Ref<ToyPart>>, kCharacters> parts_{};
    // Parts whose character is outside the known range (a hand-edited scene), for a filtered answer.
    std::vector<Ref<ToyPart>> unknown_;
    std::vector<Ref<ToyPart>> filtered_;
    Ref<ConstructorStates> states_;
    int builtFrame_ = -1;
    size_t builtObjectCount_ = 0;
};

}  // namespace ts
