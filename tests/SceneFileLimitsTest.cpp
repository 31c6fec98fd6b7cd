// Scene files written carelessly or with intent: nested includes load every object, and files that
// nest too deep, hold numbers no type can take, are huge or reach outside their folder are refused
// with one short line naming the file and, where there is one, the object, component and field.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestComponents.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/navigation/NavMesh.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

// Writes scene files into a temporary folder, loads them, and checks either the objects that
// appear or the text of the SceneLoadError. Refused texts are mostly table-driven: each case is
// written as bad.json and its message is held to the same rules of prefix, length and single line.
// Tests that need no file hand Json values straight to LoadSceneJson or DescribeJson, and the last
// one runs navigation queries on a scene built that way.
class SceneFiles : public ::testing::Test {
protected:
    SceneFiles() : dir_(fs::temp_directory_path() / ("toyshop-scenefiles-" + std::to_string(::getpid()))) {
        // The process id keeps processes that run at the same time apart, but tests in one process
        // share the path, so leftovers are cleared first.
        fs::remove_all(dir_);
        // Scenes live one level below dir_, so a path that climbs out of the scene's folder by one
        // step still lands inside the temporary folder.
        fs::create_directories(dir_ / "scene");
    }
    ~SceneFiles() override { fs::remove_all(dir_); }

    // The name may contain folders, which are created as needed. The stream is a temporary, closed
    // at the end of its statement, so the text is on file before a test loads it.
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / "scene" / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    fs::path dir_;
};

TEST_F(SceneFiles, IncludesAtAnyDepthLoadEveryObject) {
    // Enough files at each level that the list of loaded documents must grow while an including
    // document is still being read.
    std::string top = R"({"include": [)";
    // Four middle files with four leaves each, plus the top one, make 21 documents.
    for (int i = 0; i < 4; ++i) {
        std::string mid = R"({"include": [)";
        for (int k = 0; k < 4; ++k) {
            const std::string leaf = "leaf" + std::to_string(i) + std::to_string(k);
            Write("parts/" + leaf + ".json", R"({"objects": [{"id": ")" + leaf + R"(", "name": ")" + leaf + R"("}]})");
            // An include is relative to the file that holds it: a middle file in parts/ names its
            // leaf without the folder, while the top file has to write parts/.
            mid += std::string(k ? ", " : "") + "\"" + leaf + ".json\"";
        }
        const std::string name = "mid" + std::to_string(i);
        // `_other` holds the object's own id, so after loading the reference must lead back to the
        // Holder on the same object.
        mid += R"(], "objects": [{"id": ")" + name + R"(", "name": ")" + name + R"(", "components": [{"type": "Holder", "_other": ")" + name + R"("}]}]})";
        Write("parts/" + name + ".json", mid);
        top += std::string(i ? ", " : "") + "\"parts/" + name + ".json\"";
    }
    top += R"(], "objects": [{"id": "top", "name": "Top"}]})";
    const std::string scenePath = Write("scene.json", top);

    Scene scene;
    LoadSceneFile(scene, scenePath);
    EXPECT_NE(scene.FindObjectByStableId("top"), nullptr);
    for (int i = 0; i < 4; ++i) {
        GameObject* mid = scene.FindObjectByStableId("mid" + std::to_string(i));
        ASSERT_NE(mid, nullptr) << i;
        ASSERT_NE(mid->GetComponent<Holder>(), nullptr);
        EXPECT_EQ(mid->GetComponent<Holder>()->_other.Get(), mid->GetComponent<Holder>()) << "fields of included files are read";
        for (int k = 0; k < 4; ++k)
            EXPECT_NE(scene.FindObjectByStableId("leaf" + std::to_string(i) + std::to_string(k)), nullptr) << i << k;
    }
}

// Puts `depth` copies of `open` before `inner` and as many of `close` after it: Nested(2, "[",
// "1", "]") gives [[1]]. It loops rather than recursing, so large depths cost no stack here.
std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    s.reserve(static_cast<size_t>(depth) * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// Places the given members in a Holder on Shop/Shelf, the object path that the messages are
// expected to name. `fields` must be complete members without a trailing comma, unless the broken
// text is the point.
std::string ShelfWith(const std::string& fields) {
    return R"({"objects": [{"name": "Shop", "children": [{"name": "Shelf", "components": [{"type": "Holder", )" + fields +
           "}]}]}]}";
}

// `name` becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores. Every entry of `mustMention` has to occur in the message.
struct BadText {
    const char* name;
    std::string text;
    std::vector<std::string> mustMention;
};

class SceneFileRefused : public SceneFiles, public ::testing::WithParamInterface<BadText> {};

TEST_P(SceneFileRefused, WithOneShortLineNamingTheFile) {
    const std::string path = Write("bad.json", GetParam().text);
    Scene scene;
    try {
        LoadSceneFile(scene, path);
        // FAIL records the failure and returns, so the handler below doesn't take it for a load
        // error.
        FAIL() << "loading should have failed";
    } catch (const SceneLoadError& e) {
        const std::string msg = e.what();
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the path.
        EXPECT_EQ(msg.rfind(path, 0), 0u) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        // The limit includes the path. A message that quoted one of the 100000-character values in
        // full would break it.
        EXPECT_LT(msg.size(), 400u) << msg;
        for (const std::string& part : GetParam().mustMention) EXPECT_NE(msg.find(part), std::string::npos) << msg;
    }
}

const std::string kLong(100000, 'x');

// The numbers sit just past what each type holds. 4294967299 is 2^32 + 3, which cut to 32 bits
// becomes 3, a valid layer, so the range has to be checked before narrowing. 18446744073709551615
// is 2^64 - 1 and would turn into -1 as an int. 1e300 fits a double but not a float, whose limit
// is about 3.4e38, and 1e400 doesn't even fit a double. "sub/../../outside.json" goes down one
// folder and up two, ending one above the scene. The self-including case relies on the test
// writing its text as bad.json.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileRefused,
    ::testing::Values(
        BadText{"ChildrenNestedTenThousandDeep",
                R"({"objects": [)" + Nested(10000, R"({"name": "A", "children": [)", R"({"name": "B"})", "]}") + "]}",
                {"nested deeper than"}},
        BadText{"ARejectedValueNestedFiftyThousandDeep", ShelfWith(R"("_maxItems": )" + Nested(50000, "[", "1", "]")),
                {"nested deeper than"}},
        BadText{"ANumberBeyondADouble", ShelfWith(R"("_speed": 1e400)"),
                {"object Shop/Shelf", "component Holder", "_speed", "1e400", "out of range", "line 1"}},
        BadText{"ANumberBeyondADoubleInAPosition", R"({"objects": [{"name": "Far", "position": [0, 1e999, 0]}]})",
                {"object Far", "position", "out of range"}},
        BadText{"AFloatBeyondAnIntForAnInt", ShelfWith(R"("_maxItems": 1e30)"), {"Shop/Shelf", "Holder", "_maxItems", "32 bits"}},
        BadText{"AnUnsignedBeyondAnIntForAnInt", ShelfWith(R"("_maxItems": 18446744073709551615)"),
                {"_maxItems", "32 bits"}},
        BadText{"ANumberBeyondAFloat", ShelfWith(R"("_speed": 1e300)"), {"_speed", "float's range"}},
        BadText{"ALayerNumberThatWrapsToASmallOne", R"({"layers": {"Big": 4294967299}})", {"layers.Big", "0..31"}},
        BadText{"AnObjectLayerThatWrapsToASmallOne", R"({"objects": [{"name": "A", "layer": 4294967299}]})",
                {"object A", "layer", "0..31"}},
        BadText{"ALongBadValueIsQuotedShort", ShelfWith(R"("_maxItems": ")" + kLong + "\""), {"_maxItems", "xxx..."}},
        BadText{"ALongUnknownKeyIsQuotedShort", R"({"objects": [{"name": "A", ")" + kLong + R"(": 1}]})", {"unknown key", "xxx..."}},
        BadText{"AnUnterminatedLongString", R"({"objects": [{"name": ")" + kLong, {"not valid JSON"}},
        BadText{"TextThatIsNotJson", "{\"objects\": [\n  {\"name\": tru}]}", {"not valid JSON", "line 2"}},
        BadText{"AnAbsoluteInclude", R"({"include": ["/etc/passwd"]})", {"include", "/etc/passwd", "relative path"}},
        BadText{"AnIncludeUpAndOut", R"({"include": ["../outside.json"]})", {"include", "leaves the scene's folder"}},
        BadText{"AnIncludeInAndThenOut", R"({"include": ["sub/../../outside.json"]})", {"leaves the scene's folder"}},
        BadText{"AFileIncludingItself", R"({"include": ["bad.json"]})", {"includes nest too deeply"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFiles, AFolderInsideIsIncludedButNotAFolderAsTheScene) {
    // Goes up from sub/ but lands in the scene's own folder, so the limit is that folder and not
    // the one of the including file.
    Write("sub/inner.json", R"({"include": ["../sibling.json"]})");
    Write("sibling.json", R"({"objects": [{"id": "sib", "name": "Sibling"}]})");
    const std::string top = Write("scene.json", R"({"include": ["sub/inner.json"]})");
    Scene scene;
    LoadSceneFile(scene, top);
    EXPECT_NE(scene.FindObjectByStableId("sib"), nullptr) << "a path that stays inside the scene's folder is fine";

    Scene other;
    // This folder exists because writing sub/inner.json created it.
    const std::string folder = (dir_ / "scene" / "sub").string();
    try {
        LoadSceneFile(other, folder);
        FAIL();
    } catch (const SceneLoadError& e) {
        // The whole message is compared, so nothing may be added to it.
        EXPECT_EQ(std::string(e.what()), folder + ": is a directory, not a scene file");
    }
}

TEST_F(SceneFiles, AFileBeyondTheSizeCapIsRefusedBeforeItIsRead) {
    const std::string path = Write("huge.json", "");
    // 64u << 20 is 67108864 bytes. They read as zeros, which isn't JSON, so getting the size
    // message shows that the size is checked before any parsing.
    fs::resize_file(path, 64u << 20);  // sparse: no disk is used
    Scene scene;
    try {
        LoadSceneFile(scene, path);
        FAIL();
    } catch (const SceneLoadError& e) {
        EXPECT_NE(std::string(e.what()).find(path + ": too large"), std::string::npos) << e.what();
    }
}

TEST_F(SceneFiles, ADeepDocumentBuiltInCodeIsRefusedToo) {
    Json objects = Json::array({Json{{"name", "Leaf"}}});
    // Each turn wraps the list so far in a new parent, giving 1001 levels of objects. No text is
    // parsed here, so the loader itself has to notice the depth.
    for (int i = 0; i < 1000; ++i) objects = Json::array({Json{{"name", "A"}, {"children", objects}}});
    Scene scene;
    try {
        LoadSceneJson(scene, Json{{"objects", objects}}, "built.json");
        FAIL();
    } catch (const SceneLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("objects nest deeper than"), std::string::npos) << e.what();
        // The full path of the deepest object would take about 2000 characters, so the message
        // can't spell it out.
        EXPECT_LT(std::string(e.what()).size(), 400u);
    }
}

TEST(DescribeJson, StaysShortForLongAndDeepValues) {
    Json deep = 1;
    // Moving hands the nested value on instead of copying all its levels on every turn.
    for (int i = 0; i < 100000; ++i) deep = Json::array({std::move(deep)});
    EXPECT_LT(DescribeJson(deep).size(), 60u);
    EXPECT_LT(DescribeJson(Json(std::string(100000, 'y'))).size(), 60u);
    EXPECT_EQ(DescribeJson(Json::array({1, 2})), "a list [1,2]");
    // Cut inside a multi-byte character, the text stays valid.
    const std::string snow = DescribeJson(Json(std::string(200, 'a') + "\xe2\x98\x83"));
    // dump() throws on text that isn't valid UTF-8, so a character cut in half would show up here.
    EXPECT_NO_THROW((void)Json(snow).dump());
}

// Obstacles and queries millions of kilometres away must neither overflow the grid's integer
// coordinates nor ask for a grid larger than its cell budget.
TEST(NavigationFarAway, FarObstaclesKeepTheGridBoundedAndQueriesSafe) {
    const Json box = {{"type", "BoxCollider"}, {"_size", {1, 2, 1}}, {"_isStatic", true}};
    // Both are finite floats far beyond any integer type. Between -far and far the span is 1e34
    // for the first, while for the second 6e38 exceeds even a float and becomes infinite.
    for (const float far : {5e33f, 3e38f}) {
        SCOPED_TRACE(far);
        Scene scene;
        LoadSceneJson(scene,
                      {{"objects",
                        {{{"name", "Near"}, {"position", {0, 0, 0}}, {"components", {box}}},
                         {{"name", "Far"}, {"position", {far, 0, far}}, {"components", {box}}},
                         {{"name", "Thin"}, {"position", {-far, 0, 0.5}}, {"components", {box}}}}}},
                      "far.json");
        NavMesh& mesh = scene.System<NavMesh>();
        // The points cover the origin, a corner with an obstacle, one without, and one beyond all
        // obstacles close to the largest float.
        for (const glm::vec3& p : {glm::vec3(0, 0, 0), glm::vec3(far, 0, far), glm::vec3(-far, 0, -far),
                                   glm::vec3(3.4e38f, 0, -3.4e38f)}) {
            (void)mesh.IsWalkable(p);
            // The answers are thrown away: these calls only have to return, and the checks on the
            // grid follow after them.
            glm::vec3 hit;
            (void)mesh.SamplePosition(p, 1e38f, hit);
            std::vector<glm::vec3> path;
            (void)mesh.CalculatePath(glm::vec3(0, 0, 0), p, path);
            (void)mesh.SegmentClear(glm::vec3(0, 0, 0), p);
        }
        ASSERT_FALSE(mesh.isOpen());
        // Widened before multiplying, so a huge grid can't wrap around to a small product and
        // pass.
        EXPECT_LE(static_cast<long long>(mesh.width()) * mesh.depth(), NavMesh::kMaxCells);
    }
}

}  // namespace
}  // namespace ts::test
