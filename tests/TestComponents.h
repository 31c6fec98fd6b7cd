/*
 * Supplies components whose behaviour a test can read from outside, as journal entries, counters,
 * loaded values or a logged exception. Recorder's hooks all pass through Note into one static
 * journal shared by every instance, so a test must clear it before comparing. Holder and Level
 * hand their members to a FieldSink by name, and those names are the keys that scene files use.
 */
#pragma once
// Small components the engine tests build scenes from.
#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/Scene.h"

namespace ts::test {

// Appends "<name>.<Hook>" to a shared journal for every lifecycle hook.
class Recorder : public Component {
    TS_COMPONENT(Recorder)
public:
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    // Read each time a hook runs, so a new label affects later entries only.
    std::string label = "r";
    int updates = 0;

    void Fields(FieldSink& f) override { f("label", label); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { Journal().push_back(label + "." + hook); }
};

}  // namespace ts::test

// Holds one of every field kind the loader knows.
namespace ts {
namespace test {
enum class Flavour { Plain = 0, Sweet = 1, Sour = 2 };
}
template <>
struct EnumInfo<test::Flavour> {
    // The order follows the enumerators' values: index 2 is "Sour", whose value is 2. A new
    // enumerator needs its name at the matching place.
    static constexpr std::string_view names[] = {"Plain", "Sweet", "Sour"};
};
}  // namespace ts

namespace ts::test {

struct Level {
    int cost = 0;
    float value = 0;
    void Fields(FieldSink& f) {
        f("cost", cost);
        f("value", value);
    }
};

class Holder : public Component {
    TS_COMPONENT(Holder)
public:
    int _maxItems = 0;
    float _speed = 0;
    bool _flag = false;
    std::string _text;
    Flavour _flavour = Flavour::Plain;
    glm::vec3 _offset{0};
    Color _tint;
    Ref<Holder> _other;
    Ref<Transform> _place;
    Ref<GameObject> _target;
    std::vector<Ref<Transform>> _places;
    std::vector<int> _numbers;
    std::vector<Level> _levels;

    void Fields(FieldSink& f) override {
        f("_maxItems", _maxItems);
        f("_speed", _speed);
        f("_flag", _flag);
        f("_text", _text);
        f("_flavour", _flavour);
        f("_offset", _offset);
        f("_tint", _tint);
        f("_other", _other);
        f("_place", _place);
        f("_target", _target);
        f("_places", _places);
        f("_numbers", _numbers);
        f("_levels", _levels);
    }
};

// Throws from Update to show that one failing component does not stop the frame.
class Thrower : public Component {
    TS_COMPONENT(Thrower)
public:
    int calls = 0;
    void Update() override {
        // Counted before the throw, so failed updates are included.
        ++calls;
        throw std::runtime_error("boom");
    }
};

}  // namespace ts::test
