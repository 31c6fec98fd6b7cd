// In-memory preferences: nothing is ever written anywhere, so Save and CommitFrame have nothing
// to do. Standard library only; this file is part of the web build.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/Preferences.h"

namespace ts {
namespace {

class MemoryPreferences final : public Preferences {
public:
    bool HasKey(std::string_view key) const override {
        auto it = values_.find(key);
        return it != values_.end() && !std::holds_alternative<Reserved>(it->second);
    }

    int GetInt(std::string_view key, int defaultValue) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return defaultValue;
        const int* value = std::get_if<int>(&it->second);
        return value ? *value : defaultValue;
    }

    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        std::string text;
        GetStringInto(key, text, defaultValue);
        return text;
    }

    void GetStringInto(std::string_view key, std::string& out, std::string_view defaultValue) const override {
        auto it = values_.find(key);
        const std::string* value = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
        if (value) {
            out.assign(*value);
        } else {
            out.assign(defaultValue);
        }
    }

    void SetInt(std::string_view key, int value) override {
        auto it = values_.find(key);
        if (it == values_.end()) {
            values_.emplace(std::string(key), value);
        } else {
            it->second = value;
        }
    }

    void ReserveKey(std::string_view key) override {
        if (values_.find(key) == values_.end()) values_.emplace(std::string(key), Reserved{});
    }

    void SetString(std::string_view key, std::string_view value) override {
        auto it = values_.find(key);
        if (it == values_.end()) {
            values_.emplace(std::string(key), std::string(value));
        } else if (auto* text = std::get_if<std::string>(&it->second)) {
            text->assign(value);  // keeps the old capacity for values rewritten every frame
        } else {
            it->second = std::string(value);
        }
    }

    void DeleteKey(std::string_view key) override {
        auto it = values_.find(key);
        if (it != values_.end()) values_.erase(it);
    }

    void DeleteAll() override { values_.clear(); }
    void Save() override {}
    void CommitFrame() override {}

private:
    // A key made room for but never written: it reads as missing.
    struct Reserved {};
    // std::less<> lets lookups take a string_view without building a std::string.
    std::map<std::string, std::variant<int, std::string, Reserved>, std::less<>> values_;
};

}  // namespace

std::unique_ptr<Preferences> MakeMemoryPreferences() { return std::make_unique<MemoryPreferences>(); }

}  // namespace ts
