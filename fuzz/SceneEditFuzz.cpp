// Fuzz target: edits of the shipped scene. The input is read as a list of edits (replace a value
// with a number, text, reference or container, remove it, copy it, copy one over another) applied to
// the game's own scene and its includes, merged into one document; the result must load and run
// a few frames, or be refused with a SceneLoadError.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/SceneLoader.h"

namespace {

using ts::Json;

struct Shipped {
    Json merged = Json::object();
    std::vector<Json::json_pointer> nodes;  // every value in the merged document
    std::vector<std::string> ids;           // every object id, for references
};

Json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

void Merge(Json& into, const std::filesystem::path& file) {
    const Json doc = ReadJson(file);
    if (auto it = doc.find("include"); it != doc.end())
        for (const Json& inc : *it) Merge(into, file.parent_path() / inc.get<std::string>());
    if (auto it = doc.find("layers"); it != doc.end()) into["layers"].update(*it);
    for (const char* section : {"objects", "prefabs"})
        if (auto it = doc.find(section); it != doc.end())
            for (const Json& o : *it) into[section].push_back(o);
}

void Collect(const Json& j, const Json::json_pointer& at, Shipped& s) {
    s.nodes.push_back(at);
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "id" && it->is_string()) s.ids.push_back(it->get<std::string>());
            Collect(*it, at / it.key(), s);
        }
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) Collect(j[i], at / i, s);
    }
}

const Shipped& ShippedScene() {
    static const Shipped shipped = [] {
        Shipped s;
        Merge(s.merged, std::filesystem::path(TOYSHOP_CONTENT_DIR) / "scene.json");
        Collect(s.merged, Json::json_pointer(), s);
        return s;
    }();
    return shipped;
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint64_t Bits(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | Byte();
        return v;
    }
    std::string Text() {
        const size_t n = std::min<size_t>(Byte(), size_ - std::min(pos_, size_));
        // Printable ASCII: text read from a file is always valid UTF-8.
        std::string s(n, ' ');
        for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(32 + data_[pos_ + i] % 95);
        pos_ += n;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Numbers a scene file can hold that sit at the edges of what fields accept.
const double kEdgeNumbers[] = {0,     -1,         1,      0.5,     -0.5,   2147483647, 2147483648.0, -2147483649.0,
                               1e30,  -1e30,      5e33,   3.4e38,  3.5e38, 1e300,      -1e300,       1e-45,
                               1e-300, 4294967299, 255, 100000, 1e9,    -1e9,       31,           32};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ts::fuzz::QuietLogs();
    (void)ShippedScene();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Shipped& shipped = ShippedScene();
    Json doc = shipped.merged;
    Input in(data, size);
    for (int edits = 0; edits < 16 && !in.empty(); ++edits) {
        const auto& at = shipped.nodes[in.Bits(3) % shipped.nodes.size()];
        if (!doc.contains(at)) continue;  // an earlier edit removed it
        Json& node = doc[at];
        switch (in.Byte() % 12) {
            case 0: node = static_cast<int64_t>(in.Bits(8)); break;
            case 1: {
                double d;
                const uint64_t bits = in.Bits(8);
                std::memcpy(&d, &bits, sizeof d);
                if (std::isfinite(d)) node = d;  // a file cannot spell NaN or infinity
                break;
            }
            case 2: node = kEdgeNumbers[in.Byte() % std::size(kEdgeNumbers)]; break;
            case 3: node = in.Text(); break;
            case 4: node = shipped.ids.empty() ? Json(nullptr) : Json(shipped.ids[in.Bits(2) % shipped.ids.size()]); break;
            case 5: node = (in.Byte() & 1) != 0; break;
            case 6: node = nullptr; break;
            case 7: node = (in.Byte() & 1) ? Json::array() : Json::object(); break;
            case 8:
                if (!at.empty()) {
                    Json& parent = doc[at.parent_pointer()];
                    if (parent.is_object()) parent.erase(at.back());
                    else if (parent.is_array()) parent.erase(static_cast<size_t>(std::stoul(at.back())));
                }
                break;
            case 9:
                if (!at.empty() && doc[at.parent_pointer()].is_array()) doc[at.parent_pointer()].push_back(node);
                break;
            case 10: {
                const auto& other = shipped.nodes[in.Bits(3) % shipped.nodes.size()];
                if (doc.contains(other) && !other.empty() && other != at) {
                    // A copy, not a move: the other value may sit inside this one.
                    node = Json(doc[other]);
                }
                break;
            }
            case 11: node = Json::array({node}); break;
        }
    }
    ts::Scene scene;
    try {
        ts::LoadSceneJson(scene, doc, std::string(TOYSHOP_CONTENT_DIR) + "/scene.json");
    } catch (const ts::SceneLoadError&) {
        return 0;
    }
    ts::fuzz::StepBriefly(scene);
    return 0;
}
