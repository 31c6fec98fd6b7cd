#pragma once
// An in-memory store for test stores that watch some of the calls a game makes: they override
// those and pass them on through inner(); every other call goes straight through.
#include <memory>
#include <string>
#include <string_view>

#include "platform/Preferences.h"

namespace ts::test {

class PassThroughPreferences : public Preferences {
public:
    bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
    int GetInt(std::string_view key, int defaultValue) const override { return inner_->GetInt(key, defaultValue); }
    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        return inner_->GetString(key, defaultValue);
    }
    void GetStringInto(std::string_view key, std::string& out, std::string_view defaultValue) const override {
        inner_->GetStringInto(key, out, defaultValue);
    }
    void SetInt(std::string_view key, int value) override { inner_->SetInt(key, value); }
    void SetString(std::string_view key, std::string_view value) override { inner_->SetString(key, value); }
    void ReserveKey(std::string_view key) override { inner_->ReserveKey(key); }
    void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
    void DeleteAll() override { inner_->DeleteAll(); }
    void Save() override { inner_->Save(); }
    void CommitFrame() override { inner_->CommitFrame(); }

protected:
    Preferences& inner() const { return *inner_; }

private:
    std::unique_ptr<Preferences> inner_ = MakeMemoryPreferences();
};

}  // namespace ts::test
