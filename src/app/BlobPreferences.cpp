/*
 * Holds int and string preferences in memory and writes them as one JSON text to a BlobStore. Open
 * reads and parses the stored text once; after that the getters and setters work on values_ alone.
 * A setter that changes something raises dirty_, and Save then writes the whole text. A null
 * store_ means memory-only play: Open drops the store when writing could destroy a save that it
 * could not read or move aside.
 */
#include "app/BlobPreferences.h"

#include <limits>

#include "platform/Fields.h"
#include "platform/Log.h"

namespace ts {

namespace {
// Serialise writes this number and Parse accepts no other. Raising it without teaching Parse the
// earlier format makes Open treat existing saves as damaged.
constexpr int kFormatVersion = 1;
}

std::unique_ptr<BlobPreferences> BlobPreferences::Open(std::unique_ptr<BlobStore> store, std::string* report) {
    if (report) report->clear();
    // The constructor is private, so std::make_unique cannot reach it.
    auto prefs = std::unique_ptr<BlobPreferences>(new BlobPreferences(std::move(store)));
    auto say = [&](const std::string& line) {
        Log::Warning(line);
        if (report) *report = line;
    };
    std::optional<std::string> text;
    // A failed read and an empty slot are different things: after a failure the slot may still
    // hold a save, while empty text simply means there is nothing yet.
    if (!prefs->store_->Read(text)) {
        say("cannot read the saved progress in " + prefs->store_->Name() + "; this game's progress is kept in memory only");
        prefs->store_.reset();  // what is there may be a save we could not read: leave it
        return prefs;
    }
    if (!text) return prefs;  // a first start
    std::string why;
    if (prefs->Parse(*text, why)) return prefs;
    const std::string aside = prefs->store_->MoveAside("damaged");
    if (aside.empty()) {
        say("the saved progress in " + prefs->store_->Name() + " is damaged (" + why +
            ") and cannot be moved aside; playing without saving so that it is not overwritten");
        // Writing now would destroy the only copy.
        prefs->store_.reset();
        return prefs;
    }
    // store_ stays attached here: the slot's text now lives under another name, so the next Save
    // can write a new one.
    say("the saved progress in " + prefs->store_->Name() + " was damaged (" + why + "); it is kept as " + aside +
        " and the game starts afresh");
    return prefs;
}

bool BlobPreferences::Parse(const std::string& text, std::string& why) {
    // With exceptions turned off, broken JSON comes back as a discarded value and ends in the same
    // refusal as a text that is not an object.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "not a JSON object";
        return false;
    }
    // The version must be stored as an integer: 1 passes, while 1.0, "1" or a missing entry is
    // refused.
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<long long>() != kFormatVersion) {
        why = "unknown format version";
        return false;
    }
    // Filled on the side and moved into values_ at the very end, so a refusal halfway through
    // leaves nothing half loaded.
    std::map<std::string, Value, std::less<>> values;
    // A missing section is allowed and simply adds no keys; a section of the wrong type refuses
    // the whole text.
    if (auto ints = doc.find("ints"); ints != doc.end()) {
        if (!ints->is_object()) {
            why = "\"ints\" is not an object";
            return false;
        }
        for (auto it = ints->begin(); it != ints->end(); ++it) {
            const Json& v = it.value();
            // Compared as long long before narrowing, so 3000000000 is refused instead of turning
            // into a different int.
            if (!v.is_number_integer() || v.get<long long>() < std::numeric_limits<int>::min() ||
                v.get<long long>() > std::numeric_limits<int>::max()) {
                why = "the value of \"" + it.key() + "\" is not an int";
                return false;
            }
            values[it.key()] = Value{true, static_cast<int>(v.get<long long>()), {}};
        }
    }
    if (auto strings = doc.find("strings"); strings != doc.end()) {
        if (!strings->is_object()) {
            why = "\"strings\" is not an object";
            return false;
        }
        for (auto it = strings->begin(); it != strings->end(); ++it) {
            if (!it.value().is_string()) {
                why = "the value of \"" + it.key() + "\" is not a string";
                return false;
            }
            // Strings are read after ints, so a key present in both sections ends up as a string.
            values[it.key()] = Value{false, 0, it.value().get<std::string>()};
        }
    }
    values_ = std::move(values);
    return true;
}

// Splits the single map by type into the two sections that Parse reads back. Each key has one
// Value, so it lands in one section only.
std::string BlobPreferences::Serialise() const {
    Json ints = Json::object(), strings = Json::object();
    for (const auto& [key, value] : values_) {
        if (value.isInt)
            ints[key] = value.intValue;
        else
            strings[key] = value.text;
    }
    Json doc = {{"version", kFormatVersion}, {"ints", std::move(ints)}, {"strings", std::move(strings)}};
    return doc.dump();
}

bool BlobPreferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// There is no conversion between types: a key that holds a string gives the default here, just as
// GetString gives its default for an int.
int BlobPreferences::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.isInt ? it->second.intValue : defaultValue;
}

std::string BlobPreferences::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && !it->second.isInt ? it->second.text : std::string(defaultValue);
}

void BlobPreferences::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    // Setting the value a key already has leaves dirty_ alone, so code that stores the same number
    // every frame causes no writes. A key that held a string is replaced by the int.
    if (it != values_.end() && it->second.isInt && it->second.intValue == value) return;
    // The lookup works on the string_view directly; a std::string is built only for a new key.
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second = Value{true, value, {}};
    dirty_ = true;
}

void BlobPreferences::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it != values_.end() && !it->second.isInt && it->second.text == value) return;
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second.isInt = false;
    it->second.intValue = 0;
    it->second.text.assign(value);
    dirty_ = true;
}

void BlobPreferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting a key that is not there changes nothing and so asks for no write.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

// Marks a change even when the map was empty already, so the next Save writes the text in any
// case.
void BlobPreferences::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

void BlobPreferences::Save() {
    // Without a store dirty_ is never cleared, so HasPendingChanges stays true after the first
    // change in memory-only play.
    if (!dirty_ || !store_) return;
    if (store_->Write(Serialise())) {
        dirty_ = false;
        writeFailedLogged_ = false;
        return;
    }
    // Kept dirty: the next frame tries again.
    if (!writeFailedLogged_) Log::Warning("cannot write the progress to " + store_->Name() + "; trying again every frame");
    // Limits the warning to one for each run of failures. A successful write resets the flag, so a
    // later failure is logged again.
    writeFailedLogged_ = true;
}

}  // namespace ts
