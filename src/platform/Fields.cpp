/*
 * Checks JSON values on their way into designer-set fields, writes object references back out, and
 * words the errors for values that do not fit. A component's own field list drives the read: its
 * Fields method calls the sink once per field, and the sink looks up the key and hands the value
 * to that type's codec. A failed conversion throws FieldError, and each enclosing level adds its
 * field name in front as the exception passes. Once the list has been visited, leftover keys are
 * treated as errors too.
 */
#include "platform/Fields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace ts {

namespace {

// Counted in bytes. Longer renderings are cut to at most 37 bytes plus the three dots.
constexpr std::size_t kDescribeLimit = 40;

// Renders j into out until out holds more than `limit` characters. Each level of nesting writes
// a bracket before it goes deeper, so the recursion ends within `limit` levels.
void RenderShort(const Json& j, std::string& out, std::size_t limit) {
    // Output may overshoot the limit a little. DescribeJson relies on that to tell that something
    // was left out, and trims it.
    if (out.size() > limit) return;
    switch (j.type()) {
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& e : j) {
                if (out.size() > limit) return;
                if (!first) out += ',';
                first = false;
                RenderShort(e, out, limit);
            }
            out += ']';
            return;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (out.size() > limit) return;
                if (!first) out += ',';
                first = false;
                // Wrapping the key as a JSON string sends it through the string case below, which
                // adds quotes and escapes.
                RenderShort(Json(Excerpt(it.key(), limit)), out, limit);
                out += ':';
                RenderShort(it.value(), out, limit);
            }
            out += '}';
            return;
        }
        case Json::value_t::string: {
            // One character past the limit is enough to trigger the caller's trimming, so a huge
            // string is never escaped whole.
            const auto& text = j.get_ref<const std::string&>();
            // Cutting may split a multi-byte character: replace rather than throw.
            out += Json(text.substr(0, limit + 1)).dump(-1, ' ', false, Json::error_handler_t::replace);
            return;
        }
        default: out += j.dump(); return;
    }
}

}  // namespace

std::string Excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // text[cut] is the first byte dropped. If a two-byte character sits at bytes 36 and 37, a cut
    // at 37 lands on its second byte and moves back to 36, dropping the character whole.
    std::size_t cut = limit > 3 ? limit - 3 : 0;
    // Never end inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

std::string DescribeJson(const Json& j) {
    std::string text;
    RenderShort(j, text, kDescribeLimit);
    if (text.size() > kDescribeLimit) {
        std::size_t cut = kDescribeLimit - 3;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...";
    }
    // Yields texts such as "an int 5" or "a list [1,2]". Null is its own rendering, so it stands
    // alone.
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

// Leaves out untouched when it returns false.
bool JsonToInt(const Json& j, int& out) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT32_MAX)) return false;
        out = static_cast<int>(u);
        return true;
    }
    // is_number_integer is also true for unsigned values, so the unsigned branch has to come
    // first: read as signed, 18446744073709551615 would turn into -1 and pass the range test.
    if (j.is_number_integer()) {
        const auto n = j.get<std::int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return false;
        out = static_cast<int>(n);
        return true;
    }
    // 3.0 is accepted as 3, while 3.5 is refused. NaN fails both comparisons, so the negated range
    // test refuses it as well.
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Range first: converting a double outside int's range is undefined.
        if (!(d >= INT32_MIN && d <= INT32_MAX) || std::trunc(d) != d) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

int ReadJsonInt(const Json& j, const char* expected) {
    int v = 0;
    if (JsonToInt(j, v)) return v;
    // Whole numbers that are merely too large, such as 3000000000 or 1e10, get a message about the
    // range. Fractions and other kinds get the caller's wording.
    if (j.is_number_integer()) ThrowExpected("an int within 32 bits", j);
    if (j.is_number_float() && std::isfinite(j.get<double>()) && std::trunc(j.get<double>()) == j.get<double>())
        ThrowExpected("an int within 32 bits", j);
    ThrowExpected(expected, j);
}

float ReadJsonFloat(const Json& j, const char* expected) {
    if (!j.is_number()) ThrowExpected(expected, j);
    const double d = j.get<double>();
    // Compared as a double before narrowing, so 1e39 is refused rather than becoming infinity. The
    // negated form also catches NaN.
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        throw FieldError(std::string("expected ") + expected + " within a float's range, got " + DescribeJson(j));
    return static_cast<float>(d);
}

void ThrowExpected(const char* expected, const Json& got) {
    throw FieldError(std::string("expected ") + expected + ", got " + DescribeJson(got));
}

Json WriteObjectRef(const Object* target) {
    if (!target) return nullptr;
    const GameObject* go = dynamic_cast<const GameObject*>(target);
    // A transform or component is written as the game object that owns it. Reading the reference
    // back finds the part again from the field's type.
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
    // Marks the key as known, which UnknownKeys depends on.
    used_.emplace_back(name);
    try {
        codec.read(value, *it, ctx_);
    } catch (const FieldError& e) {
        // Prefixes build up from the inside out, giving for example "field a: [2]: field b:
        // expected an int, got null".
        throw FieldError(std::string("field ") + name + ": " + e.what());
    }
}

// Meaningful only after the field list has been visited, because until then every unreserved key
// counts as unknown.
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
        // Alpha stays 1 when the list has three numbers.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            c[i] = ReadJsonFloat(j[i], expected);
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
                // Seven characters give three pairs and nine give four; with three, alpha keeps
                // its 255.
                for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
                    unsigned value = 0;
                    for (size_t k = 0; k < 2; ++k) {
                        const char ch = s[1 + i * 2 + k];
                        // The first digit ends up in the high four bits: "8f" becomes 8, then 128
                        // + 15 = 143, stored as about 0.56.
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
    // Wrong list lengths, malformed strings and other kinds all end here, with v unchanged.
    ThrowExpected(expected, j);
}

void ReadStructFields(const Json& j, const FieldReadContext& ctx, const std::function<void(FieldSink&)>& visit) {
    if (!j.is_object()) ThrowExpected("an object", j);
    JsonReadSink sink(j, ctx);
    visit(sink);
    // A missing key silently keeps its default, so a misspelt one would go unnoticed without this
    // check.
    if (auto unknown = sink.UnknownKeys(); !unknown.empty())
        throw FieldError("unknown field " + Excerpt(unknown.front()));
}

void ReadComponentFields(Component& c, const Json& object, const FieldReadContext& ctx) {
    JsonReadSink sink(object, ctx);
    c.Fields(sink);
    // These two keys may appear beside the fields without being in the component's list. The check
    // runs after reading, so c already holds the new values when it throws.
    if (auto unknown = sink.UnknownKeys({"type", "enabled"}); !unknown.empty())
        throw FieldError("field " + Excerpt(unknown.front()) + ": no such field on " + c.TypeName());
}

// Takes a non-const component because Fields hands out writable references, even though this sink
// only reads through them.
Json DumpComponentFields(Component& c) {
    JsonWriteSink sink;
    c.Fields(sink);
    return sink.json;
}

}  // namespace ts
