#pragma once
// Dresses a customer at random: one shirt, one pair of pants and one pair of shoes among the
// models the template carries.
#include <vector>

#include "platform/Component.h"

namespace ts {

class ClothesChooser : public Component {
    TS_COMPONENT(ClothesChooser)
public:
    std::vector<Ref<GameObject>> _shirts;
    std::vector<Ref<GameObject>> _pants;
    std::vector<Ref<GameObject>> _shoes;
    // Fields:
    //   _shirts, _pants, _shoes  the model objects of each kind; exactly one of each is worn

    void Fields(FieldSink& f) override;

    // Hides every model, then shows one of each list, chosen uniformly.
    void Dress();
};

}  // namespace ts
