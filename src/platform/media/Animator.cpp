#include "platform/media/Animator.h"

#include "platform/Fields.h"

namespace ts {

TS_REGISTER_COMPONENT(Animator)

void Animator::Fields(FieldSink& f) { f("speed", speed); }

// Room for the few parameters a character's animations use, taken when it is made, so that
// its first walk or carry does not grow the list in the middle of play.
void Animator::Awake() { params_.reserve(kTypicalParameters); }

// A name is one parameter per kind: a bool "IsOpen" and a trigger "IsOpen" do not clash, the
// way the game code only ever uses each name as one kind.
Animator::Param* Animator::Find(std::string_view name, ParamKind kind) {
    for (Param& p : params_)
        if (p.kind == kind && p.name == name) return &p;
    return nullptr;
}

const Animator::Param* Animator::Find(std::string_view name, ParamKind kind) const {
    for (const Param& p : params_)
        if (p.kind == kind && p.name == name) return &p;
    return nullptr;
}

Animator::Param& Animator::FindOrAdd(std::string_view name, ParamKind kind) {
    if (Param* p = Find(name, kind)) return *p;
    Param& p = params_.emplace_back();
    p.name = std::string(name);
    p.kind = kind;
    return p;
}

void Animator::SetBool(std::string_view name, bool value) { SetBool(BoolParameter(name), value); }

size_t Animator::BoolParameter(std::string_view name) {
    return static_cast<size_t>(&FindOrAdd(name, ParamKind::Bool) - params_.data());
}

void Animator::SetBool(size_t parameter, bool value) {
    if (parameter >= params_.size() || params_[parameter].kind != ParamKind::Bool) return;
    Param& p = params_[parameter];
    if (p.flag != value) ++version_;
    p.flag = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Param* p = Find(name, ParamKind::Bool);
    return p && p->flag;
}

void Animator::SetFloat(std::string_view name, float value) {
    Param& p = FindOrAdd(name, ParamKind::Float);
    if (p.value != value) ++version_;
    p.value = value;
}

float Animator::GetFloat(std::string_view name) const {
    const Param* p = Find(name, ParamKind::Float);
    return p ? p->value : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
    Param& p = FindOrAdd(name, ParamKind::Trigger);
    if (!p.flag) ++version_;
    p.flag = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = Find(name, ParamKind::Trigger); p && p->flag) {
        p->flag = false;
        ++version_;
    }
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Param* p = Find(name, ParamKind::Trigger);
    return p && p->flag;
}

bool Animator::ConsumeTrigger(std::string_view name) {
    Param* p = Find(name, ParamKind::Trigger);
    if (!p || !p->flag) return false;
    p->flag = false;
    ++version_;
    return true;
}

}  // namespace ts
