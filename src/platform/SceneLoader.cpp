#include "platform/SceneLoader.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/Scene.h"

namespace ts {
namespace {

struct PendingObject {
    const Json* json;
    GameObject* object;
    std::string file;
};

class Loader {
public:
    explicit Loader(Scene& scene) : scene_(scene) {}

    void LoadDocument(const Json& doc, const std::string& file, int depth) {
        if (depth > 16) Fail(file, "", "", "", "includes nest too deeply (a file including itself?)");
        if (!doc.is_object()) Fail(file, "", "", "", "expected a JSON object at the top, got " + DescribeJson(doc));
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& k = it.key();
            if (k != "layers" && k != "objects" && k != "prefabs" && k != "include")
                Fail(file, "", "", "", "unknown top-level key \"" + k + "\"");
        }
        if (auto it = doc.find("layers"); it != doc.end()) {
            if (!it->is_object()) Fail(file, "", "", "layers", "expected an object of name: number");
            for (auto l = it->begin(); l != it->end(); ++l) {
                if (!l->is_number_integer() || l->get<int>() < 0 || l->get<int>() > 31)
                    Fail(file, "", "", "layers." + l.key(), "expected a layer number 0..31, got " + DescribeJson(*l));
                layers_[l.key()] = l->get<int>();
            }
        }
        if (auto it = doc.find("include"); it != doc.end()) {
            if (!it->is_array()) Fail(file, "", "", "include", "expected a list of file names");
            for (const Json& inc : *it) {
                if (!inc.is_string()) Fail(file, "", "", "include", "expected a file name, got " + DescribeJson(inc));
                const auto path = (std::filesystem::path(file).parent_path() / inc.get<std::string>()).string();
                documents_.push_back(ParseFile(path));
                LoadDocument(documents_.back(), path, depth + 1);
            }
        }
        for (const char* section : {"objects", "prefabs"}) {
            auto it = doc.find(section);
            if (it == doc.end()) continue;
            if (!it->is_array()) Fail(file, "", "", section, "expected a list of objects");
            Transform* parent = std::string(section) == "prefabs" ? &scene_.PrefabRoot() : nullptr;
            for (const Json& o : *it) CreateObject(o, parent, file, "");
        }
    }

    void ReadAllFields() {
        FieldReadContext ctx;
        ctx.resolveObject = [this](std::string_view id) -> GameObject* {
            auto it = byId_.find(std::string(id));
            return it == byId_.end() ? nullptr : it->second;
        };
        for (const PendingObject& p : pending_) {
            const Json* comps = nullptr;
            if (auto it = p.json->find("components"); it != p.json->end()) comps = &*it;
            if (!comps) continue;
            size_t index = 0;
            for (const Json& cj : *comps) {
                Component& c = *p.object->components()[index++];
                try {
                    ReadComponentFields(c, cj, ctx);
                } catch (const FieldError& e) {
                    Fail(p.file, p.object->Path(), c.TypeName(), "", e.what());
                }
            }
        }
    }

    static Json ParseFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw SceneLoadError(path + ": cannot open the file");
        std::stringstream buffer;
        buffer << in.rdbuf();
        try {
            return Json::parse(buffer.str());
        } catch (const Json::parse_error& e) {
            throw SceneLoadError(path + ": not valid JSON: " + e.what());
        }
    }

    std::vector<Json> documents_;  // keeps included documents alive for the field pass

private:
    [[noreturn]] static void Fail(const std::string& file, const std::string& objectPath, const std::string& component,
                                  const std::string& field, const std::string& what) {
        std::string msg = file;
        if (!objectPath.empty()) msg += ": object " + objectPath;
        if (!component.empty()) msg += ": component " + component;
        if (!field.empty()) msg += ": " + field;
        msg += ": " + what;
        throw SceneLoadError(msg);
    }

    void CreateObject(const Json& j, Transform* parent, const std::string& file, const std::string& parentPath) {
        if (!j.is_object()) Fail(file, parentPath, "", "", "expected an object, got " + DescribeJson(j));
        std::string name = "GameObject";
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) Fail(file, parentPath, "", "name", "expected a string, got " + DescribeJson(*it));
            name = it->get<std::string>();
        }
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        static const std::unordered_set<std::string> keys = {"id",       "name",  "active",     "layer",   "position",
                                                             "rotation", "scale", "components", "children"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!keys.count(it.key())) Fail(file, path, "", "", "unknown key \"" + it.key() + "\"");

        GameObject& o = scene_.CreateObject(name, parent);
        if (auto it = j.find("id"); it != j.end()) {
            if (!it->is_string() || it->get<std::string>().empty())
                Fail(file, path, "", "id", "expected a non-empty string, got " + DescribeJson(*it));
            o.stableId = it->get<std::string>();
            if (!byId_.emplace(o.stableId, &o).second) Fail(file, path, "", "id", "the id \"" + o.stableId + "\" is used twice");
        }
        if (auto it = j.find("active"); it != j.end()) {
            if (!it->is_boolean()) Fail(file, path, "", "active", "expected a boolean, got " + DescribeJson(*it));
            o.SetActive(it->get<bool>());
        }
        if (auto it = j.find("layer"); it != j.end()) {
            if (it->is_string()) {
                auto l = layers_.find(it->get<std::string>());
                if (l == layers_.end()) Fail(file, path, "", "layer", "no layer is named " + it->dump());
                o.layer = l->second;
            } else if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() <= 31) {
                o.layer = it->get<int>();
            } else {
                Fail(file, path, "", "layer", "expected a layer name or a number 0..31, got " + DescribeJson(*it));
            }
        }
        FieldReadContext none;
        auto readVec = [&](const char* key, auto apply) {
            auto it = j.find(key);
            if (it == j.end()) return;
            glm::vec3 v;
            try {
                FieldTraits<glm::vec3>::Read(v, *it, none);
            } catch (const FieldError& e) {
                Fail(file, path, "", key, e.what());
            }
            apply(v);
        };
        readVec("position", [&](const glm::vec3& v) { o.transform().SetLocalPosition(v); });
        readVec("rotation", [&](const glm::vec3& v) { o.transform().SetLocalEulerAngles(v); });
        readVec("scale", [&](const glm::vec3& v) { o.transform().SetLocalScale(v); });

        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) Fail(file, path, "", "components", "expected a list");
            for (const Json& cj : *it) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                    Fail(file, path, "", "components", "each component needs a \"type\" string, got " + DescribeJson(cj));
                const std::string type = cj["type"].get<std::string>();
                const ComponentType* t = FindComponentType(type);
                if (!t) Fail(file, path, type, "", "no component type is named " + type);
                Component* c = o.AddComponent(*t);
                if (auto e = cj.find("enabled"); e != cj.end()) {
                    if (!e->is_boolean()) Fail(file, path, type, "enabled", "expected a boolean, got " + DescribeJson(*e));
                    c->SetEnabled(e->get<bool>());
                }
            }
        }
        pending_.push_back({&j, &o, file});
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) Fail(file, path, "", "children", "expected a list of objects");
            for (const Json& child : *it) CreateObject(child, &o.transform(), file, path);
        }
    }

    Scene& scene_;
    std::unordered_map<std::string, int> layers_;
    std::unordered_map<std::string, GameObject*> byId_;
    std::vector<PendingObject> pending_;
};

Json DumpObject(GameObject& o) {
    Json j;
    if (!o.stableId.empty()) j["id"] = o.stableId;
    j["name"] = o.name;
    if (!o.activeSelf()) j["active"] = false;
    if (o.layer) j["layer"] = o.layer;
    const Transform& t = o.transform();
    j["position"] = FieldTraits<glm::vec3>::Write(t.localPosition());
    j["rotation"] = FieldTraits<glm::quat>::Write(t.localRotation());
    j["scale"] = FieldTraits<glm::vec3>::Write(t.localScale());
    Json comps = Json::array();
    for (const auto& c : o.components()) {
        Json cj = DumpComponentFields(*c);
        cj["type"] = c->TypeName();
        if (!c->enabled()) cj["enabled"] = false;
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    Json children = Json::array();
    for (Transform* child : t.children()) children.push_back(DumpObject(child->gameObject()));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

}  // namespace

void LoadSceneJson(Scene& scene, const Json& document, const std::string& sourceName) {
    Loader loader(scene);
    scene.SuspendActivation();
    try {
        loader.LoadDocument(document, sourceName, 0);
        loader.ReadAllFields();
    } catch (...) {
        scene.ResumeActivation();
        throw;
    }
    scene.ResumeActivation();
    scene.Activate();
}

void LoadSceneFile(Scene& scene, const std::string& path) {
    const Json doc = Loader::ParseFile(path);
    LoadSceneJson(scene, doc, path);
}

Json DumpScene(Scene& scene) {
    Json objects = Json::array();
    for (GameObject* root : scene.RootObjects()) objects.push_back(DumpObject(*root));
    Json prefabs = Json::array();
    for (Transform* t : scene.PrefabRoot().children()) prefabs.push_back(DumpObject(t->gameObject()));
    return Json{{"objects", std::move(objects)}, {"prefabs", std::move(prefabs)}};
}

}  // namespace ts
