#include "constructor/ConstructorLookup.h"

#include "constructor/ConstructorStates.h"
#include "constructor/ToyPart.h"
#include "platform/GameObject.h"
#include "world/Toy.h"

namespace ts {

void ConstructorLookup::Refresh() {
    // Objects only leave the scene at the end of a frame or in an explicit flush, and every
    // copy adds some: the same frame and the same count mean the same parts.
    const int frame = scene_.clock().frameCount;
    const size_t count = scene_.ObjectCount();
    if (frame == builtFrame_ && count == builtObjectCount_) return;
    builtFrame_ = frame;
    builtObjectCount_ = count;
    for (auto& list : parts_) list.clear();
    unknown_.clear();
    scene_.ForEachComponent<ToyPart>(
        [this](ToyPart& part) {
            if (part.gameObject().GetComponentInParent<Toy>()) return;
            const auto i = static_cast<size_t>(part._partOriginal);
            (i < parts_.size() ? parts_[i] : unknown_).emplace_back(&part);
        },
        true);
    states_ = scene_.FindObjectOfType<ConstructorStates>(true);
}

const std::vector<Ref<ToyPart>>& ConstructorLookup::PreviewParts(PartOriginal character) {
    Refresh();
    const auto i = static_cast<size_t>(character);
    if (i < parts_.size()) return parts_[i];
    filtered_.clear();
    for (const Ref<ToyPart>& p : unknown_)
        if (ToyPart* part = p.Get(); part && part->_partOriginal == character) filtered_.push_back(p);
    return filtered_;
}

ConstructorStates* ConstructorLookup::States() {
    Refresh();
    return states_.Get();
}

}  // namespace ts
