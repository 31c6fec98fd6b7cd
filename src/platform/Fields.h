#pragma once
// One list of designer-set fields per component drives three things: loading from scene files,
// Instantiate's deep copy (with references remapped into the copy) and a readable dump.
//
//   void Fields(FieldSink& f) override {
//       f("_maxItems", _maxItems);
//       f("_places", _places);
//   }
//
// Supported field types: bool, int, float, double, std::string, named enumerations (EnumInfo),
// glm vectors, glm::quat (Euler degrees in files), Color, Ref<T> (an object id in files: the
// object itself, its transform, or its first component of type T), std::vector of any of these,
// and structs that have their own `void Fields(FieldSink&)`.
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/Color.h"
#include "platform/Enum.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace ts {

using Json = nlohmann::json;

// A field value that does not fit its type. The message says what was expected and what came.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct FieldReadContext {
    // Finds the object a scene file names by id; nullptr when there is none.
    std::function<GameObject*(std::string_view)> resolveObject;
};

struct FieldRemap {
    // Original object slot index -> the copy made of it.
    const std::unordered_map<uint32_t, Object*>* map = nullptr;
    Object* Map(Object* original) const {
        if (!original || !map) return original;
        auto it = map->find(original->Id().index);
        return it == map->end() ? original : it->second;
    }
};

struct FieldCodec {
    const char* expected;  // "an int", "a list of numbers", ... for error messages
    void (*read)(void* field, const Json& j, const FieldReadContext& ctx);
    Json (*write)(const void* field);
    void (*copy)(void* dst, const void* src, const FieldRemap& remap);
};

template <class T, class = void>
struct FieldTraits;  // specialised below per supported type

template <class T>
const FieldCodec& CodecFor() {
    static const FieldCodec codec{
        FieldTraits<T>::expected,
        [](void* f, const Json& j, const FieldReadContext& ctx) { FieldTraits<T>::Read(*static_cast<T*>(f), j, ctx); },
        [](const void* f) { return FieldTraits<T>::Write(*static_cast<const T*>(f)); },
        [](void* d, const void* s, const FieldRemap& r) {
            FieldTraits<T>::Copy(*static_cast<T*>(d), *static_cast<const T*>(s), r);
        },
    };
    return codec;
}

class FieldSink {
public:
    virtual ~FieldSink() = default;
    template <class T>
    void operator()(const char* name, T& value) {
        Field(name, &value, CodecFor<T>());
    }
    virtual void Field(const char* name, void* value, const FieldCodec& codec) = 0;
};

// ---- sinks ----

// Reads fields from a JSON object. Keys it did not consume are reported by UnknownKeys().
class JsonReadSink final : public FieldSink {
public:
    JsonReadSink(const Json& object, const FieldReadContext& ctx) : object_(object), ctx_(ctx) {}
    void Field(const char* name, void* value, const FieldCodec& codec) override;
    std::vector<std::string> UnknownKeys(std::initializer_list<std::string_view> reserved = {}) const;

private:
    const Json& object_;
    const FieldReadContext& ctx_;
    std::vector<std::string> used_;
};

class JsonWriteSink final : public FieldSink {
public:
    void Field(const char* name, void* value, const FieldCodec& codec) override {
        json[name] = codec.write(value);
    }
    Json json = Json::object();
};

struct FieldSlot {
    const char* name;
    void* value;
    const FieldCodec* codec;
};
class CollectSink final : public FieldSink {
public:
    void Field(const char* name, void* value, const FieldCodec& codec) override {
        slots.push_back({name, value, &codec});
    }
    std::vector<FieldSlot> slots;
};

// Copies every listed field of `src` into `dst` (same type), remapping references.
template <class T>
void CopyFields(T& dst, T& src, const FieldRemap& remap) {
    CollectSink d, s;
    dst.Fields(d);
    src.Fields(s);
    for (size_t i = 0; i < d.slots.size() && i < s.slots.size(); ++i) d.slots[i].codec->copy(d.slots[i].value, s.slots[i].value, remap);
}

// Text for a JSON value in error messages: its kind and a short rendering (never the whole of a
// long or deeply nested value).
std::string DescribeJson(const Json& j);
// At most `limit` characters of `text`, marked with "..." when cut; for names and keys in messages.
std::string Excerpt(std::string_view text, std::size_t limit = 40);
[[noreturn]] void ThrowExpected(const char* expected, const Json& got);
// Number conversions that refuse what the target type cannot hold instead of wrapping or
// overflowing: an int is a whole number within 32 bits, a float a finite number within its range.
bool JsonToInt(const Json& j, int& out);
int ReadJsonInt(const Json& j, const char* expected);
float ReadJsonFloat(const Json& j, const char* expected);
// Writes a reference as the target object's stable id ("#<slot>" for run-time objects).
Json WriteObjectRef(const Object* target);

// ---- traits ----

template <>
struct FieldTraits<bool> {
    static constexpr const char* expected = "a boolean";
    static void Read(bool& v, const Json& j, const FieldReadContext&) {
        if (!j.is_boolean()) ThrowExpected(expected, j);
        v = j.get<bool>();
    }
    static Json Write(const bool& v) { return v; }
    static void Copy(bool& d, const bool& s, const FieldRemap&) { d = s; }
};

template <>
struct FieldTraits<int> {
    static constexpr const char* expected = "an int";
    static void Read(int& v, const Json& j, const FieldReadContext&) { v = ReadJsonInt(j, expected); }
    static Json Write(const int& v) { return v; }
    static void Copy(int& d, const int& s, const FieldRemap&) { d = s; }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static constexpr const char* expected = "a number";
    static void Read(F& v, const Json& j, const FieldReadContext&) {
        if constexpr (std::is_same_v<F, float>) {
            v = ReadJsonFloat(j, expected);
        } else {
            if (!j.is_number()) ThrowExpected(expected, j);
            v = j.get<F>();
        }
    }
    static Json Write(const F& v) { return v; }
    static void Copy(F& d, const F& s, const FieldRemap&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr const char* expected = "a string";
    static void Read(std::string& v, const Json& j, const FieldReadContext&) {
        if (!j.is_string()) ThrowExpected(expected, j);
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
    static void Copy(std::string& d, const std::string& s, const FieldRemap&) { d = s; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E> && HasEnumInfo<E>::value>> {
    static constexpr const char* expected = "an enumeration member name or number";
    static void Read(E& v, const Json& j, const FieldReadContext&) {
        if (j.is_string()) {
            if (auto e = EnumFromName<E>(j.get<std::string>())) {
                v = *e;
                return;
            }
            std::string names;
            for (int i = 0; i < EnumCount<E>(); ++i) names += (i ? ", " : "") + std::string(EnumInfo<E>::names[i]);
            throw FieldError("expected one of " + names + ", got " + DescribeJson(j));
        }
        if (int n = 0; j.is_number_integer() && JsonToInt(j, n)) {
            if (auto e = EnumFromInt<E>(n)) {
                v = *e;
                return;
            }
        }
        ThrowExpected(expected, j);
    }
    static Json Write(const E& v) { return EnumName(v); }
    static void Copy(E& d, const E& s, const FieldRemap&) { d = s; }
};

template <int N>
struct VecFieldTraits {
    static void ReadFloats(float* out, const Json& j, const char* expected) {
        if (!j.is_array() || j.size() != static_cast<size_t>(N)) ThrowExpected(expected, j);
        for (int i = 0; i < N; ++i) {
            out[i] = ReadJsonFloat(j[i], expected);
        }
    }
};

template <>
struct FieldTraits<glm::vec2> {
    static constexpr const char* expected = "a list of 2 numbers";
    static void Read(glm::vec2& v, const Json& j, const FieldReadContext&) { VecFieldTraits<2>::ReadFloats(&v.x, j, expected); }
    static Json Write(const glm::vec2& v) { return Json::array({v.x, v.y}); }
    static void Copy(glm::vec2& d, const glm::vec2& s, const FieldRemap&) { d = s; }
};
template <>
struct FieldTraits<glm::vec3> {
    static constexpr const char* expected = "a list of 3 numbers";
    static void Read(glm::vec3& v, const Json& j, const FieldReadContext&) { VecFieldTraits<3>::ReadFloats(&v.x, j, expected); }
    static Json Write(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void Copy(glm::vec3& d, const glm::vec3& s, const FieldRemap&) { d = s; }
};
template <>
struct FieldTraits<glm::vec4> {
    static constexpr const char* expected = "a list of 4 numbers";
    static void Read(glm::vec4& v, const Json& j, const FieldReadContext&) { VecFieldTraits<4>::ReadFloats(&v.x, j, expected); }
    static Json Write(const glm::vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void Copy(glm::vec4& d, const glm::vec4& s, const FieldRemap&) { d = s; }
};
template <>
struct FieldTraits<glm::quat> {
    static constexpr const char* expected = "a list of 3 Euler angles in degrees";
    static void Read(glm::quat& v, const Json& j, const FieldReadContext&) {
        glm::vec3 e;
        VecFieldTraits<3>::ReadFloats(&e.x, j, expected);
        v = QuatFromEuler(e);
    }
    static Json Write(const glm::quat& v) {
        const glm::vec3 e = EulerFromQuat(v);
        return Json::array({e.x, e.y, e.z});
    }
    static void Copy(glm::quat& d, const glm::quat& s, const FieldRemap&) { d = s; }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
    static constexpr const char* expected = "a colour ([r, g, b(, a)] or \"#rrggbb(aa)\")";
    static void Read(Color& v, const Json& j, const FieldReadContext& ctx);
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void Copy(Color& d, const Color& s, const FieldRemap&) { d = s; }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr const char* expected = "an object id (string) or null";
    static void Read(Ref<T>& v, const Json& j, const FieldReadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ThrowExpected(expected, j);
        const std::string id = j.get<std::string>();
        GameObject* go = ctx.resolveObject ? ctx.resolveObject(id) : nullptr;
        if (!go) throw FieldError("expected an object id, but no object has the id \"" + Excerpt(id) + "\"");
        if constexpr (std::is_same_v<T, GameObject>) {
            v = go;
        } else if constexpr (std::is_same_v<T, Transform>) {
            v = &go->transform();
        } else {
            T* c = go->GetComponent<T>();
            if (!c) throw FieldError("object \"" + Excerpt(id) + "\" has no " + TargetName() + " component");
            v = c;
        }
    }
    static Json Write(const Ref<T>& v) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return WriteObjectRef(v.Get());
        } else {
            return WriteObjectRef(dynamic_cast<const Object*>(v.Get()));
        }
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, const FieldRemap& r) {
        Object* o = Object::Resolve(s.Id());
        Object* mapped = r.Map(o);
        d.SetId(mapped ? mapped->Id() : ObjectId{});
    }
    static std::string TargetName() {
        if constexpr (requires { T::kTypeName; }) {
            return T::kTypeName;
        } else {
            return "matching";
        }
    }
};

template <class T>
struct FieldTraits<std::vector<T>, std::enable_if_t<!std::is_same_v<T, bool>>> {
    static constexpr const char* expected = "a list";
    static void Read(std::vector<T>& v, const Json& j, const FieldReadContext& ctx) {
        if (!j.is_array()) ThrowExpected(expected, j);
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldTraits<T>::Read(out[i], j[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        v = std::move(out);
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& e : v) a.push_back(FieldTraits<T>::Write(e));
        return a;
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, const FieldRemap& r) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(d[i], s[i], r);
    }
};

// Plain structs with their own field list.
template <class T>
concept HasFieldList = requires(T& t, FieldSink& s) { t.Fields(s); } && !std::is_base_of_v<Component, T>;

void ReadStructFields(const Json& j, const FieldReadContext& ctx, const std::function<void(FieldSink&)>& visit);

template <class T>
struct FieldTraits<T, std::enable_if_t<HasFieldList<T>>> {
    static constexpr const char* expected = "an object";
    static void Read(T& v, const Json& j, const FieldReadContext& ctx) {
        ReadStructFields(j, ctx, [&](FieldSink& s) { v.Fields(s); });
    }
    static Json Write(const T& v) {
        JsonWriteSink w;
        const_cast<T&>(v).Fields(w);
        return w.json;
    }
    static void Copy(T& d, const T& s, const FieldRemap& r) { CopyFields(d, const_cast<T&>(s), r); }
};

// Reads one component's fields from its JSON object; throws FieldError naming the field.
void ReadComponentFields(Component& c, const Json& object, const FieldReadContext& ctx);
// The component's fields as JSON, for dumps.
Json DumpComponentFields(Component& c);

}  // namespace ts
