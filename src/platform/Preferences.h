#pragma once
// The player's progress: a key-value store of ints and strings. Writes are visible at once and
// become durable when the scene commits them at the end of the frame (CommitFrame) or on Save().
#include <memory>
#include <string>
#include <string_view>

namespace ts {

class Preferences {
public:
    virtual ~Preferences() = default;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    // The same text written into `out`: a caller that keeps `out` from one call to the next does
    // not allocate once it has the room (stores that hold their values in memory see to that).
    virtual void GetStringInto(std::string_view key, std::string& out, std::string_view defaultValue = {}) const {
        out.assign(GetString(key, defaultValue));
    }
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // Makes room for `key` ahead of its first write, so that a write in the middle of play does
    // not allocate. The key still reads as missing and nothing of it is stored until it is
    // written; a key that holds a value keeps it. Stores that rewrite everything at each commit
    // gain nothing from it and may ignore it.
    virtual void ReserveKey(std::string_view /*key*/) {}
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Makes every write so far durable now.
    virtual void Save() = 0;
    // Called by the scene at the end of each frame: commits that frame's writes together.
    virtual void CommitFrame() { Save(); }
};

// Keeps everything in memory; for tests and for --no-save runs.
std::unique_ptr<Preferences> MakeMemoryPreferences();

}  // namespace ts
