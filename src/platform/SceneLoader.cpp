/*
 * Turns scene JSON into game objects and writes a scene back out as JSON. Text passes through an
 * event-driven parser that builds the document under a depth limit and remembers its place for
 * error messages. Loading then takes two passes: the first creates the objects and components of
 * the document and its includes, the second reads the component fields, so a field can refer by id
 * to an object that comes later or from another file. The second pass follows pointers into the
 * parsed documents, which must stay alive and unmoved until it ends. Activation is suspended
 * during both passes, and the scene is activated once they succeed.
 */
#include "platform/SceneLoader.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/Scene.h"

namespace ts {
namespace {

namespace fs = std::filesystem;

// Limits that keep a careless or hostile file from exhausting the stack or memory. The shipped
// scene is about half a megabyte and nests 20 levels deep.
constexpr std::uintmax_t kMaxSceneBytes = 16u << 20;  // a scene and all its includes together
// Counts open arrays and objects together. An object at object depth d sits inside 1 + 2d of them,
// so depth 48 uses 97; its components list, a component and one array in a field bring that to
// exactly 100. Raising kMaxObjectDepth therefore means raising this too.
constexpr int kMaxJsonDepth = 100;
// Checked again in CreateObject, because a document handed to LoadSceneJson need not have come
// through SceneParser and its depth limit.
constexpr int kMaxObjectDepth = 48;   // objects nested through "children"
// The first document has depth 0, so a chain of 16 includes below it loads and the 17th is
// refused. This is also what ends a file that includes itself.
constexpr int kMaxIncludeDepth = 16;
constexpr std::size_t kMaxPathInMessage = 200;

// An object created in the first pass whose fields are still to be read. `json` points into a
// document held elsewhere, so that document must outlive the entry; `file` is kept for error
// messages, since entries from several includes share one list.
struct PendingObject {
    const Json* json;
    GameObject* object;
    std::string file;
};

// Joins the parts that are not empty, from the outside in, as in "a.json: object Room/Door:
// component Light: color: expected ...". It throws in every case, so callers rely on not
// continuing past it.
[[noreturn]] void Fail(const std::string& file, const std::string& objectPath, const std::string& component,
                       const std::string& field, const std::string& what) {
    std::string msg = file;
    if (!objectPath.empty()) {
        // Keep the end of a long path: the object nearest the fault says most.
        const std::string shown = objectPath.size() > kMaxPathInMessage
                                      ? "..." + objectPath.substr(objectPath.size() - kMaxPathInMessage)
                                      : objectPath;
        msg += ": object " + shown;
    }
    if (!component.empty()) msg += ": component " + Excerpt(component);
    if (!field.empty()) msg += ": " + Excerpt(field, 80);
    msg += ": " + what;
    throw SceneLoadError(msg);
}

// Builds the document from parser events, refusing nesting past kMaxJsonDepth before it can
// exhaust the stack, and keeps track of where it is so that a parse error can name the object,
// component and field it happened in, as every other loading error does.
class SceneParser final : public nlohmann::json_sax<Json> {
public:
    // The scalar callbacks share Value(), which puts the value where the innermost open container
    // expects it. Returning true tells the library to go on; false stops the parse.
    bool null() override { return Value(nullptr); }
    bool boolean(bool v) override { return Value(v); }
    bool number_integer(number_integer_t v) override { return Value(v); }
    bool number_unsigned(number_unsigned_t v) override { return Value(v); }
    bool number_float(number_float_t v, const string_t&) override { return Value(v); }
    bool string(string_t& v) override {
        // Names and types are copied before the move below empties the string. They are noted for
        // every open object, whatever it stands for, and DescribePlace decides which of them
        // matter.
        if (!frames_.empty() && !frames_.back().isArray) {
            Frame& f = frames_.back();
            if (f.key == "name") f.name = v;
            if (f.key == "type") f.type = v;
        }
        return Value(std::move(v));
    }
    bool binary(binary_t&) override { return Value(nullptr); }  // JSON text never holds binary
    bool key(string_t& k) override {
        // A key event comes only inside an open object, so there is a frame to store it in. The
        // key stays there after its value is read, until the next key replaces it.
        frames_.back().key = k;
        return true;
    }
    bool start_object(std::size_t) override { return Open(Json::object()); }
    bool start_array(std::size_t) override { return Open(Json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    // Called by the library for its own errors. The open frames are left as they are, because
    // DescribePlace reads them after the parse has stopped.
    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& ex) override {
        errorPosition_ = position;
        havePosition_ = true;
        // In nlohmann::json, id 406 is the error for a number that does not fit; the text is valid
        // JSON then, so it gets its own wording.
        if (ex.id == 406) {
            error_ = "the number " + Excerpt(lastToken) + " is out of range";
        } else {
            // The library's wording without its tag, and only a short excerpt of what it read.
            std::string what = ex.what();
            if (auto tag = what.find("] "); what.rfind("[json.exception", 0) == 0 && tag != std::string::npos)
                what.erase(0, tag + 2);
            // The line and column come first in our own words.
            if (auto place = what.find(": "); what.rfind("parse error at ", 0) == 0 && place != std::string::npos)
                what.erase(0, place + 2);
            // Cuts the message at the token and puts a shortened copy back, since a long
            // unterminated string would otherwise be quoted whole. What the library wrote after
            // the token is dropped.
            if (auto last = what.find("; last read: '"); last != std::string::npos)
                what = what.substr(0, last) + "; last read: '" + Excerpt(lastToken) + "'";
            error_ = "not valid JSON: " + what;
        }
        return false;
    }

    // Throws SceneLoadError naming `file` and where in it the text went wrong.
    Json Parse(std::string_view text, const std::string& file) {
        // The last argument asks for strict parsing: anything but whitespace after the first
        // complete value is an error.
        const bool ok = Json::sax_parse(text.begin(), text.end(), this, Json::input_format_t::json, true);
        // The document is moved out and the frames are not reset, so one parser serves one text;
        // callers make a new one each time.
        if (ok && error_.empty()) return std::move(root_);
        if (error_.empty()) error_ = "not valid JSON";
        std::string objectPath, component, field;
        DescribePlace(objectPath, component, field);
        Fail(file, objectPath, component, field,
             havePosition_ ? LineAndColumn(text, errorPosition_) + ": " + error_ : error_);
    }

private:
    // One container that is still open. `value` points into the tree under root_, and the frames
    // run from the outermost container to the innermost.
    struct Frame {
        Json* value = nullptr;
        bool isArray = false;
        std::size_t count = 0;  // elements so far (arrays)
        std::string key;        // the key being read (objects)
        std::string name, type;
    };

    // Stores a finished scalar. With no frame open it is the whole document; in an object, a
    // repeated key overwrites the earlier value, so the last one wins.
    bool Value(Json v) {
        if (frames_.empty()) {
            root_ = std::move(v);
            return true;
        }
        Frame& f = frames_.back();
        if (f.isArray) {
            f.value->push_back(std::move(v));
            ++f.count;
        } else {
            (*f.value)[f.key] = std::move(v);
        }
        return true;
    }

    bool Open(Json empty) {
        // Tested before anything is stored, so the 101st open container is refused. No position is
        // recorded for this error, and Parse then reports the place by object and field alone.
        if (static_cast<int>(frames_.size()) >= kMaxJsonDepth) {
            error_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        Json* slot;
        if (frames_.empty()) {
            root_ = std::move(empty);
            slot = &root_;
        } else if (Frame& f = frames_.back(); f.isArray) {
            f.value->push_back(std::move(empty));
            slot = &f.value->back();
            // Counted on opening, not on closing, so while an element is being read its index is
            // count - 1.
            ++f.count;
        } else {
            // Finds or creates the entry; the assignment below also clears what an earlier use of
            // the same key left there.
            slot = &(*f.value)[f.key];
            *slot = std::move(empty);
        }
        // Only the innermost open value is ever appended to, so pointers to open values stay valid.
        Frame frame;
        frame.value = slot;
        frame.isArray = slot->is_array();
        frames_.push_back(std::move(frame));
        return true;
    }

    bool Close() {
        // The parent frame becomes the innermost again, with its key still naming the value just
        // closed. An error right after that value is thus reported at that key.
        frames_.pop_back();
        return true;
    }

    // Where the parser stopped, in the loader's own terms: the object path (names where they
    // came before the fault), the component type and the field within it.
    void DescribePlace(std::string& objectPath, std::string& component, std::string& field) const {
        // Walks from the outermost frame inwards. With the second element of "objects" named Door,
        // the first of its components of type Light, and the fault at key "color", it gives object
        // "Door", component "Light" and field "color".
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            const Frame& parent = frames_[i];
            if (parent.isArray) continue;
            const std::string& key = parent.key;
            const bool listOfObjects = key == "objects" || key == "prefabs" || key == "children";
            // These keys have a special meaning only while no component or field has been entered.
            // Below that point a field that happens to be called "children" is plain data and goes
            // into the field path.
            if (component.empty() && field.empty() && (listOfObjects || key == "components") && frames_[i + 1].isArray) {
                const Frame& list = frames_[i + 1];
                if (i + 2 >= frames_.size()) {  // the fault is in the list itself
                    field = key;
                    return;
                }
                const Frame& element = frames_[i + 2];
                // Stands in when the fault comes before the name or type was read: in the second
                // element of "objects" this gives "objects[1]". The count is at least 1 here, as
                // the element was counted when it was opened.
                const std::string index = key + "[" + std::to_string(list.count - 1) + "]";
                if (listOfObjects) {
                    objectPath += (objectPath.empty() ? "" : "/") + (element.name.empty() ? index : Excerpt(element.name));
                } else {
                    component = element.type.empty() ? index : element.type;
                }
                // Skips the list's frame; the loop's own step then lands on the element, which
                // acts as the parent in the next round.
                ++i;
                continue;
            }
            // Ordinary nesting becomes a dotted path with indexes, such as "points[2].x". The
            // index is added only if a container inside the array is open; for a fault among plain
            // array elements the array's name is enough.
            field += (field.empty() ? "" : ".") + key;
            if (frames_[i + 1].isArray && i + 2 < frames_.size())
                field += "[" + std::to_string(frames_[i + 1].count - 1) + "]";
        }
        // The innermost object: the fault is in the value of its current key.
        if (!frames_.empty() && !frames_.back().isArray && !frames_.back().key.empty())
            field += (field.empty() ? "" : ".") + frames_.back().key;
    }

    static std::string LineAndColumn(std::string_view text, std::size_t position) {
        position = std::min(position, text.size());
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i + 1 < position; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    Json root_;
    std::vector<Frame> frames_;
    // Empty means no error so far; Parse relies on this to tell a described failure from an
    // undescribed one.
    std::string error_;
    std::size_t errorPosition_ = 0;
    bool havePosition_ = false;  // only the library's own errors say where they are
};

// State for one load. Layers, ids and pending objects are shared by the main document and its
// includes, so a layer name declared in one file works in those read after it, and an id must be
// unique across them all.
class Loader {
public:
    Loader(Scene& scene, const std::string& rootFile, std::uintmax_t bytesRead)
        : scene_(scene), rootFolder_(fs::path(rootFile).parent_path()), bytesRead_(bytesRead) {}

    // The order matters: layers first, so that includes can use this file's names, then includes,
    // then this file's own objects. Unknown top-level keys are refused before anything from this
    // document is created.
    void LoadDocument(const Json& doc, const std::string& file, int depth) {
        if (depth > kMaxIncludeDepth) Fail(file, "", "", "", "includes nest too deeply (a file including itself?)");
        if (!doc.is_object()) Fail(file, "", "", "", "expected a JSON object at the top, got " + DescribeJson(doc));
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& k = it.key();
            if (k != "layers" && k != "objects" && k != "prefabs" && k != "include")
                Fail(file, "", "", "", "unknown top-level key \"" + Excerpt(k) + "\"");
        }
        if (auto it = doc.find("layers"); it != doc.end()) {
            if (!it->is_object()) Fail(file, "", "", "layers", "expected an object of name: number");
            for (auto l = it->begin(); l != it->end(); ++l) {
                int layer = -1;
                // A number written as 2.0 is refused, as it is not an integer in JSON terms. A
                // name declared again, here or in a later include, takes the newer number for the
                // objects created after it.
                if (!l->is_number_integer() || !JsonToInt(*l, layer) || layer < 0 || layer > 31)
                    Fail(file, "", "", "layers." + l.key(), "expected a layer number 0..31, got " + DescribeJson(*l));
                layers_[l.key()] = layer;
            }
        }
        if (auto it = doc.find("include"); it != doc.end()) {
            if (!it->is_array()) Fail(file, "", "", "include", "expected a list of file names");
            for (const Json& inc : *it) {
                if (!inc.is_string()) Fail(file, "", "", "include", "expected a file name, got " + DescribeJson(inc));
                // Resolved against the including file, not the main scene, so files in a subfolder
                // can name their neighbours directly.
                const std::string path = IncludedPath(file, inc.get<std::string>());
                // Each document gets its own node: objects keep pointers into it for the field pass.
                documents_.push_back(std::make_unique<Json>(ParseFile(path, &bytesRead_)));
                // The recursive call may append to documents_ as well. The reference passed here
                // survives that, because the vector relocates its pointers and not the documents
                // they own.
                LoadDocument(*documents_.back(), path, depth + 1);
            }
        }
        for (const char* section : {"objects", "prefabs"}) {
            auto it = doc.find(section);
            if (it == doc.end()) continue;
            if (!it->is_array()) Fail(file, "", "", section, "expected a list of objects");
            // A null parent makes a root object; prefabs go under the prefab root, which keeps
            // them out of the live hierarchy.
            Transform* parent = std::string(section) == "prefabs" ? &scene_.PrefabRoot() : nullptr;
            for (const Json& o : *it) CreateObject(o, parent, file, "", 1);
        }
    }

    // The second pass. It must run after every document is loaded, since byId_ is complete only
    // then.
    void ReadAllFields() {
        FieldReadContext ctx;
        ctx.resolveObject = [this](std::string_view id) -> GameObject* {
            auto it = byId_.find(std::string(id));
            // An unknown id gives null rather than an error here; what that means is left to the
            // code reading the field.
            return it == byId_.end() ? nullptr : it->second;
        };
        for (const PendingObject& p : pending_) {
            const Json* comps = nullptr;
            if (auto it = p.json->find("components"); it != p.json->end()) comps = &*it;
            if (!comps) continue;
            size_t index = 0;
            for (const Json& cj : *comps) {
                // Pairs entry n of the JSON list with component n of the object. CreateObject must
                // therefore add one component per entry, in the same order, and has already
                // checked that each entry is an object.
                Component& c = *p.object->components()[index++];
                try {
                    ReadComponentFields(c, cj, ctx);
                } catch (const FieldError& e) {
                    // FieldError knows nothing of files or objects, so it is rethrown with the
                    // place added.
                    Fail(p.file, p.object->Path(), c.TypeName(), "", e.what());
                }
            }
        }
    }

    // Reads and parses one file; *budget counts the bytes read so far against kMaxSceneBytes.
    static Json ParseFile(const std::string& path, std::uintmax_t* budget) {
        std::error_code ec;
        // The error code form does not throw, so a missing file passes this test and is reported
        // by the open below. Directories are singled out because some platforms let a stream open
        // one and fail only on reading.
        const auto status = fs::status(path, ec);
        if (fs::is_directory(status)) throw SceneLoadError(path + ": is a directory, not a scene file");
        std::ifstream in(path, std::ios::binary);
        if (!in) throw SceneLoadError(path + ": cannot open the file");
        // What is left of the shared budget: after 10 MB, 6 MB remain. The min keeps the unsigned
        // subtraction from wrapping round when the budget is already spent.
        const std::uintmax_t allowed = kMaxSceneBytes - std::min(kMaxSceneBytes, *budget);
        std::string text;
        char chunk[1 << 16];
        // Read in chunks rather than trusting the size: a device or pipe has none.
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
            // The last, short read fails the stream yet still delivers bytes, which is why the
            // loop also looks at gcount(). The read after it yields 0 and ends the loop.
            text.append(chunk, static_cast<std::size_t>(in.gcount()));
            // Tested after each chunk, so the text exceeds the limit by at most one 64 KB chunk
            // before the load gives up.
            if (text.size() > allowed)
                throw SceneLoadError(path + ": too large for a scene file (a scene and its includes may hold at most " +
                                     std::to_string(kMaxSceneBytes >> 20) + " MB)");
        }
        // Reaching the end also stops the loop, but only a real read error sets bad(); without
        // this test a partly read file would go on to the parser.
        if (in.bad()) throw SceneLoadError(path + ": cannot read the file");
        *budget += text.size();
        return SceneParser().Parse(text, path);
    }

    std::vector<std::unique_ptr<Json>> documents_;  // keeps included documents alive for the field pass

private:
    // An include is a relative path inside the scene's own folder: a scene file must not reach
    // other files on the machine.
    std::string IncludedPath(const std::string& from, const std::string& name) {
        const fs::path relative(name);
        // is_absolute() alone is not enough: on Windows "C:x" and "\x" are not absolute, yet
        // joining them would discard the folder on the left.
        if (name.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
            Fail(from, "", "", "include", "\"" + Excerpt(name) + "\" is not a relative path inside the scene's folder");
        const fs::path joined = (fs::path(from).parent_path() / relative).lexically_normal();
        // With the scene in "scenes", "../b.json" included from "scenes/rooms/a.json" becomes
        // "scenes/b.json", which is "b.json" inside the folder and accepted. "../../c.json"
        // becomes "c.json", which is "../c.json" seen from "scenes" and refused.
        const fs::path inside = joined.lexically_relative(rootFolder_.lexically_normal());
        if (inside.empty() || *inside.begin() == "..") Fail(from, "", "", "include", "\"" + Excerpt(name) + "\" leaves the scene's folder");
        return joined.string();
    }

    // Creates one object, then its children, parents first. Component fields are left for
    // ReadAllFields; everything else on the object is set here. `parentPath` is only for error
    // messages, and `depth` is 1 for an object directly in a section.
    void CreateObject(const Json& j, Transform* parent, const std::string& file, const std::string& parentPath,
                      int depth) {
        if (depth > kMaxObjectDepth)
            Fail(file, parentPath, "", "children",
                 "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        if (!j.is_object()) Fail(file, parentPath, "", "", "expected an object, got " + DescribeJson(j));
        std::string name = "GameObject";
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) Fail(file, parentPath, "", "name", "expected a string, got " + DescribeJson(*it));
            name = it->get<std::string>();
        }
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        static const std::unordered_set<std::string> keys = {"id",       "name",  "active",     "layer",   "position",
                                                             "rotation", "scale", "components", "children"};
        // The name is read before this check so that the message can say which object has the
        // unknown key. A misspelt key fails the load instead of being ignored.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!keys.count(it.key())) Fail(file, path, "", "", "unknown key \"" + Excerpt(it.key()) + "\"");

        GameObject& o = scene_.CreateObject(name, parent);
        if (auto it = j.find("id"); it != j.end()) {
            if (!it->is_string() || it->get<std::string>().empty())
                Fail(file, path, "", "id", "expected a non-empty string, got " + DescribeJson(*it));
            o.stableId = it->get<std::string>();
            // emplace leaves an existing entry alone and reports false, which is how a repeated id
            // is noticed, even across files or between objects and prefabs.
            if (!byId_.emplace(o.stableId, &o).second) Fail(file, path, "", "id", "the id \"" + Excerpt(o.stableId) + "\" is used twice");
        }
        if (auto it = j.find("active"); it != j.end()) {
            if (!it->is_boolean()) Fail(file, path, "", "active", "expected a boolean, got " + DescribeJson(*it));
            o.SetActive(it->get<bool>());
        }
        if (auto it = j.find("layer"); it != j.end()) {
            if (it->is_string()) {
                // Finds names declared in this document or in one read before it; a name declared
                // only in a later include is not known yet.
                auto l = layers_.find(it->get<std::string>());
                if (l == layers_.end()) Fail(file, path, "", "layer", "no layer is named " + DescribeJson(*it));
                o.layer = l->second;
            } else if (int n = -1; it->is_number_integer() && JsonToInt(*it, n) && n >= 0 && n <= 31) {
                o.layer = n;
            } else {
                Fail(file, path, "", "layer", "expected a layer name or a number 0..31, got " + DescribeJson(*it));
            }
        }
        // Position, rotation and scale are plain numbers that refer to no object, so a context
        // without a resolver is enough.
        FieldReadContext none;
        auto readVec = [&](const char* key, auto apply) {
            auto it = j.find(key);
            // An absent key leaves the value the new object already has.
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
        // Read as three Euler angles, not as the four numbers of a quaternion.
        readVec("rotation", [&](const glm::vec3& v) { o.transform().SetLocalEulerAngles(v); });
        readVec("scale", [&](const glm::vec3& v) { o.transform().SetLocalScale(v); });

        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) Fail(file, path, "", "components", "expected a list");
            for (const Json& cj : *it) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                    Fail(file, path, "", "components", "each component needs a \"type\" string, got " + DescribeJson(cj));
                const std::string type = cj["type"].get<std::string>();
                const ComponentType* t = FindComponentType(type);
                if (!t) Fail(file, path, type, "", "no component type is named " + Excerpt(type));
                // Added even if it will be disabled or its object is inactive, to keep the list in
                // step with the JSON for ReadAllFields.
                Component* c = o.AddComponent(*t);
                if (auto e = cj.find("enabled"); e != cj.end()) {
                    if (!e->is_boolean()) Fail(file, path, type, "enabled", "expected a boolean, got " + DescribeJson(*e));
                    c->SetEnabled(e->get<bool>());
                }
            }
        }
        // Queued before the children, so fields are read parent first. `j` is an element inside
        // its document, which is why documents must not be changed or freed between the passes.
        pending_.push_back({&j, &o, file});
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) Fail(file, path, "", "children", "expected a list of objects");
            for (const Json& child : *it) CreateObject(child, &o.transform(), file, path, depth + 1);
        }
    }

    Scene& scene_;
    fs::path rootFolder_;
    std::uintmax_t bytesRead_;
    std::unordered_map<std::string, int> layers_;
    std::unordered_map<std::string, GameObject*> byId_;
    std::vector<PendingObject> pending_;
};

// Writes an object and its subtree in the form CreateObject reads. Values equal to the loader's
// defaults are left out: no id, active, layer 0, enabled, and empty lists. Layers are written as
// numbers, as an object keeps no layer name.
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
        // Set after the fields are dumped, so it replaces a field of the same name; the loader
        // needs the type to create the component.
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

// Runs both passes with activation suspended. `document` belongs to the caller and the loader
// holds pointers into it, but these are not used after ReadAllFields returns.
void LoadDocument(Scene& scene, const Json& document, const std::string& sourceName, std::uintmax_t bytesRead) {
    Loader loader(scene, sourceName, bytesRead);
    scene.SuspendActivation();
    try {
        loader.LoadDocument(document, sourceName, 0);
        loader.ReadAllFields();
    } catch (...) {
        // Suspension is a counter, so a failed load must undo its own step, or later objects in
        // this scene would not wake. Objects created before the failure are not removed here.
        scene.ResumeActivation();
        throw;
    }
    scene.ResumeActivation();
    // Comes after the resume, and once the fields are read, so components wake with their values
    // and references in place.
    scene.Activate();
}

}  // namespace

// The size of the source text is not known here, so the includes get the whole byte budget.
// `sourceName` also sets the folder that includes are confined to, even if no such file exists.
void LoadSceneJson(Scene& scene, const Json& document, const std::string& sourceName) {
    LoadDocument(scene, document, sourceName, 0);
}

// Parses only: includes are not followed and keys are not checked until the document is loaded.
Json ParseSceneText(std::string_view text, const std::string& sourceName) {
    if (text.size() > kMaxSceneBytes)
        throw SceneLoadError(sourceName + ": too large for a scene file (at most " + std::to_string(kMaxSceneBytes >> 20) +
                             " MB)");
    return SceneParser().Parse(text, sourceName);
}

void LoadSceneFile(Scene& scene, const std::string& path) {
    std::uintmax_t bytes = 0;
    // Kept in a local until LoadDocument returns, because pending objects point into it. The bytes
    // read here count against the includes: a 1 MB scene leaves them 15 MB.
    const Json doc = Loader::ParseFile(path, &bytes);
    LoadDocument(scene, doc, path, bytes);
}

// The result has no "layers" or "include" section: objects from included files are written in
// place, and layer numbers need no names to load again. The prefab root itself is not written,
// only its children, since loading puts them under it again.
Json DumpScene(Scene& scene) {
    Json objects = Json::array();
    for (GameObject* root : scene.RootObjects()) objects.push_back(DumpObject(*root));
    Json prefabs = Json::array();
    for (Transform* t : scene.PrefabRoot().children()) prefabs.push_back(DumpObject(t->gameObject()));
    return Json{{"objects", std::move(objects)}, {"prefabs", std::move(prefabs)}};
}

}  // namespace ts
