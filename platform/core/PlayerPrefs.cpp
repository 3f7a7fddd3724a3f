#include "platform/core/PlayerPrefs.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/core/Debug.h"

namespace engine {
namespace {

// Stored kinds; a key holds exactly one.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

struct PrefsState {
    std::mutex mutex;
    sqlite3* db = nullptr;
    bool openFailed = false;  // the lazy default open failed: do not retry on every call
    std::string path;
    std::string defaultFolder;
};

// Never destroyed: writes are committed at once, and late callers at exit stay safe.
PrefsState& State() {
    static PrefsState* state = new PrefsState;
    return *state;
}

void LogSqlError(sqlite3* db, const std::string& what) {
    Debug::LogError("PlayerPrefs: " + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

// One prepared statement; every outside text goes in through bound parameters.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (db_ && sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    void BindText(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void BindInt(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
    void BindDouble(int index, double value) { sqlite3_bind_double(stmt_, index, value); }
    int Step() { return sqlite3_step(stmt_); }
    sqlite3_stmt* Raw() const { return stmt_; }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

void CloseLocked(PrefsState& s) {
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
}

std::string DefaultPathLocked(const PrefsState& s) {
    if (s.defaultFolder.empty()) return PlayerPrefs::kFileName;
    return (std::filesystem::path(s.defaultFolder) / PlayerPrefs::kFileName).string();
}

enum class OpenResult { Ok, Failed, Damaged };

// Opens the file and makes sure it holds a usable preferences table. Damaged: the file is no
// database, or its pages do not check.
OpenResult OpenDatabase(const std::string& path, sqlite3*& out) {
    out = nullptr;
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        LogSqlError(db, "cannot open \"" + path + "\"");
        sqlite3_close_v2(db);
        return OpenResult::Failed;
    }
    sqlite3_busy_timeout(db, 2000);
    const auto damaged = [](int code) { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT; };
    const char* schema =
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
    if (const int code = sqlite3_exec(db, schema, nullptr, nullptr, nullptr); code != SQLITE_OK) {
        if (!damaged(code & 0xFF)) LogSqlError(db, "cannot use \"" + path + "\"");
        sqlite3_close_v2(db);
        return damaged(code & 0xFF) ? OpenResult::Damaged : OpenResult::Failed;
    }
    // A file cut short or overwritten in part still opens: its pages are checked once here.
    bool intact = false;
    {
        Statement check(db, "PRAGMA quick_check");
        const int step = check.Ok() ? check.Step() : SQLITE_ERROR;
        if (step == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.Raw(), 0));
            intact = text && std::string_view(text) == "ok";
        } else if (!damaged(step & 0xFF) && !damaged(sqlite3_errcode(db) & 0xFF)) {
            LogSqlError(db, "cannot check \"" + path + "\"");
            intact = true;  // not known to be damaged: used as it is
        }
    }
    if (!intact) {
        sqlite3_close_v2(db);
        return OpenResult::Damaged;
    }
    // Write-ahead log without a sync per write: a crash of the game loses nothing, and Save
    // syncs the file for the rare power loss.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    out = db;
    return OpenResult::Ok;
}

// Moves a damaged file (and its write-ahead log) aside, kept for inspection; true when the
// path is free for a new file.
bool SetAside(const std::string& path, const std::string& aside) {
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path + suffix, ignored)) std::filesystem::rename(path + suffix, aside + suffix, ignored);
    }
    return true;
}

bool OpenLocked(PrefsState& s, const std::string& path) {
    CloseLocked(s);
    s.path = path;
    s.openFailed = false;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(parent, ignored);
    }
    sqlite3* db = nullptr;
    OpenResult result = OpenDatabase(path, db);
    if (result == OpenResult::Damaged) {
        // Every later run would read defaults and lose every write: start afresh instead.
        const std::string aside = path + ".damaged";
        if (SetAside(path, aside)) {
            Debug::LogWarning("PlayerPrefs: \"" + path + "\" is damaged; it is kept as \"" + aside +
                              "\" and a new file takes its place");
            result = OpenDatabase(path, db);
        } else {
            Debug::LogError("PlayerPrefs: \"" + path + "\" is damaged and cannot be set aside");
        }
    }
    if (result != OpenResult::Ok) {
        s.openFailed = true;
        return false;
    }
    s.db = db;
    return true;
}

// The open database, opening the default file on first use; null when unavailable.
sqlite3* DatabaseLocked(PrefsState& s) {
    if (!s.db && !s.openFailed) OpenLocked(s, s.path.empty() ? DefaultPathLocked(s) : s.path);
    return s.db;
}

template <class Bind>
void Write(const std::string& key, Kind kind, Bind bindValue) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (!db) return;
    Statement insert(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    if (insert.Ok()) {
        insert.BindText(1, key);
        insert.BindInt(2, static_cast<int>(kind));
        bindValue(insert);
        if (insert.Step() == SQLITE_DONE) return;
    }
    LogSqlError(db, "cannot write \"" + key + "\"");
}

// Calls read(statement) when key holds a value of kind; answers whether it did.
template <class Read>
bool ReadValue(const std::string& key, Kind kind, Read read) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (!db) return false;
    Statement select(db, "SELECT kind, value FROM prefs WHERE key = ?1");
    if (!select.Ok()) {
        LogSqlError(db, "cannot read \"" + key + "\"");
        return false;
    }
    select.BindText(1, key);
    if (select.Step() != SQLITE_ROW) return false;
    if (sqlite3_column_int(select.Raw(), 0) != static_cast<int>(kind)) return false;
    return read(select.Raw());
}

void Execute(const std::string& key, const char* sql, bool bindKey, const char* what) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (!db) return;
    Statement statement(db, sql);
    if (statement.Ok()) {
        if (bindKey) statement.BindText(1, key);
        if (statement.Step() == SQLITE_DONE) return;
    }
    LogSqlError(db, what);
}

}  // namespace

bool PlayerPrefs::Open(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return OpenLocked(s, path);
}

void PlayerPrefs::Close() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
    s.path.clear();
    s.openFailed = false;
}

void PlayerPrefs::SetDefaultFolder(const std::string& folder) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.defaultFolder = folder;
}

std::string PlayerPrefs::Path() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.path.empty() ? DefaultPathLocked(s) : s.path;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Write(key, Kind::Int, [value](Statement& st) { st.BindInt(3, value); });
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    int result = defaultValue;
    ReadValue(key, Kind::Int, [&result](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return false;
        const int64_t stored = sqlite3_column_int64(row, 1);
        if (stored < std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max())
            return false;
        result = static_cast<int>(stored);
        return true;
    });
    return result;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Write(key, Kind::Float, [value](Statement& st) { st.BindDouble(3, value); });
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    float result = defaultValue;
    ReadValue(key, Kind::Float, [&result](sqlite3_stmt* row) {
        switch (sqlite3_column_type(row, 1)) {
            case SQLITE_FLOAT:
            case SQLITE_INTEGER:
                result = static_cast<float>(sqlite3_column_double(row, 1));
                return true;
            case SQLITE_NULL:  // SQLite keeps a NaN as NULL
                result = std::numeric_limits<float>::quiet_NaN();
                return true;
            default:
                return false;
        }
    });
    return result;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Write(key, Kind::String, [&value](Statement& st) { st.BindText(3, value); });
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::string result = defaultValue;
    ReadValue(key, Kind::String, [&result](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 1) != SQLITE_TEXT) return false;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        result.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
        return true;
    });
    return result;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (!db) return false;
    Statement select(db, "SELECT 1 FROM prefs WHERE key = ?1");
    if (!select.Ok()) return false;
    select.BindText(1, key);
    return select.Step() == SQLITE_ROW;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Execute(key, "DELETE FROM prefs WHERE key = ?1", true, "cannot delete a key");
}

void PlayerPrefs::DeleteAll() { Execute({}, "DELETE FROM prefs", false, "cannot delete all keys"); }

void PlayerPrefs::Save() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    sqlite3* db = DatabaseLocked(s);
    if (db && sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr) != SQLITE_OK)
        LogSqlError(db, "cannot save");
}

}  // namespace engine
