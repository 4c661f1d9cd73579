#include "platform/storage/preference_store.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <system_error>

#include "platform/storage/browser_storage.h"

namespace platform {

namespace {

// Marks files written by this store, so another program's database is not mistaken for ours.
constexpr int kApplicationId = 0x52554e52;  // "RUNR"
// Bumped whenever the table layout changes; a file with another version is set aside.
constexpr int kSchemaVersion = 1;

enum class Kind : int { Int = 0, Float = 1, String = 2 };

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

int Prepare(sqlite3* db, const char* sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    return rc;
}

// Runs a query that yields one integer (a pragma or a count).
int QueryInt(sqlite3* db, const char* sql, sqlite3_int64& out) {
    Statement statement;
    int rc = Prepare(db, sql, statement);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    out = sqlite3_column_int64(statement.get(), 0);
    return SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(bytes));
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

// First "<path>.corrupt-<n>" not taken, so every damaged file ever found is kept.
std::filesystem::path AsideName(const std::filesystem::path& path) {
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = WithSuffix(path, ".corrupt-" + std::to_string(n));
        std::error_code ignored;
        if (!std::filesystem::exists(candidate, ignored)) return candidate;
    }
}

}  // namespace

struct PreferenceStore::LoadResult {
    enum class Outcome { Ok, Unreadable, Failed };
    Outcome outcome = Outcome::Ok;
    std::string why;

    static LoadResult Ok() { return {}; }
    static LoadResult Unreadable(std::string why) { return {Outcome::Unreadable, std::move(why)}; }
    // Sorts an SQLite failure: only corruption codes say the file itself is bad.
    static LoadResult FromSqlite(int rc, sqlite3* db) {
        const bool damaged = (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
        std::string why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return {damaged ? Outcome::Unreadable : Outcome::Failed, std::move(why)};
    }
};

void PreferenceStore::DbCloser::operator()(sqlite3* db) const {
    sqlite3_close(db);
}

PreferenceStore::PreferenceStore() : log_(&Log::Default()) {}
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;
PreferenceStore::~PreferenceStore() = default;

PreferenceStore PreferenceStore::Open(const std::filesystem::path& path, Log& log) {
    PreferenceStore store;
    store.path_ = path;
    store.log_ = &log;
    LoadResult result = store.Load();
    if (result.outcome == LoadResult::Outcome::Unreadable) {
        store.Recover(result.why);
        result = store.Load();
    }
    if (result.outcome != LoadResult::Outcome::Ok) {
        log.Error("preferences at {} cannot be used ({}); this session will not be saved",
                  path.string(), result.why);
    }
    return store;
}

PreferenceStore::LoadResult PreferenceStore::Load() {
    values_.clear();
    LoadResult result = OpenDatabase();
    if (result.outcome == LoadResult::Outcome::Ok) result = CheckIntegrity();
    if (result.outcome == LoadResult::Outcome::Ok) result = CheckSchema();
    if (result.outcome == LoadResult::Outcome::Ok) result = ReadTable();
    if (result.outcome != LoadResult::Outcome::Ok) {
        db_.reset();
        values_.clear();
    }
    return result;
}

PreferenceStore::LoadResult PreferenceStore::OpenDatabase() {
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path_.c_str(), &raw, flags, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) return LoadResult::FromSqlite(rc, db_.get());
    sqlite3_extended_result_codes(db_.get(), 1);
    // A second copy of the game saving at the same moment waits instead of failing.
    sqlite3_busy_timeout(db_.get(), 2000);
    rc = sqlite3_exec(db_.get(), "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return LoadResult::FromSqlite(rc, db_.get());
    return LoadResult::Ok();
}

PreferenceStore::LoadResult PreferenceStore::CheckIntegrity() {
    // This first read also plays back the journal of a save that was cut off.
    Statement check;
    int rc = Prepare(db_.get(), "PRAGMA quick_check", check);
    if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return LoadResult::FromSqlite(rc, db_.get());
    const std::string verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") return LoadResult::Unreadable("integrity check: " + verdict);
    return LoadResult::Ok();
}

PreferenceStore::LoadResult PreferenceStore::CheckSchema() {
    sqlite3_int64 version = 0, appId = 0, objects = 0;
    int rc = QueryInt(db_.get(), "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = QueryInt(db_.get(), "PRAGMA application_id", appId);
    if (rc == SQLITE_OK) rc = QueryInt(db_.get(), "SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK) return LoadResult::FromSqlite(rc, db_.get());
    if (version == 0 && appId == 0 && objects == 0) return CreateSchema();
    if (appId != kApplicationId) return LoadResult::Unreadable("not a preference store");
    if (version != kSchemaVersion) {
        return LoadResult::Unreadable("unknown schema version " + std::to_string(version));
    }
    return LoadResult::Ok();
}

PreferenceStore::LoadResult PreferenceStore::CreateSchema() {
    // The version and id live in the header page, so they commit together with the table.
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
        " WITHOUT ROWID;"
        "PRAGMA user_version=" +
        std::to_string(kSchemaVersion) +
        ";PRAGMA application_id=" + std::to_string(kApplicationId) + ";COMMIT;";
    const int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return LoadResult::FromSqlite(rc, db_.get());
    return LoadResult::Ok();
}

PreferenceStore::LoadResult PreferenceStore::ReadTable() {
    // Set only once the file is known to be ours, so a foreign database is never converted.
    int rc = sqlite3_exec(db_.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return LoadResult::FromSqlite(rc, db_.get());
    Statement rows;
    rc = Prepare(db_.get(), "SELECT key, kind, value FROM prefs", rows);
    // Our id and version but no usable table: the file was damaged or edited by hand.
    if (rc != SQLITE_OK) return LoadResult::Unreadable(sqlite3_errmsg(db_.get()));
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        // One bad value costs the player that value only, never the rest of the progress.
        if (!ReadRow(rows.get())) {
            log_->Warning("preferences at {}: dropped the unreadable value of key '{}'",
                          path_.string(), ColumnText(rows.get(), 0));
        }
    }
    if (rc != SQLITE_DONE) return LoadResult::FromSqlite(rc, db_.get());
    return LoadResult::Ok();
}

bool PreferenceStore::ReadRow(sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return false;
    std::string key = ColumnText(row, 0);
    const sqlite3_int64 kind = sqlite3_column_int64(row, 1);
    const int type = sqlite3_column_type(row, 2);
    if (kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(row, 2);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            return false;
        }
        values_[std::move(key)].value = static_cast<int>(value);
    } else if (kind == static_cast<int>(Kind::Float) &&
               (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        // Money or a score that is NaN or infinite would stick forever or buy everything;
        // such a value (SQLite keeps a NaN as NULL) reads as missing.
        const double value = sqlite3_column_double(row, 2);
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
            return false;
        }
        values_[std::move(key)].value = static_cast<float>(value);
    } else if (kind == static_cast<int>(Kind::String) && type == SQLITE_TEXT) {
        values_[std::move(key)].value = ColumnText(row, 2);
    } else {
        return false;
    }
    return true;
}

void PreferenceStore::Recover(const std::string& why) {
    db_.reset();
    const std::filesystem::path aside = AsideName(path_);
    std::error_code error;
    std::filesystem::rename(path_, aside, error);
    if (error) {
        log_->Error("preferences at {} are unreadable ({}) and cannot be moved aside: {}",
                    path_.string(), why, error.message());
        return;
    }
    log_->Warning("preferences at {} could not be read ({}); kept as {}, starting empty",
                  path_.string(), why, aside.string());
}

void PreferenceStore::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), Entry{}).first;
    }
    it->second.value = std::move(value);
    it->second.changed = true;
    if (auto gone = deleted_.find(key); gone != deleted_.end()) deleted_.erase(gone);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Put(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Put(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    const int* value = Find<int>(key);
    return value != nullptr ? *value : fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    const float* value = Find<float>(key);
    return value != nullptr ? *value : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    const std::string* value = Find<std::string>(key);
    return value != nullptr ? *value : std::string(fallback);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    deleted_.insert(it->first);
    values_.erase(it);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    deleted_.clear();
    cleared_ = true;
}

bool PreferenceStore::Save() {
    if (!db_) return path_.empty();
    if (WriteTable()) {
#ifdef __EMSCRIPTEN__
        // In a web page the commit is in the page's memory; the browser keeps it only after
        // the sync this starts (browser_storage.h tells when it is done).
        browser_storage::Flush();
#endif
        return true;
    }
    log_->Error("saving preferences to {} failed: {}", path_.string(), sqlite3_errmsg(db_.get()));
    if (!sqlite3_get_autocommit(db_.get())) {
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return false;
}

bool PreferenceStore::WriteTable() {
    // Only what changed since the last save is written, so a second game on the same folder
    // cannot wipe keys this one never touched.
    sqlite3* db = db_.get();
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    if (cleared_ && sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    Statement remove, insert;
    if (Prepare(db, "DELETE FROM prefs WHERE key = ?1", remove) != SQLITE_OK ||
        Prepare(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)",
                insert) != SQLITE_OK) {
        return false;
    }
    for (const std::string& key : deleted_) {
        sqlite3_bind_text(remove.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(remove.get()) != SQLITE_DONE) return false;
        sqlite3_reset(remove.get());
    }
    for (const auto& [key, entry] : values_) {
        if (!entry.changed) continue;
        BindRow(insert.get(), key, entry.value);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) return false;
        sqlite3_reset(insert.get());
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    for (auto& [key, entry] : values_) entry.changed = false;
    deleted_.clear();
    cleared_ = false;
    return true;
}

void PreferenceStore::BindRow(sqlite3_stmt* insert, const std::string& key, const Value& value) {
    // The strings outlive the step that reads them, so SQLite need not copy them.
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(insert, 2, static_cast<int>(Kind::Int));
        sqlite3_bind_int(insert, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(insert, 2, static_cast<int>(Kind::Float));
        sqlite3_bind_double(insert, 3, static_cast<double>(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_int(insert, 2, static_cast<int>(Kind::String));
        sqlite3_bind_text(insert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
}

}  // namespace platform
