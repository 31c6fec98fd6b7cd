#pragma once
// Preferences kept as one JSON text in a single storage slot: the browser's local storage on the
// web, where there is no file system to keep a database in. The whole text is read at open;
// writes change memory at once, and CommitFrame writes the text back only when something
// changed, in one call, so a closed or killed page keeps the last committed frame. A slot whose
// text cannot be read back as preferences is moved aside (never overwritten) and the game starts
// empty, saying so.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Preferences.h"

namespace ts {

// Where the text lives.
class BlobStore {
public:
    virtual ~BlobStore() = default;
    // The stored text, or nothing when the slot is empty. False when the storage cannot be read.
    virtual bool Read(std::optional<std::string>& text) = 0;
    virtual bool Write(const std::string& text) = 0;
    // Moves the slot's text to the first free "<name>.<label>-<N>" beside it ("old" for a fresh
    // start, "damaged"); returns that name, or empty when there was nothing to move or no room.
    virtual std::string MoveAside(const std::string& label) = 0;
    virtual std::string Name() const = 0;
};

class BlobPreferences final : public Preferences {
public:
    // Never fails: a store that cannot be read or written leaves the game playing with its
    // progress in memory; `report` then says what happened (empty when all is well).
    static std::unique_ptr<BlobPreferences> Open(std::unique_ptr<BlobStore> store, std::string* report = nullptr);

    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override;
    void CommitFrame() override { Save(); }

    // Changes made since the last successful write.
    bool HasPendingChanges() const { return dirty_; }
    // The text a commit writes.
    std::string Serialise() const;

private:
    explicit BlobPreferences(std::unique_ptr<BlobStore> store) : store_(std::move(store)) {}
    // Reads `text` into the maps; false (maps unchanged) when it is not a preferences text.
    bool Parse(const std::string& text, std::string& why);

    struct Value {
        bool isInt = true;
        int intValue = 0;
        std::string text;
    };
    std::unique_ptr<BlobStore> store_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    bool writeFailedLogged_ = false;
};

}  // namespace ts
