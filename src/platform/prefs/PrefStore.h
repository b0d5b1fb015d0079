#pragma once
// The persistent preference store: 32-bit integers and floats by key, in one SQLite file.
//
// Owns its SQLite connection and an in-memory copy of every key. Reads answer from the copy. A write
// or delete changes the copy, then commits to the file before it returns (WAL journal,
// synchronous=FULL), so a crash or power loss keeps every call that has returned.
//
// Never throws and never stops the game:
// - a file that is not a valid store is moved aside with its -wal, -shm and -journal files (renamed
//   with a time stamp, never deleted), logged with both paths, and a fresh store starts there;
// - a file that cannot be opened at all leaves a store that lives in memory for this launch;
// - a write that fails (disk full, read-only file or folder) is logged and the value stays readable
//   in memory for the rest of the launch.
// Log lines start with "prefs: ".
//
// Calls the observer synchronously for every write and delete, once the change is visible to reads
// (also when it could not be saved). Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace kv {

using PrefValue = std::variant<std::int32_t, float>;

// `value` is the new value, or empty when the key was deleted.
using PrefObserver = std::function<void(std::string_view key, const std::optional<PrefValue>& value)>;

// Source of the time stamp in the names of moved-aside files.
using PrefClock = std::function<std::chrono::system_clock::time_point()>;

class PrefStore {
public:
    // A store that is never written to a file.
    static constexpr const char* kMemory = ":memory:";
    // The file's SQLite application_id ("KvPf") and user_version: another program's database, or a
    // store of another version, is not taken for this store.
    static constexpr int kApplicationId = 0x4B765066;
    static constexpr int kVersion = 1;

    // Opens `path`, creating the file if it does not exist (its folder must exist).
    explicit PrefStore(std::string path, PrefClock clock = {});
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // A key that holds the other kind reads as absent.
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::optional<PrefValue> get(std::string_view key) const;
    bool hasKey(std::string_view key) const;

    // A write replaces the key's value and kind.
    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    // Deleting an absent key still notifies the observer.
    void deleteKey(std::string_view key);
    // Notifies the observer once per key that was present, in key order.
    void deleteAll();

    void setObserver(PrefObserver observer);

    // The writes and deletes made while one lives are one commit: after a crash at any moment either
    // all of them are in the file or none. Reads and the observer see each change at once, as always.
    // Nests; only the outermost one commits. A commit that fails is logged and the values stay
    // readable in memory, as for a single write.
    class Transaction {
    public:
        explicit Transaction(PrefStore& store) : store_(store) { store_.begin(); }
        ~Transaction() { store_.commit(); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        PrefStore& store_;
    };

    const std::string& path() const { return path_; }
    // True when the store reads and writes a file (a read-only one too, whose writes fail and are
    // logged); false for kMemory and for a file that could not be used.
    bool persistent() const { return persistent_; }

private:
    struct CloseDb {
        void operator()(sqlite3* db) const;
    };
    using Db = std::unique_ptr<sqlite3, CloseDb>;
    enum class Check { Valid, Empty, Invalid, Unusable };

    void open();
    Db connect(const std::string& file, bool asItStands, std::string* error) const;
    Check inspect(std::string& reason) const;
    Check check(sqlite3* db, std::string& reason, int& rc) const;
    bool prepare(sqlite3* db, Check state);
    void load(sqlite3* db);
    bool moveAside(const std::string& reason);
    void begin();
    void commit();
    void write(std::string_view key, const PrefValue& value);
    void exec(const std::string& what, const char* sql, std::string_view key, const PrefValue* value);

    std::string path_;
    PrefClock clock_;
    Db db_;
    bool persistent_ = false;
    std::map<std::string, PrefValue, std::less<>> values_;
    PrefObserver observer_;
    int depth_ = 0;            // open transactions
    bool inSql_ = false;       // the outermost one holds an SQL transaction
    bool sqlFailed_ = false;   // SQLite rolled it back: its later changes stay in memory only
};

// The file the app opens: `flagValue` (--prefs) when not empty, else `envValue` (KELVANE_PREFS) when
// set and not empty, else prefs.db in the user data folder (userPrefsFolder), which is created.
// PrefStore::kMemory, with a log line, when there is no user data folder.
std::string resolvePrefsPath(std::string_view flagValue, const char* envValue);

// The game's folder in the user's data folder, ending in "/": $XDG_DATA_HOME/Tobrisk/Kelvane/, or
// $HOME/.local/share/Tobrisk/Kelvane/ while XDG_DATA_HOME is unset, empty or relative (the XDG rules
// say to ignore it then). Empty when HOME is not an absolute path either: nothing is written at
// the root or in the working folder by accident.
std::string userPrefsFolder(const char* xdgDataHome, const char* home);

// Why a file that someone named (--prefs, KELVANE_PREFS) is not this game's to open or move aside:
// it is not an SQLite database at all, or it is one that carries another program's application id.
// Empty when the file may be used: missing, empty, or an SQLite database that is not another
// program's (a damaged store of ours is still moved aside by the store).
std::string foreignFileReason(const std::string& path);

}  // namespace kv
