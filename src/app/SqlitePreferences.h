#pragma once
// Desktop preferences kept in one SQLite file (WAL mode). The whole table is loaded at open and
// reads never touch the disk; writes change memory at once and are queued, and CommitFrame/Save
// write everything queued in a single transaction. A commit that fails keeps its changes queued
// for the next one. Not thread-safe: one owner, the frame loop.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ts {

class SqlitePreferences final : public Preferences {
public:
    // Opens (or creates) the store at `path`, creating missing parent directories. A regular file
    // that SQLite finds is not a database, or is damaged (or holds some other schema), is moved
    // aside to `<path>.damaged-<N>` and replaced by an empty store; that is logged and the same
    // line is put in *report (which is cleared otherwise). Returns nullptr, with the reason in
    // *report (logged only when no report is asked for), when no usable store can be made at
    // `path`: something other than a regular file is there, the file or its folder cannot be
    // written, or another program holds it. Those are left exactly as they were. Never throws.
    static std::unique_ptr<SqlitePreferences> Open(const std::string& path, std::string* report = nullptr);

    // Renames the store at `path` and its journal files to the first `<path>.<tag>-<N>` whose
    // names are all free; *movedTo says where. Returns an empty string on success (nothing there
    // is success too, with *movedTo empty), otherwise why it could not be done. Refuses anything
    // but a regular file.
    static std::string MoveAside(const std::string& path, const std::string& tag, std::string* movedTo);

    // Commits what is still queued, then closes the file.
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void ReserveKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override;
    void CommitFrame() override;

    // Writes made in memory and not yet in the file (a key counts once however often it changed;
    // a DeleteAll counts as one). Non-zero after CommitFrame means that commit failed.
    std::size_t PendingChangeCount() const;
    const std::string& Path() const { return path_; }

private:
    // Deleted entries stay in the map as tombstones until the delete is committed, so the queue
    // can point at map nodes and a rewritten key costs no allocation. A reserved key is such an
    // entry that was never queued: it reads as missing and no commit touches it.
    enum class Kind : unsigned char { Int, String, Deleted };
    struct Entry {
        Kind kind = Kind::Deleted;
        bool queued = false;
        int intValue = 0;
        std::string text;
    };
    using EntryMap = std::map<std::string, Entry, std::less<>>;

    struct ConnectionCloser {
        void operator()(sqlite3* db) const noexcept;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const noexcept;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    explicit SqlitePreferences(std::string path);
    static std::unique_ptr<SqlitePreferences> OpenOrThrow(const std::string& path, std::string* report);

    // Each returns an empty string on success, otherwise why the file cannot be used.
    std::string LoadExisting();
    std::string CreateFresh();
    std::string Connect(int flags);
    std::string CheckIntegrity();
    std::string CheckSchema(bool& isEmpty);
    std::string CreateSchema();
    std::string LoadRows();
    std::string Configure();
    std::string PrepareStatements();
    std::string Failure(int rc);
    std::string Damage(std::string problem);
    void FinishOpen();

    Entry& Touch(std::string_view key);
    void Queue(EntryMap::iterator it);
    bool Commit();
    int WriteQueued();

    std::string path_;
    EntryMap entries_;
    std::vector<EntryMap::iterator> queue_;
    bool deleteAllQueued_ = false;
    bool commitFailing_ = false;
    bool busy_ = false;     // the last open failure was another program holding a lock, not damage
    bool damaged_ = false;  // the last open failure was the file's content, not access to it

    // Declared before the statements so that they are finalized before the connection closes.
    std::unique_ptr<sqlite3, ConnectionCloser> db_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement upsert_;
    Statement erase_;
    Statement eraseAll_;
};

}  // namespace ts
