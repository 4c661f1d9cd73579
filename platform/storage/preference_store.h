#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/block_allocator.h"
#include "platform/util/log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// The player's saved settings and progress: int, float and string values under string keys.
///
/// Every Get and Set works on an in-memory table; only Save() touches the disk, and it writes
/// the keys set or deleted since the last save in one SQLite transaction (keys this store never
/// touched keep what the file holds). A key read as the wrong type gives the caller's
/// default. Not thread-safe: use it from the game thread.
///
/// Crash safety. The file uses SQLite's rollback journal (journal_mode=DELETE) with
/// synchronous=EXTRA. A kill at any moment of a Save leaves either no journal (the commit
/// finished) or a hot journal that SQLite plays back on the next open, so a reopened store
/// holds the old or the new table, never a mix. FULL syncing orders the journal and database
/// writes so this also holds across a power cut; EXTRA additionally syncs the folder after
/// the journal is deleted, so a Save that returned true stays saved when the battery dies
/// right after. A rollback journal was picked over WAL because at rest the store is a single
/// file, which is what gets moved aside when it is damaged. Saves are rare (between runs),
/// so the extra syncs cost nothing the player notices.
///
/// Damage. A row that cannot be read (an unknown kind, a value of the wrong type, an int out
/// of range, a float that is NaN or infinite) is dropped with a warning and the rest is kept.
/// A file that cannot be read (not a database, corrupt pages, another program's
/// tables, a schema version we do not know) is renamed to "<path>.corrupt-<n>", reported once as a
/// warning, and replaced by an empty store, so the game starts instead of crashing. Errors that say
/// nothing about the file's contents (no permission, missing folder, locked by another process)
/// leave the file alone: the store is logged as an error, runs in memory for the session, and
/// Save() returns false.
class PreferenceStore {
public:
    /// A store kept in memory only, for tests and for running without a data folder; Save()
    /// succeeds without writing anything.
    PreferenceStore();
    /// Opens the store at `path`, creating it when missing and replacing it when unreadable;
    /// problems are reported through `log`, which must outlive the store.
    static PreferenceStore Open(const std::filesystem::path& path, Log& log = Log::Default());

    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;
    ~PreferenceStore();

    /// Stores an int under `key`, replacing any value of any type.
    void SetInt(std::string_view key, int value);
    /// The int under `key`, or `fallback` when the key is missing or holds another type.
    int GetInt(std::string_view key, int fallback = 0) const;
    /// Stores a float under `key`, replacing any value of any type.
    void SetFloat(std::string_view key, float value);
    /// The float under `key`, or `fallback` when the key is missing or holds another type.
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    /// Stores a string under `key`, replacing any value of any type.
    void SetString(std::string_view key, std::string_view value);
    /// The string under `key`, or `fallback` when the key is missing or holds another type.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    /// True when `key` holds a value of any type.
    bool HasKey(std::string_view key) const;
    /// Removes `key`; a missing key is ignored.
    void DeleteKey(std::string_view key);
    /// Removes every key.
    void DeleteAll();

    /// Writes every change since the last save to disk atomically; false when it could not
    /// (the reason is in the log; the changes are kept for the next try). An in-memory store
    /// always succeeds. In a web page true means committed to the page's files and the copy to
    /// the browser's storage started; it is kept once browser_storage::State() confirms it.
    bool Save();

    /// True when the store has a file behind it that Save() writes to.
    bool IsPersistent() const { return db_ != nullptr; }
    /// The file this store was opened over; empty for an in-memory store.
    const std::filesystem::path& Path() const { return path_; }

private:
    using Value = std::variant<int, float, std::string>;
    // A stored value and whether Save() still has to write it (a flag rather than a set of
    // keys, so setting a key that exists again allocates nothing).
    struct Entry {
        Value value;
        bool changed = false;
    };
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct LoadResult;

    // Opening runs these steps in order; each reports whether the file is bad or merely
    // unavailable, which decides between setting it aside and leaving it alone.
    LoadResult Load();
    LoadResult OpenDatabase();
    LoadResult CheckIntegrity();
    LoadResult CheckSchema();
    LoadResult CreateSchema();
    LoadResult ReadTable();
    bool ReadRow(sqlite3_stmt* row);
    void Recover(const std::string& why);
    bool WriteTable();
    static void BindRow(sqlite3_stmt* insert, const std::string& key, const Value& value);

    template <class T>
    const T* Find(std::string_view key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : std::get_if<T>(&it->second.value);
    }
    void Put(std::string_view key, Value value);

    // Nodes come from the engine's blocks: a key first set in play takes no system memory.
    std::map<std::string, Entry, std::less<>, BlockStl<std::pair<const std::string, Entry>>>
        values_;
    // What Save() has to write besides the changed entries: keys deleted, and whether
    // everything was deleted.
    std::set<std::string, std::less<>> deleted_;
    bool cleared_ = false;
    std::filesystem::path path_;
    std::unique_ptr<sqlite3, DbCloser> db_;
    Log* log_ = nullptr;
};

}  // namespace platform
