/*
 * Passes a character's walk, hold and assembly flags to its animator. With an agent set, Update
 * derives the walk flag from its speed every frame; without one the flag changes only through
 * SetWalk. Every setter does nothing when there is no animator.
 */
#include "world/AnimatorStates.h"

#include <glm/glm.hpp>

#include "platform/Fields.h"
#include "platform/media/Animator.h"
#include "platform/navigation/NavMeshAgent.h"

namespace ts {

TS_REGISTER_COMPONENT(AnimatorStates)

void AnimatorStates::Fields(FieldSink& f) {
    f("_animator", _animator);
    f("_navMeshAgent", _navMeshAgent);
}

void AnimatorStates::Update() {
    if (const NavMeshAgent* agent = _navMeshAgent.Get()) SetWalk(glm::length(agent->velocity()) > kWalkVelocity);
}

void AnimatorStates::SetWalk(bool on) {
    Animator* a = _animator.Get();
    if (!a) return;
    // The cached parameter index belongs to one animator, so a different id forces a new lookup;
    // otherwise the old index could set the wrong flag.
    if (a->Id() != _walkAnimator) {
        _walkParameter = a->BoolParameter("IsWalk");
        _walkAnimator = a->Id();
    }
    a->SetBool(_walkParameter, on);
}

void AnimatorStates::SetHold(bool on) {
    if (Animator* a = _animator.Get()) a->SetBool("IsHold", on);
}

void AnimatorStates::SetAssembly(bool on) {
    if (Animator* a = _animator.Get()) a->SetBool("IsAssembly", on);
}

}  // namespace ts
