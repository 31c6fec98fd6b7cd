#pragma once
// Animation state as data: named booleans, floats and triggers that the game sets and the front
// end reads to pick clips. Triggers stay set until the front end (or a test) consumes them.
// Parameters live in a small flat list; setting a name that already exists never allocates.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace ts {

class Animator : public Component {
    TS_COMPONENT(Animator)
public:
    enum class ParamKind { Bool, Float, Trigger };
    struct Param {
        std::string name;
        ParamKind kind = ParamKind::Bool;
        bool flag = false;   // bool value, or trigger set
        float value = 0.0f;  // float value
    };

    float speed = 1.0f;  // playback speed multiplier for the front end

    void Fields(FieldSink& f) override;
    void Awake() override;

    void SetBool(std::string_view name, bool value);
    // For a flag set every frame: its place in the list, found (or added, as SetBool by name
    // would add it) once, then set without comparing names. Parameters are never removed, so a
    // place stays good for the animator's life.
    size_t BoolParameter(std::string_view name);
    void SetBool(size_t parameter, bool value);
    // False for a name never set.
    bool GetBool(std::string_view name) const;

    void SetFloat(std::string_view name, float value);
    // 0 for a name never set.
    float GetFloat(std::string_view name) const;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // True once per SetTrigger: reading a set trigger clears it.
    bool ConsumeTrigger(std::string_view name);

    // Every parameter, for the front end and dumps.
    const std::vector<Param>& Parameters() const { return params_; }
    // Bumped on every change, so a renderer can skip unchanged animators.
    unsigned Version() const { return version_; }

private:
    Param* Find(std::string_view name, ParamKind kind);
    const Param* Find(std::string_view name, ParamKind kind) const;
    Param& FindOrAdd(std::string_view name, ParamKind kind);

    static constexpr size_t kTypicalParameters = 8;
    std::vector<Param> params_;
    unsigned version_ = 0;
};

}  // namespace ts
