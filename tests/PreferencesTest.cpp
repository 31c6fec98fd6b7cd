/*
 * Puts the preference stores through their public interface and then inspects what really landed
 * on disk. One table of operation lists and expected end states runs against the memory store and
 * against the SQLite store with its commits placed at different moments, so both must give the
 * same answers. The remaining tests cover the SQLite file itself: queued writes against committed
 * ones, failed commits, unreadable rows, damaged files, targets that must be refused, and a
 * process killed mid-run. Reads through a second connection or a newly opened store tell what
 * reached the file from what the first store merely remembers, so stores are often closed before
 * the file is examined.
 */
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/SqlitePreferences.h"
#include "app/Unprivileged.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace ts {
namespace {

namespace fs = std::filesystem;

// Collects warning and error lines while alive.
struct LogCapture : test::LogCapture {
    LogCapture() : test::LogCapture(LogLevel::Warning) {}
};

// A file that cannot be opened reads as an empty string, so comparing the result with non-empty
// bytes also proves that the file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The assertion returns from this helper only, not from the test that called it. Callers that
// depend on the file have to check HasFatalFailure themselves.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// The generator's sequence is fixed by its seed, so a failure repeats with the same bytes, and the
// seeds 1 and 2 used below give different contents.
std::string Garbage(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

// Runs SQL on the file through a separate connection, as another program would.
void ExecSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message belongs to SQLite and is null on success, so it is copied before being freed.
    // The connection is closed before the result is asserted, because a failing assertion returns
    // at once and would leave it open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Returns the first column of the first row as text; SQLite converts numbers, so a count of zero
// compares equal to "0". A file that does not open, a statement that does not compile and an empty
// result all give "<no row>", while an SQL NULL gives "<null>".
std::string QueryText(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string result = "<no row>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            // Copied here because the pointer from SQLite dies with the statement, which is
            // finalized below.
            result = text ? text : "<null>";
        }
        sqlite3_finalize(statement);
    }
    // Outside the condition, since a failed open can still hand back a connection that has to be
    // closed. Closing a null one does nothing.
    sqlite3_close(db);
    return result;
}

// Gives each test a folder of its own, so that files and their journal siblings from one test
// cannot be seen by another.
class TempDirTest : public testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps parallel runs apart, the counter keeps tests within one process
        // apart, and the random number avoids folders left behind by an earlier process with the
        // same id.
        dir_ = fs::temp_directory_path() / ("toyshop-prefs-" + std::to_string(getpid()) + "-" +
                                            std::to_string(++counter) + "-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail a test that has already passed.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string PathFor(const std::string& name) const { return (dir_ / name).string(); }

    // Opens a store that is expected to need no repair: an empty report means that nothing was
    // moved aside or refused. The checks here do not stop the test, so a null store can come back
    // and callers assert on it before use.
    static std::unique_ptr<SqlitePreferences> OpenClean(const std::string& path) {
        std::string report;
        auto store = SqlitePreferences::Open(path, &report);
        EXPECT_TRUE(store) << report;
        EXPECT_EQ(report, "");
        return store;
    }

    fs::path dir_;
};

// ---- Contract shared by every store -------------------------------------------------------------

struct Op {
    // The kind decides which fields count: number for SetInt, text for SetString, neither for the
    // others. DeleteAll ignores the key as well.
    enum Kind { SetInt, SetString, Delete, DeleteAll, Reserve } kind;
    std::string key;
    int number = 0;
    std::string text;
};
Op SetI(std::string key, int value) { return {Op::SetInt, std::move(key), value, {}}; }
Op SetS(std::string key, std::string value) { return {Op::SetString, std::move(key), 0, std::move(value)}; }
Op Del(std::string key) { return {Op::Delete, std::move(key), 0, {}}; }
Op Clear() { return {Op::DeleteAll, {}, 0, {}}; }
Op Reserve(std::string key) { return {Op::Reserve, std::move(key), 0, {}}; }

struct Expect {
    // The type is part of the expectation, because a value stored as one type has to read as the
    // default through the getter of the other.
    enum State { Absent, Int, String } state;
    std::string key;
    int number = 0;
    std::string text;
};
Expect Absent(std::string key) { return {Expect::Absent, std::move(key), 0, {}}; }
Expect IsInt(std::string key, int value) { return {Expect::Int, std::move(key), value, {}}; }
Expect IsString(std::string key, std::string value) { return {Expect::String, std::move(key), 0, std::move(value)}; }

// The operations run in order on an empty store, and the expectations describe only the state
// after the last one.
struct ContractCase {
    std::string name;
    std::vector<Op> ops;
    std::vector<Expect> expect;
};

void Apply(Preferences& prefs, const Op& op) {
    // Views into longer buffers: a store that treats a view as a C string reads the tail too.
    const std::string keyBuffer = op.key + "#tail";
    // Both buffers end with this call. For the key "a" the view covers one byte of "a#tail", and a
    // store that kept the view instead of copying the byte would be left pointing at freed memory
    // when Check runs.
    const std::string textBuffer = op.text + "#tail";
    const std::string_view key(keyBuffer.data(), op.key.size());
    const std::string_view text(textBuffer.data(), op.text.size());
    switch (op.kind) {
        case Op::SetInt: prefs.SetInt(key, op.number); break;
        case Op::SetString: prefs.SetString(key, text); break;
        case Op::Delete: prefs.DeleteKey(key); break;
        case Op::DeleteAll: prefs.DeleteAll(); break;
        case Op::Reserve: prefs.ReserveKey(key); break;
    }
}

// Checks each key through HasKey and both getters. The defaults are values that no case stores, so
// getting one back means that nothing was found, which a default of 0 could not show for a key
// holding 0.
void Check(const Preferences& prefs, const std::vector<Expect>& expectations, const char* stage) {
    constexpr int kIntDefault = -987654;
    const std::string kTextDefault = "<default>";
    for (const Expect& e : expectations) {
        SCOPED_TRACE(std::string(stage) + ", key '" + e.key + "'");
        switch (e.state) {
            case Expect::Absent:
                EXPECT_FALSE(prefs.HasKey(e.key));
                EXPECT_EQ(prefs.GetInt(e.key, kIntDefault), kIntDefault);
                EXPECT_EQ(prefs.GetString(e.key, kTextDefault), kTextDefault);
                // Without an explicit default, a missing key reads as 0 or as the empty string.
                EXPECT_EQ(prefs.GetInt(e.key), 0);
                EXPECT_EQ(prefs.GetString(e.key), "");
                break;
            case Expect::Int:
                EXPECT_TRUE(prefs.HasKey(e.key));
                EXPECT_EQ(prefs.GetInt(e.key, kIntDefault), e.number);
                EXPECT_EQ(prefs.GetString(e.key, kTextDefault), kTextDefault);
                break;
            case Expect::String:
                EXPECT_TRUE(prefs.HasKey(e.key));
                EXPECT_EQ(prefs.GetString(e.key, kTextDefault), e.text);
                EXPECT_EQ(prefs.GetInt(e.key, kIntDefault), kIntDefault);
                break;
        }
    }
}

// Stores enough keys to make the store grow, then deletes the even ones, so lookups have to work
// around the gaps: key3 must still read 3000 while key4 is gone.
ContractCase ManyKeysCase() {
    ContractCase c{"ManyKeysWithEveryOtherDeleted", {}, {}};
    for (int i = 0; i < 150; ++i) c.ops.push_back(SetI("key" + std::to_string(i), i * 1000));
    for (int i = 0; i < 150; i += 2) c.ops.push_back(Del("key" + std::to_string(i)));
    for (int i = 0; i < 150; ++i) {
        const std::string key = "key" + std::to_string(i);
        c.expect.push_back(i % 2 == 0 ? Absent(key) : IsInt(key, i * 1000));
    }
    return c;
}

// An embedded NUL, a byte that is not UTF-8, and a newline.
const std::string kOddBytes("a\0b\xff\n", 5);
// The literal is split because a hex escape takes in all the hex digits that follow it. Joined up,
// the "de" of "den" would become part of \xa4.
const std::string kUnicode = "Spielzeugl\xc3\xa4" "den \xf0\x9f\xa7\xb8";

// The names end up in the test names, so they must be unique and hold only letters, digits and
// underscores. Several cases also look up near misses such as "coin", "coins2" and "Name", which a
// store that matched prefixes or ignored case would wrongly find.
std::vector<ContractCase> ContractCases() {
    return {
        {"EmptyStore", {}, {Absent("coins"), Absent("")}},
        {"SetInt", {SetI("coins", 42)}, {IsInt("coins", 42), Absent("coin"), Absent("coins2")}},
        {"IntLimits",
         {SetI("min", INT_MIN), SetI("max", INT_MAX), SetI("zero", 0), SetI("neg", -1)},
         {IsInt("min", INT_MIN), IsInt("max", INT_MAX), IsInt("zero", 0), IsInt("neg", -1)}},
        {"SetString", {SetS("name", "Toy Shop")}, {IsString("name", "Toy Shop"), Absent("Name")}},
        {"EmptyStringIsAValue", {SetS("blank", "")}, {IsString("blank", "")}},
        {"StringBytesKeptExactly",
         {SetS("bytes", kOddBytes), SetS("unicode", kUnicode)},
         {IsString("bytes", kOddBytes), IsString("unicode", kUnicode)}},
        {"OverwriteInt", {SetI("level", 1), SetI("level", 2)}, {IsInt("level", 2)}},
        {"OverwriteLongerStringWithShorter",
         {SetS("title", "a fairly long shop title"), SetS("title", "short")},
         {IsString("title", "short")}},
        {"IntThenStringTakesString", {SetI("slot", 7), SetS("slot", "seven")}, {IsString("slot", "seven")}},
        {"StringThenIntTakesInt", {SetS("slot", "x"), SetI("slot", 3)}, {IsInt("slot", 3)}},
        {"DeleteKey", {SetI("a", 1), SetS("b", "2"), Del("a")}, {Absent("a"), IsString("b", "2")}},
        {"DeleteMissingKeyChangesNothing", {Del("nope"), SetI("a", 1), Del("nope")}, {IsInt("a", 1), Absent("nope")}},
        {"DeleteThenSetAgain", {SetI("a", 1), Del("a"), SetS("a", "back")}, {IsString("a", "back")}},
        {"DeleteAll", {SetI("a", 1), SetS("b", "two"), Clear()}, {Absent("a"), Absent("b")}},
        {"WritesAfterDeleteAllStay",
         {SetI("a", 1), SetI("c", 3), Clear(), SetS("a", "new"), SetI("b", 2)},
         {IsString("a", "new"), IsInt("b", 2), Absent("c")}},
        {"EmptyKey", {SetI("", 5)}, {IsInt("", 5), Absent(" ")}},
        // Room made for a key ahead of its first write changes nothing anyone can read or store.
        {"ReservedKeyReadsAsMissing", {Reserve("desk"), Reserve("")}, {Absent("desk"), Absent("")}},
        {"ReservedKeyTakesItsFirstWrite",
         {Reserve("desk"), Reserve("name"), SetI("desk", 12), SetS("name", "a name longer than fits in place")},
         {IsInt("desk", 12), IsString("name", "a name longer than fits in place")}},
        {"ReservingAStoredKeyKeepsItsValue",
         {SetI("desk", 4), SetS("name", "kept"), Reserve("desk"), Reserve("name")},
         {IsInt("desk", 4), IsString("name", "kept")}},
        {"ReservedKeyDeletedOrClearedStaysMissing",
         {Reserve("a"), Del("a"), Reserve("b"), Clear(), Reserve("c"), SetI("c", 1), Del("c")},
         {Absent("a"), Absent("b"), Absent("c")}},
        {"ReservingTwiceIsOnce", {Reserve("desk"), Reserve("desk"), SetI("desk", 2)}, {IsInt("desk", 2)}},
        ManyKeysCase(),
    };
}

// The values differ in when queued writes reach the file and whether the store is reopened. None
// of that may change the outcome, so all of them share the same expectations.
enum class Backend {
    Memory,
    SqliteUncommitted,      // read back from memory before any commit
    SqliteCommitFrame,      // one CommitFrame at the end, then reopened
    SqliteSave,             // one Save at the end, then reopened
    SqliteCommitEachOp,     // CommitFrame after every write, then reopened
    SqliteReopenEachOp,     // closed and reopened after every write, so writes hit loaded data
    SqliteDestructorCommits // never committed explicitly, then reopened
};

// There is no default branch, so compilers that check enum switches can point out a value added
// without a name. The last return only serves values outside the enum.
const char* BackendName(Backend backend) {
    switch (backend) {
        case Backend::Memory: return "Memory";
        case Backend::SqliteUncommitted: return "SqliteUncommitted";
        case Backend::SqliteCommitFrame: return "SqliteCommitFrame";
        case Backend::SqliteSave: return "SqliteSave";
        case Backend::SqliteCommitEachOp: return "SqliteCommitEachOp";
        case Backend::SqliteReopenEachOp: return "SqliteReopenEachOp";
        case Backend::SqliteDestructorCommits: return "SqliteDestructorCommits";
    }
    return "?";
}

class PreferencesContractTest : public TempDirTest,
                                public testing::WithParamInterface<std::tuple<Backend, ContractCase>> {};

// Applies the operations with the commit timing the backend asks for, checks the state in memory,
// and for all SQLite backends but SqliteUncommitted checks it again from a reopened file.
TEST_P(PreferencesContractTest, EndsInExpectedState) {
    const auto& [backend, c] = GetParam();
    LogCapture log;
    if (backend == Backend::Memory) {
        auto prefs = MakeMemoryPreferences();
        for (const Op& op : c.ops) Apply(*prefs, op);
        // A memory store has no file behind it, but it must accept both calls without losing
        // anything, since callers hold only the Preferences interface.
        prefs->CommitFrame();
        prefs->Save();
        Check(*prefs, c.expect, "memory store");
    } else {
        const std::string path = PathFor("prefs.db");
        auto store = OpenClean(path);
        ASSERT_TRUE(store);
        for (const Op& op : c.ops) {
            Apply(*store, op);
            if (backend == Backend::SqliteCommitEachOp) store->CommitFrame();
            if (backend == Backend::SqliteReopenEachOp) {
                // The old store has to be gone before the next one opens, because its destructor
                // writes what is still queued. Assigning straight over it would open and read the
                // file first and miss the last operation.
                store.reset();
                store = OpenClean(path);
                ASSERT_TRUE(store);
            }
        }
        if (backend == Backend::SqliteCommitFrame) store->CommitFrame();
        if (backend == Backend::SqliteSave) store->Save();
        // The two excluded backends may still have writes queued here, as nothing has asked them
        // to commit. For the rest, a count above zero would mean that a commit failed.
        if (backend != Backend::SqliteUncommitted && backend != Backend::SqliteDestructorCommits) {
            EXPECT_EQ(store->PendingChangeCount(), 0u);
        }
        Check(*store, c.expect, "before reopening");
        if (backend != Backend::SqliteUncommitted) {
            store.reset();
            store = OpenClean(path);
            ASSERT_TRUE(store);
            Check(*store, c.expect, "after reopening");
        }
    }
    // The SQLite store has been destroyed by now, so a warning from its final commit counts too.
    // The message after the check is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

INSTANTIATE_TEST_SUITE_P(
    AllStores, PreferencesContractTest,
    testing::Combine(testing::Values(Backend::Memory, Backend::SqliteUncommitted, Backend::SqliteCommitFrame,
                                     Backend::SqliteSave, Backend::SqliteCommitEachOp, Backend::SqliteReopenEachOp,
                                     Backend::SqliteDestructorCommits),
                     testing::ValuesIn(ContractCases())),
    [](const testing::TestParamInfo<std::tuple<Backend, ContractCase>>& info) {
        // Gives names such as SqliteSave_DeleteAll, which can be picked out with a test filter.
        // The backend name comes first, so a filter can also select one backend.
        return std::string(BackendName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });

// ---- SQLite store ---------------------------------------------------------------------------------

class SqlitePreferencesTest : public TempDirTest {};

TEST_F(SqlitePreferencesTest, FileUsesWriteAheadLog) {
    const std::string path = PathFor("prefs.db");
    // The store is closed before the query, which works because write-ahead logging is recorded in
    // the file itself and a later connection finds it there.
    OpenClean(path).reset();
    EXPECT_EQ(QueryText(path, "PRAGMA journal_mode"), "wal");
}

TEST_F(SqlitePreferencesTest, CreatesMissingFolders) {
    const fs::path nested = dir_ / "a" / "b" / "c";
    const std::string path = (nested / "prefs.db").string();
    {
        auto store = OpenClean(path);
        ASSERT_TRUE(store);
        store->SetInt("level", 4);
    }
    EXPECT_TRUE(fs::is_directory(nested));
    auto store = OpenClean(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("level"), 4);
}

// Reads through a second store at each stage: queued changes must stay invisible to it, and after
// CommitFrame all of them must show together.
TEST_F(SqlitePreferencesTest, WritesReachTheFileOnlyWhenCommitted) {
    const std::string path = PathFor("prefs.db");
    {
        auto seed = OpenClean(path);
        ASSERT_TRUE(seed);
        seed->SetInt("kept", 1);
        seed->SetInt("changed", 1);
        seed->SetString("gone", "soon");
    }
    auto writer = OpenClean(path);
    ASSERT_TRUE(writer);
    writer->SetInt("changed", 2);
    writer->SetInt("changed", 3);
    writer->DeleteKey("gone");
    writer->SetString("new", "hello");
    // Changes are counted by key, not by call: "changed" was written twice but counts once, and
    // "gone" and "new" make three.
    EXPECT_EQ(writer->PendingChangeCount(), 3u);
    {
        auto reader = OpenClean(path);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->GetInt("changed"), 1);
        EXPECT_EQ(reader->GetString("gone"), "soon");
        EXPECT_FALSE(reader->HasKey("new"));
    }
    writer->CommitFrame();
    EXPECT_EQ(writer->PendingChangeCount(), 0u);
    {
        auto reader = OpenClean(path);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->GetInt("kept"), 1);
        EXPECT_EQ(reader->GetInt("changed"), 3);
        EXPECT_FALSE(reader->HasKey("gone"));
        EXPECT_EQ(reader->GetString("new"), "hello");
    }
    // DeleteAll is queued like any other write, so the reader below still finds "kept" until the
    // next CommitFrame.
    writer->DeleteAll();
    {
        auto reader = OpenClean(path);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->GetInt("kept"), 1);
    }
    writer->CommitFrame();
    auto reader = OpenClean(path);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->HasKey("kept"));
    EXPECT_FALSE(reader->HasKey("new"));
}

// Blocks commits with a lock held elsewhere and checks three rules: the queue survives a failure,
// a run of failures is logged once, and the next successful commit writes the whole queue.
TEST_F(SqlitePreferencesTest, FailedCommitKeepsEverythingForTheNextOne) {
    const std::string path = PathFor("prefs.db");
    auto store = OpenClean(path);
    ASSERT_TRUE(store);
    store->SetInt("before", 1);
    store->SetInt("wiped", 1);
    store->CommitFrame();

    // Another connection holding the write lock makes every transaction fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once instead of at the first write, so the store is shut
    // out from this line until the rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    // With the lock held, a transaction would fail and log a line, so a silent log shows that
    // these calls found nothing to do.
    store->CommitFrame();
    store->Save();
    EXPECT_TRUE(log.lines.empty()) << "a commit with nothing queued opened a transaction: " << log.lines.front();

    store->SetInt("coins", 5);
    store->SetString("name", "x");
    store->DeleteKey("before");
    store->CommitFrame();
    store->CommitFrame();
    store->Save();
    EXPECT_EQ(log.lines.size(), 1u) << "a failing commit should be reported once, not every frame";
    // Three commits have failed, yet the two writes and the deletion are all still queued, and the
    // getters below already answer with the new state.
    EXPECT_EQ(store->PendingChangeCount(), 3u);
    EXPECT_EQ(store->GetInt("coins"), 5);
    EXPECT_FALSE(store->HasKey("before"));

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_close(other), SQLITE_OK);
    EXPECT_EQ(QueryText(path, "SELECT count(*) FROM prefs WHERE key = 'coins'"), "0") << "half a frame was written";

    store->CommitFrame();
    EXPECT_EQ(store->PendingChangeCount(), 0u);
    // The successful commit logs nothing, but it ends the run of failures. That is why the next
    // failure below brings the count to 2.
    EXPECT_EQ(log.lines.size(), 1u);
    {
        auto reader = OpenClean(path);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->GetInt("coins"), 5);
        EXPECT_EQ(reader->GetString("name"), "x");
        EXPECT_FALSE(reader->HasKey("before"));
        EXPECT_EQ(reader->GetInt("wiped"), 1);
    }

    // A DeleteAll that fails is retried too, together with the writes that followed it.
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->DeleteAll();
    store->SetInt("after", 2);
    store->CommitFrame();
    EXPECT_EQ(log.lines.size(), 2u) << "a new run of failures should be reported again";
    // The file holds three keys at this point, but the clear counts as a single change; the write
    // to "after" is the second.
    EXPECT_EQ(store->PendingChangeCount(), 2u);
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_close(other), SQLITE_OK);
    store.reset();  // the destructor makes the last attempt

    auto reader = OpenClean(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->GetInt("after"), 2);
    EXPECT_FALSE(reader->HasKey("wiped"));
    // "coins" and "wiped" had both been committed, so their absence shows that the retried clear
    // ran. "after" surviving shows that the clear ran before the write that followed it.
    EXPECT_FALSE(reader->HasKey("coins"));
}

// Rows that the store could not have written itself must not condemn the file: they are counted in
// one warning, read as missing, and give way to a new write or a deletion.
TEST_F(SqlitePreferencesTest, UnreadableRowsAreHiddenAndCanBeReplaced) {
    const std::string path = PathFor("prefs.db");
    {
        auto store = OpenClean(path);
        ASSERT_TRUE(store);
        store->SetInt("good", 1);
        store->SetString("text", "t");
    }
    // Each row breaks one rule: an unknown kind, a number that does not fit an int (1099511627776
    // is 2 to the power 40), a string with no text, an integer with no number, and two keys that
    // are not text, one NULL and one a blob.
    ExecSql(path,
            "INSERT INTO prefs VALUES ('bad_kind', 9, 1, NULL), ('too_big', 0, 1099511627776, NULL), "
            "('no_text', 1, NULL, NULL), ('text_as_int', 0, NULL, 'abc'), (NULL, 0, 5, NULL), (X'00', 0, 6, NULL)");
    {
        LogCapture log;
        std::string report;
        auto store = SqlitePreferences::Open(path, &report);
        ASSERT_TRUE(store) << report;
        EXPECT_EQ(report, "") << "a few bad rows do not make the file damaged";
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("6 unreadable"), std::string::npos) << log.lines[0];
        EXPECT_EQ(store->GetInt("good"), 1);
        EXPECT_EQ(store->GetString("text"), "t");
        for (const char* key : {"bad_kind", "too_big", "no_text", "text_as_int"}) {
            EXPECT_FALSE(store->HasKey(key)) << key;
            EXPECT_EQ(store->GetInt(key, -1), -1) << key;
            EXPECT_EQ(store->GetString(key, "-"), "-") << key;
        }
        store->SetString("bad_kind", "fixed");
        // The key already reads as missing, yet the deletion must still reach the file. Only the
        // direct query below can show that, since HasKey was false while the row was there.
        store->DeleteKey("too_big");
    }
    EXPECT_EQ(QueryText(path, "SELECT count(*) FROM prefs WHERE key = 'too_big'"), "0");
    LogCapture log;
    auto store = SqlitePreferences::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(log.lines.size(), 1u);  // the four rows nobody rewrote are still reported
    EXPECT_EQ(store->GetString("bad_kind"), "fixed");
    EXPECT_FALSE(store->HasKey("too_big"));
}

// ---- Damaged files --------------------------------------------------------------------------------

struct DamageCase {
    std::string name;
    // Builds the damaged file at the given path before any store opens it. It returns nothing, so
    // a failure inside is noticed through HasFatalFailure.
    void (*make)(const std::string& path);
    std::string reason;  // expected in the report; empty when SQLite's wording may vary
};

void MakeGarbage(const std::string& path) { WriteFile(path, Garbage(4096, 1)); }
// A sound database with a table of the right name, so only a look at its columns can tell that it
// is not a preference file.
void MakeWrongColumns(const std::string& path) {
    ExecSql(path, "CREATE TABLE prefs(name TEXT, value BLOB); INSERT INTO prefs VALUES ('a', 1)");
}
void MakeOtherTableOnly(const std::string& path) { ExecSql(path, "CREATE TABLE scores(a INTEGER)"); }
// The column names are the expected ones, but nothing keeps keys unique, so a check of the names
// alone would accept it.
void MakeKeyNotPrimary(const std::string& path) {
    ExecSql(path, "CREATE TABLE prefs(key TEXT, kind INTEGER, int_value INTEGER, text_value TEXT)");
}
// The view offers all the expected column names, so it takes a look at the kind of object to tell
// it from a table.
void MakePrefsView(const std::string& path) {
    ExecSql(path, "CREATE TABLE t(x); CREATE VIEW prefs AS SELECT x AS key, 0 AS kind, x AS int_value, "
                  "NULL AS text_value FROM t");
}
void MakeCorruptPage(const std::string& path) {
    {
        // The inner block closes the store before the bytes are read. SQLite folds the log into
        // the main file when the last connection closes, and an earlier read could miss the rows.
        auto store = SqlitePreferences::Open(path);
        ASSERT_TRUE(store);
        for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(40, 'v'));
    }
    std::string bytes = ReadFile(path);
    // More than 12288 bytes means that there are pages beyond the one about to be overwritten, so
    // the damage hits a table that really holds data.
    ASSERT_GT(bytes.size(), 3u * 4096u);
    // Page 2 is the root of the prefs table; the header on page 1 stays intact.
    for (std::size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    WriteFile(path, bytes);
}
class DamagedFileTest : public TempDirTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsMovedAsideAndReplacedByAnEmptyStore) {
    const std::string path = PathFor("prefs.db");
    GetParam().make(path);
    // An assertion that failed inside make has only left that function, so the test has to stop
    // here itself.
    if (HasFatalFailure()) return;
    const bool regularFile = fs::is_regular_file(path);
    // Read before the store opens, because opening moves the file to its new name and puts an
    // empty database in its place.
    const std::string original = regularFile ? ReadFile(path) : "";

    LogCapture log;
    std::string report;
    auto store = SqlitePreferences::Open(path, &report);
    ASSERT_TRUE(store) << report;
    const std::string damaged = path + ".damaged-1";
    EXPECT_NE(report.find("'" + path + "'"), std::string::npos) << report;
    EXPECT_NE(report.find(damaged), std::string::npos) << report;
    EXPECT_NE(report.find(GetParam().reason), std::string::npos) << report;
    ASSERT_EQ(log.lines.size(), 1u);
    // When a file is replaced, the same text goes to the caller and to the log. A refusal differs:
    // it is logged only if the caller gave no report.
    EXPECT_EQ(log.lines[0], report);
    ASSERT_TRUE(fs::exists(damaged));
    if (regularFile) {
        EXPECT_EQ(ReadFile(damaged), original);
    }
    EXPECT_FALSE(fs::exists(path + ".damaged-2"));

    // These are keys from the wrong-columns and corrupt-page cases, and neither may leak into the
    // replacement.
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("key1"));
    store->SetInt("after", 9);
    store->CommitFrame();
    EXPECT_EQ(store->PendingChangeCount(), 0u);
    store.reset();
    // The clean open shows that the replacement is a sound file and is not moved aside in its
    // turn.
    auto reopened = OpenClean(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("after"), 9);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFileTest,
                         testing::Values(DamageCase{"Garbage", MakeGarbage, "not a database"},
                                         DamageCase{"WrongColumns", MakeWrongColumns, "schema"},
                                         DamageCase{"OtherTableOnly", MakeOtherTableOnly, "no prefs table"},
                                         DamageCase{"KeyNotPrimary", MakeKeyNotPrimary, "schema"},
                                         DamageCase{"PrefsIsAView", MakePrefsView, "schema"},
                                         DamageCase{"CorruptPage", MakeCorruptPage, ""}),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(SqlitePreferencesTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    const std::string path = PathFor("prefs.db");
    const std::string first = Garbage(3000, 1);
    const std::string second = Garbage(5000, 2);
    WriteFile(path, first);
    // Leftover journal files must move along with the main file. Left in place, they would sit
    // beside the new database under the names SQLite uses for its own log.
    WriteFile(path + "-wal", "stale wal");
    WriteFile(path + "-shm", "stale shm");

    LogCapture log;
    std::string report;
    auto store = SqlitePreferences::Open(path, &report);
    ASSERT_TRUE(store) << report;
    EXPECT_NE(report.find(".damaged-1"), std::string::npos) << report;
    store->SetInt("fresh", 1);
    store.reset();
    EXPECT_EQ(ReadFile(path + ".damaged-1"), first);
    EXPECT_EQ(ReadFile(path + ".damaged-1-wal"), "stale wal");
    EXPECT_TRUE(fs::exists(path + ".damaged-1-shm"));  // its content is only a cache SQLite rebuilds

    // Only the main copy is left this time, so the number must not be judged by the siblings.
    fs::remove(path + ".damaged-1-wal");
    fs::remove(path + ".damaged-1-shm");
    // The store was closed above, so this replaces a healthy file with garbage while no connection
    // has it open.
    WriteFile(path, second);
    store = SqlitePreferences::Open(path, &report);
    ASSERT_TRUE(store) << report;
    EXPECT_NE(report.find(".damaged-2"), std::string::npos) << report;
    EXPECT_FALSE(store->HasKey("fresh"));
    store.reset();
    EXPECT_EQ(ReadFile(path + ".damaged-1"), first);
    EXPECT_EQ(ReadFile(path + ".damaged-2"), second);
    EXPECT_FALSE(fs::exists(path + ".damaged-3"));
    // One line for each move, and none from the ordinary writes and closes in between.
    EXPECT_EQ(log.lines.size(), 2u);
}

// ---- Targets that cannot hold a store -----------------------------------------------------------

// Something that is not a usable save: refused, and left exactly as it was (nothing renamed,
// nothing written), so that a careless --save never moves a player's progress out of the way.
struct RefusedCase {
    std::string name;
    // Makes the target at `path` inside `folder`; the folder is handed to the unprivileged child.
    void (*make)(const fs::path& folder, const fs::path& path);
    std::string reason;
};

void MakeValidSave(const fs::path& path) {
    auto store = SqlitePreferences::Open(path.string());
    ASSERT_TRUE(store);
    store->SetInt("progress", 42);
}

void MakeDirectoryTarget(const fs::path&, const fs::path& path) {
    fs::create_directory(path);
    WriteFile(path / "inside.txt", "not a database");
}
// Opening a FIFO can block until another process opens the other end, so a store that did not
// check the kind of target first could hang here.
void MakeFifoTarget(const fs::path&, const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }
void MakeLinkToDirectory(const fs::path& folder, const fs::path& path) {
    fs::create_directory(folder / "real");
    fs::create_directory_symlink(folder / "real", path);
}
void MakeLinkToDevice(const fs::path&, const fs::path& path) { fs::create_symlink("/dev/null", path); }
// Creating a file through such a link would make "nowhere" appear in the folder, and the snapshot
// comparison would catch it.
void MakeDanglingLink(const fs::path& folder, const fs::path& path) { fs::create_symlink(folder / "nowhere", path); }
// The save is finished before its write permissions go, so the file is healthy and the permissions
// are the only reason left to refuse it.
void MakeReadOnlyFile(const fs::path&, const fs::path& path) {
    MakeValidSave(path);
    test::GiveToChild(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}
// The file itself stays writable here. SQLite also has to create its log files beside the
// database, which a folder without write permission does not allow.
void MakeReadOnlyFolder(const fs::path& folder, const fs::path& path) {
    MakeValidSave(path);
    test::GiveToChild(path);
    test::GiveToChild(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

class RefusedTargetTest : public TempDirTest, public testing::WithParamInterface<RefusedCase> {
protected:
    // The read-only folder case removes the permission needed to delete what is inside, so the
    // owner's rights are put back before the base class clears the folder. The error code lets
    // this pass quietly if the folder is not there.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_ / "folder", fs::perms::owner_all, fs::perm_options::add, ec);
        TempDirTest::TearDown();
    }
};

TEST_P(RefusedTargetTest, IsRefusedAndLeftExactlyAsItWas) {
    const fs::path folder = dir_ / "folder";
    fs::create_directories(folder);
    const fs::path path = folder / "prefs.db";
    GetParam().make(folder, path);
    if (HasFatalFailure()) return;
    // Taken after the target is made and before anything opens it, so any difference later comes
    // from the open or the move.
    const auto before = test::Snapshot(folder);

    // 0: refused with a reason naming the file; 1: opened anyway; 2: refused without saying why;
    // 3: --fresh would have moved it aside.
    const int outcome = test::InUnprivilegedChild([&] {
        std::string report;
        if (SqlitePreferences::Open(path.string(), &report)) return 1;
        const bool named = report.find("'" + path.string() + "'") != std::string::npos;
        const bool why = report.find(GetParam().reason) != std::string::npos;
        const bool kept = report.find("left as it is") != std::string::npos;
        // Besides the name and the reason, the report must say that the target was left alone and
        // must fit on one line.
        if (!named || !why || !kept || report.find('\n') != std::string::npos) return 2;
        std::string movedTo;
        // MoveAside returns an empty string on success and the reason otherwise. An empty result
        // or a filled movedTo therefore means that the target was moved, or claimed to be.
        return SqlitePreferences::MoveAside(path.string(), "old", &movedTo).empty() || !movedTo.empty() ? 3 : 0;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(test::Snapshot(folder), before) << "nothing renamed, created or changed";
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusedTargetTest,
                         testing::Values(RefusedCase{"Directory", MakeDirectoryTarget, "is a directory"},
                                         RefusedCase{"Fifo", MakeFifoTarget, "is a FIFO"},
                                         RefusedCase{"LinkToADirectory", MakeLinkToDirectory, "is a directory"},
                                         RefusedCase{"LinkToADevice", MakeLinkToDevice, "is a device"},
                                         RefusedCase{"LinkToNothing", MakeDanglingLink, "link to nothing"},
                                         RefusedCase{"ReadOnlyFile", MakeReadOnlyFile, "cannot be written"},
                                         RefusedCase{"ReadOnlyFolder", MakeReadOnlyFolder, "cannot be written"}),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(SqlitePreferencesTest, ARefusedReadOnlySaveStillHoldsItsProgress) {
    const fs::path folder = dir_ / "folder";
    fs::create_directories(folder);
    const fs::path path = folder / "prefs.db";
    MakeReadOnlyFile(folder, path);
    // The child returns 1 if the store opened, so 0 stands for the refusal.
    ASSERT_EQ(test::InUnprivilegedChild([&] { return SqlitePreferences::Open(path.string()) ? 1 : 0; }), 0);
    // Only the owner's write permission comes back; the contents are untouched, so reading 42
    // below shows that the refusal cost nothing.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    auto store = OpenClean(path.string());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("progress"), 42);
}

TEST_F(SqlitePreferencesTest, MovingAsideSkipsNamesTakenByAnyJournalFile) {
    const std::string path = PathFor("save.db");
    WriteFile(path, "save");
    WriteFile(path + "-journal", "journal");
    WriteFile(path + ".old-1-journal", "someone else's");  // only a sibling of .old-1 is taken
    std::string movedTo;
    // Number 1 is ruled out although .old-1 itself does not exist, because moving the journal
    // there would overwrite another file's. The whole set goes to number 2 instead.
    ASSERT_EQ(SqlitePreferences::MoveAside(path, "old", &movedTo), "");
    EXPECT_EQ(movedTo, path + ".old-2");
    EXPECT_EQ(ReadFile(path + ".old-2"), "save");
    EXPECT_EQ(ReadFile(path + ".old-2-journal"), "journal") << "the rollback journal travels with its file";
    EXPECT_EQ(ReadFile(path + ".old-1-journal"), "someone else's");
    EXPECT_FALSE(fs::exists(path + "-journal"));
}

TEST_F(SqlitePreferencesTest, NoStoreWhereNoFileCanBeMade) {
    // A plain file in the middle of a path can be neither entered nor replaced by a folder, so
    // this fails for any user, root included.
    WriteFile(dir_ / "plain", "a file, not a folder");
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {PathFor("plain") + "/prefs.db", PathFor("plain") + "/prefs.db"},
        {PathFor("plain") + "/deeper/prefs.db", PathFor("plain") + "/deeper/prefs.db"},
        {"", "no file path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("path '" + c.path + "'");
        LogCapture log;
        // Starts out filled, so an open that failed without touching the report would not pass the
        // check below.
        std::string report = "stale";
        EXPECT_EQ(SqlitePreferences::Open(c.path, &report), nullptr);
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
        EXPECT_EQ(log.lines.size(), 0u) << "the caller has the reason and says it";
        // The same open without a report: now nobody else can pass the reason on, so it has to
        // appear in the log.
        EXPECT_EQ(SqlitePreferences::Open(c.path), nullptr);
        EXPECT_EQ(log.lines.size(), 1u) << "without a report the reason is logged";
    }
    EXPECT_EQ(ReadFile(dir_ / "plain"), "a file, not a folder");
}

// ---- Durability across a killed process ---------------------------------------------------------

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // A write to a pipe may take only part of the data or be interrupted by a signal. The loop
        // moves on by what was taken and retries after an interruption; any other failure ends it.
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Returns true only once all the bytes have arrived. A read of zero means that the writing end is
// closed, which is how the parent notices a child that exited early.
bool ReadAll(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The game loop in miniature: every frame writes a few keys and commits, and only then tells the
// parent which frame is durable. Never returns into the test framework.
[[noreturn]] void RunCommittingChild(const std::string& path, int fd) {
    auto store = SqlitePreferences::Open(path);
    // _exit skips destructors and exit handlers, so the copy of the test framework inherited from
    // the parent does not run in the child. The codes 2, 3 and 4 tell the failures apart in the
    // parent's message.
    if (!store) _exit(2);
    for (int frame = 0;; ++frame) {
        store->SetInt("frame", frame);
        // Ten keys take turns, so at any moment they hold the numbers of the last ten frames. The
        // test uses this to find a frame that was stored only in part.
        store->SetInt("k" + std::to_string(frame % 10), frame);
        store->SetString("label", "frame " + std::to_string(frame));
        store->CommitFrame();
        // A failed commit keeps its changes queued, so a count above zero means that this frame is
        // not in the file and must not be announced.
        if (store->PendingChangeCount() != 0) _exit(3);
        if (!WriteAll(fd, &frame, sizeof frame)) _exit(4);
    }
}

TEST_F(SqlitePreferencesTest, FramesCommittedBeforeAKillSurviveIt) {
    const std::string path = PathFor("prefs.db");
    constexpr int kFramesToSee = 200;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(fds[0]);
        RunCommittingChild(path, fds[1]);
    }
    // The parent has to give up its own copy of the writing end. While it stayed open, a dead
    // child would not show as the end of the data, and the loop would wait for the timeout.
    close(fds[1]);

    int seen = 0;
    int last = -1;
    bool inOrder = true;
    while (seen < kFramesToSee) {
        // The limit of 20 seconds applies to each frame, not to the whole run. A child that exited
        // also wakes the poll, and the read that follows then fails.
        pollfd ready{fds[0], POLLIN, 0};
        if (poll(&ready, 1, 20000) <= 0) break;  // a hung child fails the test instead of hanging it
        int frame = 0;
        if (!ReadAll(fds[0], &frame, sizeof frame)) break;
        inOrder = inOrder && frame == last + 1;
        last = frame;
        ++seen;
    }
    // SIGKILL cannot be caught, so the store's destructor gets no chance to commit. It is also
    // sent after an early break, since the child otherwise loops without end and waitpid would not
    // return.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_EQ(seen, kFramesToSee) << "the child stopped early, exit status " << status;
    EXPECT_TRUE(inOrder);
    // Makes sure that the child died from the signal and not through one of its own exits, which
    // would leave the kill untested.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    LogCapture log;
    std::string report;
    auto store = SqlitePreferences::Open(path, &report);
    ASSERT_TRUE(store) << report;
    // The file was not closed properly, but picking up the log left behind is ordinary work for
    // SQLite and must not be reported as damage.
    EXPECT_EQ(report, "");
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    const int frame = store->GetInt("frame", -1);
    // The child may commit further frames between the last number read and the kill. With 200
    // frames seen, last is 199, and the file may well hold 203.
    EXPECT_GE(frame, last);
    // Each frame is one transaction, so every key must come from that same frame.
    for (int slot = 0; slot < 10; ++slot) {
        // The expected value is the latest frame whose last digit is the slot. For frame 203 and
        // slot 4, (203 - 4) % 10 is 9, so k4 must hold 194, while k3 holds 203 itself.
        EXPECT_EQ(store->GetInt("k" + std::to_string(slot), -1), frame - (frame - slot) % 10) << "k" << slot;
    }
    EXPECT_EQ(store->GetString("label"), "frame " + std::to_string(frame));
}

}  // namespace
}  // namespace ts
