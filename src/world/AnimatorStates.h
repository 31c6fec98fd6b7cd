#pragma once
// Animation flags of a character: walking, holding items, assembling. Characters steered by an
// agent walk whenever the agent moves; the player's walk belongs to its controller.
#include "platform/Component.h"

namespace ts {

class Animator;
class NavMeshAgent;

class AnimatorStates : public Component {
    TS_COMPONENT(AnimatorStates)
public:
    Ref<Animator> _animator;
    Ref<NavMeshAgent> _navMeshAgent;
    // Fields:
    //   _animator      receives the flags
    //   _navMeshAgent  optional; its velocity drives the walk flag every frame

    // An agent slower than this stands.
    static constexpr float kWalkVelocity = 0.1f;

    void Fields(FieldSink& f) override;
    void Update() override;

    void SetWalk(bool on);
    void SetHold(bool on);
    void SetAssembly(bool on);

private:
    // The walk flag's place in the animator it was found in, set every frame without a search.
    ObjectId _walkAnimator{};
    size_t _walkParameter = 0;
};

}  // namespace ts
