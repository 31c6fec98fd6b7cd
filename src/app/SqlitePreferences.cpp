#include "app/SqlitePreferences.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

#include <climits>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/Log.h"

namespace ts {
namespace {

namespace fs = std::filesystem;

// Values of the `kind` column.
constexpr sqlite3_int64 kStoredInt = 0;
constexpr sqlite3_int64 kStoredString = 1;

// Waiting this long at open rides out another program briefly holding the file. Commits never
// wait: a busy commit keeps its changes queued and the next frame tries again.
constexpr int kOpenBusyTimeoutMs = 1000;

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool PathTaken(const fs::path& p) {
    std::error_code ec;
    // A failed stat reports file_type::none: count it as taken rather than risk overwriting.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Journal files SQLite keeps beside the database; a stale one must never meet a fresh database.
constexpr const char* kSiblingSuffixes[] = {"-wal", "-shm", "-journal"};

// Renames `file` (and its journal siblings) to the first `<file>.<tag>-<N>` whose names are all
// free. Returns an empty string on success.
std::string MoveFileAside(const fs::path& file, const std::string& tag, std::string& movedTo) {
    const std::string base = file.string() + "." + tag + "-";
    for (int n = 1; n <= 10000; ++n) {
        const std::string target = base + std::to_string(n);
        bool free = !PathTaken(target);
        for (const char* suffix : kSiblingSuffixes) free = free && !PathTaken(target + suffix);
        if (!free) continue;

        std::error_code ec;
        fs::rename(file, target, ec);
        if (ec) return "could not rename it to '" + target + "': " + ec.message();
        for (const char* suffix : kSiblingSuffixes) {
            const fs::path from = file.string() + suffix;
            if (!PathTaken(from)) continue;
            fs::rename(from, target + suffix, ec);
            if (!ec) continue;
            std::error_code removeError;
            fs::remove(from, removeError);
            if (removeError) return "could not move '" + from.string() + "' aside: " + ec.message();
        }
        movedTo = target;
        return {};
    }
    return "no free name for the copy";
}

// Why `path` cannot hold a store, or empty. Checked before SQLite sees the file, which would
// otherwise open a directory or FIFO, report it as "not a database" and have it moved aside, or
// quietly fall back to reading a file it cannot write.
std::string UnusableTarget(const fs::path& path) {
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(path, ec);
    if (link.type() == fs::file_type::not_found) {
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
            return "its folder '" + folder.string() + "' cannot be written (" + std::strerror(errno) + ")";
        return {};
    }
    const fs::file_status target = fs::status(path, ec);
    switch (target.type()) {
        case fs::file_type::regular: break;
        case fs::file_type::directory: return "it is a directory, not a save file";
        case fs::file_type::not_found: return "it is a link to nothing";
        case fs::file_type::fifo: return "it is a FIFO, not a save file";
        case fs::file_type::character:
        case fs::file_type::block: return "it is a device, not a save file";
        case fs::file_type::socket: return "it is a socket, not a save file";
        default: return "it is not a regular file";
    }
    if (::access(path.c_str(), R_OK | W_OK) != 0) return std::string("it cannot be written (") + std::strerror(errno) + ")";
    // SQLite keeps its journal beside the file, and a damaged file is renamed there.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "its folder '" + folder.string() + "' cannot be written (" + std::strerror(errno) + ")";
    return {};
}

// Steps a statement that returns no rows and makes it ready for reuse.
int StepAndReset(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

std::string ColumnString(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace

void SqlitePreferences::ConnectionCloser::operator()(sqlite3* db) const noexcept { sqlite3_close(db); }
void SqlitePreferences::StatementFinalizer::operator()(sqlite3_stmt* statement) const noexcept {
    sqlite3_finalize(statement);
}

SqlitePreferences::SqlitePreferences(std::string path) : path_(std::move(path)) {}

SqlitePreferences::~SqlitePreferences() {
    if (db_ && !Commit()) {
        Log::Error("Closing preferences file '" + path_ + "' with " + std::to_string(PendingChangeCount()) +
                   " unsaved changes");
    }
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::Open(const std::string& path, std::string* report) {
    if (report) report->clear();
    try {
        return OpenOrThrow(path, report);
    } catch (const std::exception& e) {
        const std::string message = "Cannot open preferences file '" + path + "': " + e.what();
        Log::Error(message);
        if (report) *report = message;
    } catch (...) {
        Log::Error("Cannot open preferences file '" + path + "'");
        if (report) *report = "Cannot open preferences file '" + path + "'";
    }
    return nullptr;
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::OpenOrThrow(const std::string& path, std::string* report) {
    auto fail = [&](const std::string& message) -> std::unique_ptr<SqlitePreferences> {
        if (!report) Log::Error(message);
        if (report) {
            if (!report->empty()) report->push_back('\n');
            report->append(message);
        }
        return nullptr;
    };
    if (path.empty()) return fail("Cannot open preferences: no file path given");

    const fs::path file(path);
    if (file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) return fail("Cannot create the folder for preferences file '" + path + "': " + ec.message());
    }

    if (const std::string unusable = UnusableTarget(file); !unusable.empty())
        return fail("Cannot keep preferences in '" + path + "': " + unusable + "; it is left as it is");

    std::unique_ptr<SqlitePreferences> store(new SqlitePreferences(path));
    if (PathTaken(file)) {
        const std::string problem = store->LoadExisting();
        if (problem.empty()) {
            store->FinishOpen();
            return store;
        }
        if (store->busy_) return fail("Preferences file '" + path + "' is in use by another program (" + problem + ")");
        // Only what the file holds counts as damage; failing to read or write it says nothing
        // about the progress inside, so it stays where it is.
        if (!store->damaged_)
            return fail("Cannot use preferences file '" + path + "' (" + problem + "); it is left as it is");

        store.reset();  // closes the file before it is renamed
        store.reset(new SqlitePreferences(path));
        std::string movedTo;
        const std::string moveError = MoveFileAside(file, "damaged", movedTo);
        if (!moveError.empty()) {
            return fail("Preferences file '" + path + "' is damaged (" + problem + ") and " + moveError);
        }
        const std::string message = "Preferences file '" + path + "' is damaged (" + problem + "); moved it to '" +
                                    movedTo + "' and started with empty preferences";
        Log::Warning(message);
        if (report) *report = message;
    }

    const std::string problem = store->CreateFresh();
    if (!problem.empty()) return fail("Cannot create preferences file '" + path + "': " + problem);
    store->FinishOpen();
    return store;
}

void SqlitePreferences::FinishOpen() {
    sqlite3_busy_timeout(db_.get(), 0);
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

std::string SqlitePreferences::MoveAside(const std::string& path, const std::string& tag, std::string* movedTo) {
    if (movedTo) movedTo->clear();
    if (!PathTaken(path)) return {};  // nothing to keep
    const std::string unusable = UnusableTarget(path);
    if (!unusable.empty()) return unusable + "; it is left as it is";
    std::string target;
    const std::string problem = MoveFileAside(path, tag, target);
    if (movedTo) *movedTo = target;
    return problem;
}

std::string SqlitePreferences::Damage(std::string problem) {
    damaged_ = true;
    return problem;
}

std::string SqlitePreferences::Failure(int rc) {
    busy_ = busy_ || IsBusy(rc);
    const int primary = rc & 0xff;
    damaged_ = damaged_ || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
}

std::string SqlitePreferences::Connect(int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &raw, flags, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) return Failure(rc);
    sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
    // Until the file has passed its checks, closing must not checkpoint: that would write into a
    // damaged file and delete its WAL, the copy we keep should be exactly what we found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite quietly falls back to read-only when it cannot write; every commit would then fail.
    if (sqlite3_db_readonly(raw, "main") == 1) return "the file cannot be written";
    return {};
}

std::string SqlitePreferences::LoadExisting() {
    if (auto problem = Connect(SQLITE_OPEN_READWRITE); !problem.empty()) return problem;
    if (auto problem = CheckIntegrity(); !problem.empty()) return problem;
    bool isEmpty = false;
    if (auto problem = CheckSchema(isEmpty); !problem.empty()) return problem;
    if (auto problem = Configure(); !problem.empty()) return problem;
    // A zero-length file is what a crash between creating the file and its table leaves behind.
    if (isEmpty) {
        if (auto problem = CreateSchema(); !problem.empty()) return problem;
    } else if (auto problem = LoadRows(); !problem.empty()) {
        return problem;
    }
    return PrepareStatements();
}

std::string SqlitePreferences::CreateFresh() {
    if (auto problem = Connect(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); !problem.empty()) return problem;
    if (auto problem = Configure(); !problem.empty()) return problem;
    if (auto problem = CreateSchema(); !problem.empty()) return problem;
    return PrepareStatements();
}

std::string SqlitePreferences::CheckIntegrity() {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), "PRAGMA integrity_check", -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) return Failure(rc);
    rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? "integrity check gave no result" : Failure(rc);
    std::string result = ColumnString(raw, 0);
    if (result != "ok") return Damage("integrity check failed: " + result);
    return {};
}

std::string SqlitePreferences::CheckSchema(bool& isEmpty) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), "SELECT type, name FROM sqlite_master", -1, &raw, nullptr);
    Statement objects(raw);
    if (rc != SQLITE_OK) return Failure(rc);
    int count = 0;
    std::string prefsType;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        ++count;
        if (ColumnString(raw, 1) == "prefs") prefsType = ColumnString(raw, 0);
    }
    if (rc != SQLITE_DONE) return Failure(rc);
    isEmpty = count == 0;
    if (isEmpty) return {};
    // A database that is not ours counts as damaged: nothing in it is progress the game can read.
    if (prefsType.empty()) return Damage("unexpected schema: no prefs table");
    if (prefsType != "table") return Damage("unexpected schema: prefs is a " + prefsType);

    rc = sqlite3_prepare_v2(db_.get(), "PRAGMA table_info(prefs)", -1, &raw, nullptr);
    Statement columns(raw);
    if (rc != SQLITE_OK) return Failure(rc);
    // Exactly our four columns, keyed by `key`: anything else would make the upserts fail or
    // duplicate rows.
    std::string found;
    bool matches = true;
    int seen = 0;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const std::string name = ColumnString(raw, 1);
        const bool primary = sqlite3_column_int(raw, 5) != 0;
        found += (found.empty() ? "" : ", ") + name;
        ++seen;
        const bool known = name == "key" || name == "kind" || name == "int_value" || name == "text_value";
        if (!known || primary != (name == "key")) matches = false;
    }
    if (rc != SQLITE_DONE) return Failure(rc);
    if (!matches || seen != 4) return Damage("unexpected schema: prefs has columns (" + found + ")");
    return {};
}

std::string SqlitePreferences::CreateSchema() {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_.get(),
                                "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
                                "int_value INTEGER, text_value TEXT)",
                                nullptr, nullptr, &error);
    if (rc == SQLITE_OK) return {};
    busy_ = busy_ || IsBusy(rc);
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    return message;
}

std::string SqlitePreferences::Configure() {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), "PRAGMA journal_mode=WAL", -1, &raw, nullptr);
    Statement journal(raw);
    if (rc != SQLITE_OK) return Failure(rc);
    rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) return Failure(rc);
    const std::string mode = ColumnString(raw, 0);
    if (mode != "wal") {
        // Still a working store, just one that commits more slowly.
        Log::Warning("Preferences file '" + path_ + "' could not use WAL mode (journal mode is " + mode + ")");
    }
    // In WAL mode NORMAL loses nothing when the process dies; only a power cut can drop the
    // last commits, and the file stays consistent either way.
    rc = sqlite3_exec(db_.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Failure(rc);
    return {};
}

std::string SqlitePreferences::LoadRows() {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), "SELECT key, kind, int_value, text_value FROM prefs", -1, &raw, nullptr);
    Statement rows(raw);
    if (rc != SQLITE_OK) return Failure(rc);
    int ignored = 0;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (sqlite3_column_type(raw, 0) != SQLITE_TEXT) {
            ++ignored;
            continue;
        }
        Entry entry;
        const sqlite3_int64 kind = sqlite3_column_type(raw, 1) == SQLITE_INTEGER ? sqlite3_column_int64(raw, 1) : -1;
        const sqlite3_int64 number = sqlite3_column_int64(raw, 2);
        if (kind == kStoredInt && sqlite3_column_type(raw, 2) == SQLITE_INTEGER && number >= INT_MIN &&
            number <= INT_MAX) {
            entry.kind = Kind::Int;
            entry.intValue = static_cast<int>(number);
        } else if (kind == kStoredString && sqlite3_column_type(raw, 3) == SQLITE_TEXT) {
            entry.kind = Kind::String;
            entry.text = ColumnString(raw, 3);
        } else {
            // Unreadable row: hidden, but kept as a tombstone so that deleting or setting the key
            // still reaches the row in the file.
            ++ignored;
        }
        entries_.emplace(ColumnString(raw, 0), std::move(entry));
    }
    if (rc != SQLITE_DONE) return Failure(rc);
    if (ignored > 0) {
        Log::Warning("Preferences file '" + path_ + "': ignored " + std::to_string(ignored) + " unreadable entries");
    }
    return {};
}

std::string SqlitePreferences::PrepareStatements() {
    const std::pair<Statement*, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT OR REPLACE INTO prefs(key, kind, int_value, text_value) VALUES(?1, ?2, ?3, ?4)"},
        {&erase_, "DELETE FROM prefs WHERE key = ?1"},
        {&eraseAll_, "DELETE FROM prefs"},
    };
    for (const auto& [statement, sql] : statements) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        statement->reset(raw);
        if (rc != SQLITE_OK) return Failure(rc);
    }
    return {};
}

bool SqlitePreferences::HasKey(std::string_view key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.kind != Kind::Deleted;
}

int SqlitePreferences::GetInt(std::string_view key, int defaultValue) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.kind == Kind::Int ? it->second.intValue : defaultValue;
}

std::string SqlitePreferences::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.kind == Kind::String) return it->second.text;
    return std::string(defaultValue);
}

SqlitePreferences::Entry& SqlitePreferences::Touch(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) it = entries_.emplace(std::string(key), Entry{}).first;
    Queue(it);
    return it->second;
}

void SqlitePreferences::Queue(EntryMap::iterator it) {
    if (it->second.queued) return;
    it->second.queued = true;
    queue_.push_back(it);
}

void SqlitePreferences::SetInt(std::string_view key, int value) {
    Entry& entry = Touch(key);
    entry.kind = Kind::Int;
    entry.intValue = value;
    entry.text.clear();
}

void SqlitePreferences::SetString(std::string_view key, std::string_view value) {
    Entry& entry = Touch(key);
    entry.kind = Kind::String;
    entry.intValue = 0;
    entry.text.assign(value);
}

void SqlitePreferences::ReserveKey(std::string_view key) {
    if (entries_.find(key) == entries_.end()) entries_.emplace(std::string(key), Entry{});
}

void SqlitePreferences::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;  // memory mirrors the file, so the file has no such row
    it->second.kind = Kind::Deleted;
    it->second.text.clear();
    Queue(it);
}

void SqlitePreferences::DeleteAll() {
    queue_.clear();
    entries_.clear();
    deleteAllQueued_ = true;
}

void SqlitePreferences::Save() { Commit(); }
void SqlitePreferences::CommitFrame() { Commit(); }

std::size_t SqlitePreferences::PendingChangeCount() const { return queue_.size() + (deleteAllQueued_ ? 1 : 0); }

bool SqlitePreferences::Commit() {
    if (!deleteAllQueued_ && queue_.empty()) return true;  // the common frame: no work, no allocation
    if (!db_) return false;

    const int rc = WriteQueued();
    if (rc != SQLITE_DONE) {
        if (!sqlite3_get_autocommit(db_.get())) StepAndReset(rollback_.get());
        // One line per run of failures: a full disk would otherwise log every frame.
        if (!commitFailing_) {
            Log::Error("Could not save preferences to '" + path_ + "' (" + sqlite3_errstr(rc) +
                       "); keeping the changes to retry");
            commitFailing_ = true;
        }
        return false;
    }

    for (auto it : queue_) {
        it->second.queued = false;
        if (it->second.kind == Kind::Deleted) entries_.erase(it);
    }
    queue_.clear();
    deleteAllQueued_ = false;
    if (commitFailing_) {
        commitFailing_ = false;
        Log::Info("Preferences saved to '" + path_ + "' again");
    }
    return true;
}

int SqlitePreferences::WriteQueued() {
    int rc = StepAndReset(begin_.get());
    if (rc != SQLITE_DONE) return rc;
    if (deleteAllQueued_) {
        rc = StepAndReset(eraseAll_.get());
        if (rc != SQLITE_DONE) return rc;
    }
    for (auto it : queue_) {
        const std::string& key = it->first;
        const Entry& entry = it->second;
        sqlite3_stmt* statement = entry.kind == Kind::Deleted ? erase_.get() : upsert_.get();
        // SQLITE_STATIC: the strings outlive the step, and StepAndReset clears the bindings.
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (entry.kind == Kind::Int) {
            sqlite3_bind_int64(statement, 2, kStoredInt);
            sqlite3_bind_int(statement, 3, entry.intValue);
            sqlite3_bind_null(statement, 4);
        } else if (entry.kind == Kind::String) {
            sqlite3_bind_int64(statement, 2, kStoredString);
            sqlite3_bind_null(statement, 3);
            sqlite3_bind_text64(statement, 4, entry.text.data(), entry.text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        rc = StepAndReset(statement);
        if (rc != SQLITE_DONE) return rc;
    }
    return StepAndReset(commit_.get());
}

}  // namespace ts
