#pragma once
// One head, body or legs model inside the constructor's preview holders. The template shows
// only the parts of the chosen character; a built toy carries copies of the holders, so the
// parts that are on there are the toy's design.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "world/GameTypes.h"

namespace ts {

class GameObject;
class MeshRenderer;

class ToyPart : public Component {
    TS_COMPONENT(ToyPart)
public:
    // _partType: head, body or legs.
    // _portableType: toy colour the part belongs to.
    // _partOriginal: the character it comes from.
    // _subParts: optional decorations; those switched off in the scene are removed at start.
    // _price: the owning button's cost, written when the button is created.
    // _canShow: false keeps the part hidden whatever is chosen.
    PartType _partType = PartType::Head;
    PortableType _portableType = PortableType::Money;
    PartOriginal _partOriginal = PartOriginal::TestToy;
    std::vector<Ref<GameObject>> _subParts;
    int _price = 0;
    bool _canShow = true;

    // Recorded when the part is created: the renderers that are on, their colours, and where
    // the part sits in its holder.
    std::vector<Ref<MeshRenderer>> _renderers;
    std::vector<Color> _colors;
    glm::vec3 _originalLocalPosition{0.0f};

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Start() override;

    // Switches the part on and eases it back into its place; animated, it also grows in from
    // nothing. Does nothing when the part may not be shown.
    void Show(bool activateWithoutAnimation);
    void Hide();

    // Makes room for what the part records when it wakes, counting every renderer under it,
    // switched off or not. Preview parts wake at their first showing, in the middle of play;
    // called while the shop loads, that first showing then stays off the heap.
    void ReserveRecords();

    // The local scale the part was made with; Show always ends there.
    const glm::vec3& RestScale() const { return _restScale; }

    static constexpr float kShowDuration = 0.2f;

private:
    // Where the part sits and how large it is when untouched: taken once, when it wakes or at
    // its first Show if that comes earlier.
    void RecordRestPose();

    // Taken at creation rather than at each Show: a part hidden half-grown would otherwise
    // keep its partial size for good.
    glm::vec3 _restScale{1.0f};
    bool _restPoseRecorded = false;
    bool _recordsReserved = false;
};

}  // namespace ts
