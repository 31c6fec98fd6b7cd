#include "platform/Fields.h"

#include <algorithm>
#include <cstdio>

namespace ts {

std::string DescribeJson(const Json& j) {
    std::string text = j.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean " + text;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an int " + text;
        case Json::value_t::number_float: return "a number " + text;
        case Json::value_t::string: return "a string " + text;
        case Json::value_t::array: return "a list " + text;
        case Json::value_t::object: return "an object " + text;
        default: return text;
    }
}

void ThrowExpected(const char* expected, const Json& got) {
    throw FieldError(std::string("expected ") + expected + ", got " + DescribeJson(got));
}

Json WriteObjectRef(const Object* target) {
    if (!target) return nullptr;
    const GameObject* go = dynamic_cast<const GameObject*>(target);
    if (!go) {
        if (auto* t = dynamic_cast<const Transform*>(target)) go = &t->gameObject();
        if (auto* c = dynamic_cast<const Component*>(target)) go = &c->gameObject();
    }
    if (!go) return nullptr;
    if (!go->stableId.empty()) return go->stableId;
    return "#" + std::to_string(go->Id().index);
}

void JsonReadSink::Field(const char* name, void* value, const FieldCodec& codec) {
    auto it = object_.find(name);
    if (it == object_.end()) return;  // keeps the default
    used_.emplace_back(name);
    try {
        codec.read(value, *it, ctx_);
    } catch (const FieldError& e) {
        throw FieldError(std::string("field ") + name + ": " + e.what());
    }
}

std::vector<std::string> JsonReadSink::UnknownKeys(std::initializer_list<std::string_view> reserved) const {
    std::vector<std::string> unknown;
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(used_.begin(), used_.end(), key) != used_.end()) continue;
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
        unknown.push_back(key);
    }
    return unknown;
}

void FieldTraits<Color>::Read(Color& v, const Json& j, const FieldReadContext&) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) ThrowExpected(expected, j);
            c[i] = j[i].get<float>();
        }
        v = Color(c[0], c[1], c[2], c[3]);
        return;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.size() == 7 || s.size() == 9) {
            if (s[0] == '#') {
                unsigned parts[4] = {0, 0, 0, 255};
                bool ok = true;
                for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
                    unsigned value = 0;
                    for (size_t k = 0; k < 2; ++k) {
                        const char ch = s[1 + i * 2 + k];
                        value <<= 4;
                        if (ch >= '0' && ch <= '9') value |= static_cast<unsigned>(ch - '0');
                        else if (ch >= 'a' && ch <= 'f') value |= static_cast<unsigned>(ch - 'a' + 10);
                        else if (ch >= 'A' && ch <= 'F') value |= static_cast<unsigned>(ch - 'A' + 10);
                        else ok = false;
                    }
                    parts[i] = value;
                }
                if (ok) {
                    v = Color(parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f);
                    return;
                }
            }
        }
    }
    ThrowExpected(expected, j);
}

void ReadStructFields(const Json& j, const FieldReadContext& ctx, const std::function<void(FieldSink&)>& visit) {
    if (!j.is_object()) ThrowExpected("an object", j);
    JsonReadSink sink(j, ctx);
    visit(sink);
    if (auto unknown = sink.UnknownKeys(); !unknown.empty())
        throw FieldError("unknown field " + unknown.front());
}

void ReadComponentFields(Component& c, const Json& object, const FieldReadContext& ctx) {
    JsonReadSink sink(object, ctx);
    c.Fields(sink);
    if (auto unknown = sink.UnknownKeys({"type", "enabled"}); !unknown.empty())
        throw FieldError("field " + unknown.front() + ": no such field on " + c.TypeName());
}

Json DumpComponentFields(Component& c) {
    JsonWriteSink sink;
    c.Fields(sink);
    return sink.json;
}

}  // namespace ts
