// Scene files: every field kind loads, and every mistake names where it is and what was expected.
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/SceneLoader.h"

namespace ts::test {
namespace {

// Wraps the given fields into one Holder on Shop/Shelf, beside an empty sibling, Slot. The tests
// lean on these details: the ids shop, shelf and slot are the targets for references, Slot has no
// Holder, the layer Player is number 3, and the error tests look for the path "Shop/Shelf". The
// fields are copied first, so the caller's object does not gain a type.
Json HolderScene(const Json& fields) {
    Json component = fields;
    component["type"] = "Holder";
    return Json{{"layers", {{"Player", 3}}},
                {"objects",
                 {{{"id", "shop"},
                   {"name", "Shop"},
                   {"children",
                    {{{"id", "shelf"}, {"name", "Shelf"}, {"layer", "Player"}, {"components", {component}}},
                     {{"id", "slot"}, {"name", "Slot"}, {"position", {1, 2, 3}}}}}}}}};
}

TEST(SceneLoader, ReadsEveryFieldKind) {
    Scene scene;
    // Some references point to the holder's own object, one to its parent, and "slot" to an object
    // that comes later in the document, so a reference need not name something already read.
    LoadSceneJson(scene,
                  HolderScene({{"_maxItems", 5},
                               {"_speed", 0.25},
                               {"_flag", true},
                               {"_text", "hi"},
                               {"_flavour", "Sour"},
                               {"_offset", {1, 2, 3}},
                               {"_tint", "#ff8000"},
                               {"_other", "shelf"},
                               {"_place", "slot"},
                               {"_target", "shop"},
                               {"_places", {"slot", "shelf"}},
                               {"_numbers", {4, 5}},
                               {"_levels", {{{"cost", 10}, {"value", 1.5}}}}}),
                  "inline.json");
    auto* h = scene.FindObjectOfType<Holder>();
    // Stops the test here, since every check below reads through h.
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->_maxItems, 5);
    EXPECT_FLOAT_EQ(h->_speed, 0.25f);
    EXPECT_TRUE(h->_flag);
    EXPECT_EQ(h->_text, "hi");
    EXPECT_EQ(h->_flavour, Flavour::Sour);
    EXPECT_EQ(h->_offset, glm::vec3(1, 2, 3));
    // The green part of #ff8000 is hex 80, which is 128 of 255, or about 0.502.
    EXPECT_NEAR(h->_tint.g, 128 / 255.0f, 1e-6);
    // The file names an object, and the field's type decides what is stored: for "shelf" a Ref to
    // Holder gives the component on it, here h itself, while a Ref to Transform gives its
    // transform.
    EXPECT_EQ(h->_other.Get(), h);
    GameObject* slot = scene.FindObjectByStableId("slot");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(h->_place.Get(), &slot->transform());
    EXPECT_EQ(h->_target.Get(), scene.FindObjectByStableId("shop"));
    ASSERT_EQ(h->_places.size(), 2u);
    EXPECT_EQ(h->_places[1].Get(), &h->transform());
    EXPECT_EQ(h->_numbers, (std::vector<int>{4, 5}));
    ASSERT_EQ(h->_levels.size(), 1u);
    EXPECT_EQ(h->_levels[0].cost, 10);
    EXPECT_EQ(h->gameObject().layer, 3);
    EXPECT_EQ(slot->transform().position(), glm::vec3(1, 2, 3));
    // The objects are active, so the component is awake as soon as loading returns, with no Step
    // run.
    EXPECT_TRUE(h->isAwake());
}

// The name becomes part of the gtest case name, so it may hold only letters, digits and
// underscores and must be unique in the list. The fields go into HolderScene, and every string in
// mustMention has to appear in the error.
struct BadField {
    const char* name;
    Json fields;
    std::vector<std::string> mustMention;
};

class SceneLoaderBadField : public ::testing::TestWithParam<BadField> {};

TEST_P(SceneLoaderBadField, NamesFileObjectComponentFieldAndExpectation) {
    const BadField& c = GetParam();
    Scene scene;
    try {
        LoadSceneJson(scene, HolderScene(c.fields), "content/test.json");
        // Reached only when nothing was thrown. An exception of another type is not caught here,
        // and gtest reports it as a failure too.
        FAIL() << "loading should have failed";
    } catch (const SceneLoadError& e) {
        const std::string msg = e.what();
        // Each part is searched for separately, so the wording and order around the parts may
        // change freely.
        for (const std::string& part : c.mustMention) EXPECT_NE(msg.find(part), std::string::npos) << msg;
        EXPECT_NE(msg.find("content/test.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find("Shop/Shelf"), std::string::npos) << msg;
        EXPECT_NE(msg.find("Holder"), std::string::npos) << msg;
    }
}

// Each case breaks one field. 5000000000 is a whole number but lies beyond 2147483647, the largest
// 32-bit int, so it must be refused and not cut down. "_maxItem" lacks the final s of a real
// field, showing that a misspelt name is an error and not skipped. The nested cases expect the
// index, such as "[1]", and for a struct the member name as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderBadField,
    ::testing::Values(
        BadField{"string_for_int", {{"_maxItems", "five"}}, {"_maxItems", "expected an int", "a string \"five\""}},
        BadField{"fraction_for_int", {{"_maxItems", 2.5}}, {"_maxItems", "expected an int"}},
        BadField{"int_too_big", {{"_maxItems", 5000000000LL}}, {"_maxItems", "32 bits"}},
        BadField{"number_for_bool", {{"_flag", 1}}, {"_flag", "expected a boolean"}},
        BadField{"unknown_enum", {{"_flavour", "Bitter"}}, {"_flavour", "Plain, Sweet, Sour", "Bitter"}},
        BadField{"short_vector", {{"_offset", {1, 2}}}, {"_offset", "3 numbers"}},
        BadField{"bad_colour", {{"_tint", "#zz0000"}}, {"_tint", "colour"}},
        BadField{"missing_ref", {{"_other", "nowhere"}}, {"_other", "nowhere"}},
        BadField{"ref_without_component", {{"_other", "slot"}}, {"_other", "has no Holder"}},
        BadField{"bad_list_element", {{"_numbers", {1, "two"}}}, {"_numbers", "[1]", "expected an int"}},
        BadField{"bad_struct_member", {{"_levels", {{{"cost", "x"}}}}}, {"_levels", "[0]", "cost"}},
        BadField{"unknown_field", {{"_maxItem", 5}}, {"_maxItem", "no such field"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike BadField this holds a complete document, for mistakes outside a component's fields, and
// asks for a single piece of the message.
struct BadDocument {
    const char* name;
    Json doc;
    const char* mustMention;
};
class SceneLoaderBadDocument : public ::testing::TestWithParam<BadDocument> {};

TEST_P(SceneLoaderBadDocument, IsRefusedWithAReason) {
    Scene scene;
    try {
        LoadSceneJson(scene, GetParam().doc, "x.json");
        FAIL();
    } catch (const SceneLoadError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().mustMention), std::string::npos) << e.what();
    }
}

// Every document here is valid JSON that breaks one rule of the scene format. An unknown key on an
// object is refused just as an unknown field is.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderBadDocument,
    ::testing::Values(
        BadDocument{"not_object", Json::array(), "expected a JSON object"},
        BadDocument{"unknown_type", {{"objects", {{{"name", "A"}, {"components", {{{"type", "Nope"}}}}}}}}, "no component type is named Nope"},
        BadDocument{"duplicate_id", {{"objects", {{{"id", "a"}}, {{"id", "a"}}}}}, "used twice"},
        BadDocument{"unknown_layer", {{"objects", {{{"name", "A"}, {"layer", "Ghost"}}}}}, "no layer is named"},
        BadDocument{"unknown_object_key", {{"objects", {{{"name", "A"}, {"colour", 1}}}}}, "unknown key \"colour\""},
        BadDocument{"bad_position", {{"objects", {{{"name", "A"}, {"position", "here"}}}}}, "position"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneLoader, PrefabsStayAsleepAndCopiesWake) {
    Scene scene;
    // The spawner's _target names an id from the separate "prefabs" list, so references reach
    // across both lists.
    LoadSceneJson(scene,
                  {{"objects", {{{"id", "spawner"}, {"components", {{{"type", "Holder"}, {"_target", "box"}}}}}}},
                   {"prefabs", {{{"id", "box"}, {"name", "Box"}, {"components", {{{"type", "Recorder"}}}}}}}},
                  "p.json");
    auto* spawner = scene.FindObjectOfType<Holder>();
    ASSERT_NE(spawner, nullptr);
    GameObject* box = spawner->_target.Get();
    ASSERT_NE(box, nullptr);
    // The prefab can be reached through the reference but counts as inactive, so its recorder has
    // not woken. The copy made below wakes within Instantiate, before any Step.
    EXPECT_FALSE(box->activeInHierarchy());
    EXPECT_FALSE(box->GetComponent<Recorder>()->isAwake());
    GameObject& copy = scene.Instantiate(*box);
    EXPECT_TRUE(copy.GetComponent<Recorder>()->isAwake());
}

TEST(SceneLoader, DumpReadsBack) {
    Scene a;
    LoadSceneJson(a, HolderScene({{"_maxItems", 9}, {"_places", {"slot"}}, {"_flavour", "Sweet"}}), "a.json");
    const Json dump = DumpScene(a);
    Scene b;
    // Only the objects come from the dump. The layers are given again by hand, because an object
    // that names a layer the document does not list is refused.
    LoadSceneJson(b, {{"layers", {{"Player", 3}}}, {"objects", dump["objects"]}}, "dump.json");
    auto* h = b.FindObjectOfType<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->_maxItems, 9);
    EXPECT_EQ(h->_flavour, Flavour::Sweet);
    ASSERT_EQ(h->_places.size(), 1u);
    // Pointers cannot be compared across two scenes, so the stable id shows that the reference
    // found the matching object.
    EXPECT_EQ(h->_places[0]->gameObject().stableId, "slot");
}

}  // namespace
}  // namespace ts::test
