// The browser's save: one text slot holding every key, written once per frame when something
// changed, and never overwritten when what is there cannot be read.
#include "app/BlobPreferences.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "TestSupport.h"

namespace ts {
namespace {

// A storage slot in memory, with the failures a browser can show.
struct FakeSlots {
    // Keyed by full slot name, so the save and its moved-aside copies sit side by side and a test
    // can check both.
    std::map<std::string, std::string> entries;
    // When false, Read itself fails. That differs from a missing slot, where Read succeeds and
    // leaves the text unset.
    bool readable = true;
    bool writable = true;
    bool roomToMoveAside = true;
    // Counts writes that succeeded; a refused Write returns before it gets here.
    int writes = 0;
};

class FakeStore final : public BlobStore {
public:
    // Keeps a reference, so the FakeSlots must outlive every store made on it. In return, what one
    // store writes is there for the next one opened on the same slots.
    FakeStore(FakeSlots& slots, std::string key) : slots_(slots), key_(std::move(key)) {}
    bool Read(std::optional<std::string>& text) override {
        if (!slots_.readable) return false;
        // A missing slot leaves `text` as the caller passed it and still returns true, which is
        // how a first start differs from storage that fails.
        if (auto it = slots_.entries.find(key_); it != slots_.entries.end()) text = it->second;
        return true;
    }
    bool Write(const std::string& text) override {
        if (!slots_.writable) return false;
        ++slots_.writes;
        slots_.entries[key_] = text;
        return true;
    }
    std::string MoveAside(const std::string& label) override {
        // An empty name means nothing was moved, and the entry stays where it was.
        if (!slots_.roomToMoveAside || !slots_.entries.count(key_)) return {};
        // Takes the first free number: with "save.damaged-1" present, the label "damaged" gives
        // "save.damaged-2". Older copies are skipped, not replaced, and the original is erased
        // only after its text is copied.
        for (int n = 1;; ++n) {
            const std::string aside = key_ + "." + label + "-" + std::to_string(n);
            if (slots_.entries.count(aside)) continue;
            slots_.entries[aside] = slots_.entries[key_];
            slots_.entries.erase(key_);
            return aside;
        }
    }
    std::string Name() const override { return "slot " + key_; }

private:
    FakeSlots& slots_;
    std::string key_;
};

// Builds a new store and a new BlobPreferences on each call, so a second call on the same slots
// stands for a restart of the game: only text that reached the slots carries over.
std::unique_ptr<BlobPreferences> OpenSlot(FakeSlots& slots, std::string* report = nullptr) {
    return BlobPreferences::Open(std::make_unique<FakeStore>(slots, "save"), report);
}

TEST(BlobPreferences, WhatWasCommittedIsThereAfterReopening) {
    FakeSlots slots;
    {
        // The inner scope destroys this instance before the slot is opened again, so the values
        // read below come from the stored text and not from memory.
        auto prefs = OpenSlot(slots);
        prefs->SetInt("Money", 1234);
        prefs->SetInt("Negative", -7);
        prefs->SetString("Bought_zones", "2-0-");
        prefs->SetString("Quote", "a \"quoted\" text\nwith a line break");
        // Set and deleted within one frame, so the key must leave no trace in the text written by
        // the commit.
        prefs->SetInt("Gone", 1);
        prefs->DeleteKey("Gone");
        prefs->CommitFrame();
    }
    std::string report;
    auto prefs = OpenSlot(slots, &report);
    EXPECT_EQ(report, "");
    EXPECT_EQ(prefs->GetInt("Money"), 1234);
    EXPECT_EQ(prefs->GetInt("Negative"), -7);
    EXPECT_EQ(prefs->GetString("Bought_zones"), "2-0-");
    EXPECT_EQ(prefs->GetString("Quote"), "a \"quoted\" text\nwith a line break");
    EXPECT_FALSE(prefs->HasKey("Gone"));
    // A key keeps its kind: an int read as a string gives the default, and the other way round.
    EXPECT_EQ(prefs->GetString("Money", "none"), "none");
    EXPECT_EQ(prefs->GetInt("Bought_zones", -1), -1);
}

TEST(BlobPreferences, WritesOnlyFramesThatChangedSomething) {
    FakeSlots slots;
    auto prefs = OpenSlot(slots);
    prefs->CommitFrame();
    EXPECT_EQ(slots.writes, 0) << "a first start writes nothing until something is set";
    prefs->SetInt("Money", 5);
    prefs->SetInt("Money", 6);
    prefs->CommitFrame();
    EXPECT_EQ(slots.writes, 1) << "a frame's writes go out together";
    // The stored value is already 6, so this call alone would not cause a write. The count rises
    // to 2 because of "Name", which did not exist before.
    prefs->SetInt("Money", 6);
    prefs->SetString("Name", "");
    prefs->CommitFrame();
    EXPECT_EQ(slots.writes, 2) << "a new empty string is a change; setting an equal int is not";
    prefs->SetString("Name", "");
    prefs->CommitFrame();
    EXPECT_EQ(slots.writes, 2);
}

TEST(BlobPreferences, AFailedWriteIsRetriedAndLoggedOnce) {
    FakeSlots slots;
    test::LogCapture log;
    auto prefs = OpenSlot(slots);
    slots.writable = false;
    prefs->SetInt("Money", 10);
    prefs->CommitFrame();
    // No setter runs between the two commits: the change from the first one must stay pending and
    // be tried again, while the log still holds a single "cannot write" line.
    prefs->CommitFrame();
    EXPECT_TRUE(prefs->HasPendingChanges());
    EXPECT_EQ(log.Count("cannot write"), 1);
    slots.writable = true;
    prefs->CommitFrame();
    EXPECT_FALSE(prefs->HasPendingChanges());
    // Opens the slot a second time to show that the value reached storage, not just the memory of
    // `prefs`.
    EXPECT_EQ(OpenSlot(slots)->GetInt("Money"), 10);
}

struct DamagedCase {
    const char* name;
    const char* text;
    // A fragment the report must contain, so each case is refused for its own reason and not just
    // for any.
    const char* why;
};

class BlobPreferencesDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(BlobPreferencesDamaged, IsMovedAsideAndTheGameStartsAfresh) {
    FakeSlots slots;
    slots.entries["save"] = GetParam().text;
    // Takes the first aside name, which forces the new copy to number 2 and shows that an earlier
    // rescued save survives.
    slots.entries["save.damaged-1"] = "an older damaged save";
    std::string report;
    test::LogCapture log;
    auto prefs = OpenSlot(slots, &report);
    EXPECT_NE(report.find(GetParam().why), std::string::npos) << report;
    EXPECT_NE(report.find("save.damaged-2"), std::string::npos) << report;
    EXPECT_EQ(slots.entries["save.damaged-2"], GetParam().text) << "the damaged text is kept as it was";
    EXPECT_EQ(slots.entries["save.damaged-1"], "an older damaged save");
    EXPECT_FALSE(prefs->HasKey("Money"));
    // Moving the damaged text aside frees the slot "save", so saving works again in the same
    // session.
    prefs->SetInt("Money", 3);
    prefs->CommitFrame();
    EXPECT_EQ(OpenSlot(slots)->GetInt("Money"), 3) << "the new save works";
}

// Each text breaks one rule of the format. The first is cut off and does not parse, while "[1, 2]"
// parses but has the wrong outer type, and both get the same message. 3000000000 is a whole number
// but is above 2147483647, the largest 32-bit int, so it is refused instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Texts, BlobPreferencesDamaged,
    testing::Values(DamagedCase{"NotJson", "{\"version\": 1, \"ints\": {", "not a JSON object"},
                    DamagedCase{"AList", "[1, 2]", "not a JSON object"},
                    DamagedCase{"NoVersion", "{\"ints\": {}}", "unknown format version"},
                    DamagedCase{"ALaterVersion", "{\"version\": 2}", "unknown format version"},
                    DamagedCase{"AnIntThatIsText", "{\"version\": 1, \"ints\": {\"Money\": \"lots\"}}", "\"Money\" is not an int"},
                    DamagedCase{"AnIntOutOfRange", "{\"version\": 1, \"ints\": {\"Money\": 3000000000}}", "\"Money\" is not an int"},
                    DamagedCase{"AFractionForAnInt", "{\"version\": 1, \"ints\": {\"Money\": 2.5}}", "\"Money\" is not an int"},
                    DamagedCase{"AStringThatIsANumber", "{\"version\": 1, \"strings\": {\"Bought_zones\": 3}}", "\"Bought_zones\" is not a string"},
                    DamagedCase{"IntsNotAnObject", "{\"version\": 1, \"ints\": [1]}", "\"ints\" is not an object"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(BlobPreferences, ADamagedSaveThatCannotBeMovedAsideIsNeverOverwritten) {
    FakeSlots slots;
    slots.entries["save"] = "garbage";
    slots.roomToMoveAside = false;
    std::string report;
    auto prefs = OpenSlot(slots, &report);
    EXPECT_NE(report.find("playing without saving"), std::string::npos) << report;
    prefs->SetInt("Money", 1);
    prefs->CommitFrame();
    // Calls the explicit save as well as the frame commit, since neither path may touch text that
    // could not be rescued.
    prefs->Save();
    EXPECT_EQ(slots.entries["save"], "garbage");
    EXPECT_EQ(slots.writes, 0);
    EXPECT_EQ(prefs->GetInt("Money"), 1) << "the game still plays, in memory";
}

TEST(BlobPreferences, StorageThatCannotBeReadPlaysInMemoryAndSaysSo) {
    FakeSlots slots;
    // The slot is empty and still writable here. The failed read alone must stop all writing,
    // because the game cannot tell whether a good save lies there.
    slots.readable = false;
    std::string report;
    auto prefs = OpenSlot(slots, &report);
    EXPECT_NE(report.find("kept in memory only"), std::string::npos) << report;
    prefs->SetInt("Money", 2);
    prefs->CommitFrame();
    EXPECT_EQ(prefs->GetInt("Money"), 2);
    EXPECT_EQ(slots.writes, 0) << "a save that could not be read is not written over";
}

}  // namespace
}  // namespace ts
