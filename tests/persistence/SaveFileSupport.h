#pragma once
// Reading a save file from outside the game, as a second program would: every key with its
// value, and SQLite's own verdict on the file.
#include <sqlite3.h>

#include <map>
#include <string>

namespace ts::test {

// key -> "i:<int>" or "s:<text>"; empty when the file cannot be opened.
inline std::map<std::string, std::string> ReadSaveKeys(const std::string& path) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, int_value, text_value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
            const bool isInt = sqlite3_column_int(st, 1) == 0;
            out[key ? key : ""] = isInt ? "i:" + std::to_string(sqlite3_column_int(st, 2)) : "s:" + std::string(text ? text : "");
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// "ok" for a sound file, otherwise SQLite's report (or why the file could not be opened). Opened
// read-write, as the game opens it, so that a log left by a killed writer is replayed first.
inline std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return why;
    }
    std::string result;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!result.empty()) result += "; ";
            result += line ? line : "";
        }
    } else {
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

}  // namespace ts::test
