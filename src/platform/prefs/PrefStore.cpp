/*
 * Keeps preferences in a map that answers reads, and mirrors changes into an SQLite file. The
 * constructor runs open(), which judges the file with inspect(), connects, judges it again with
 * check(), sets it up with prepare() and fills the map with load(). If that fails, db_ stays null
 * and exec() returns at once, so the map alone carries the launch. A change goes to the map first,
 * then through exec(), then to the observer; begin() and commit() count nesting around such
 * changes. The free functions at the end choose and vet a path without needing a store.
 */
#include "platform/prefs/PrefStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/Log.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// SQLite forms these names by adding the suffix to the database's full file name, so path_ plus a
// suffix finds them. A -wal can hold commits the main file lacks, which is why the files are
// copied and moved as a set.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// The value column has no declared type, so SQLite keeps an integer or a real as it was bound, and
// load() can check the stored type against kind. It also allows NULL, which stands for a NaN
// float.
constexpr const char* kCreate =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'float')),"
    " value"
    ") WITHOUT ROWID";

struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, Finalize>;

// Gives a null Stmt when the SQL does not compile. The error stays on the connection, where
// callers fetch it with sqlite3_errcode or sqlite3_errmsg.
Stmt prepareSql(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return Stmt(s);
}

bool execSql(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// One value from a one-row query; SQLITE_ROW in `rc` when it was read.
std::string textOf(sqlite3* db, const char* sql, int& rc) {
    Stmt s = prepareSql(db, sql);
    if (!s) {
        rc = sqlite3_errcode(db);
        return {};
    }
    rc = sqlite3_step(s.get());
    // The text belongs to the statement and dies with it; the return copies it into a string
    // before the statement is finalized. An SQL NULL comes back as an empty string with rc still
    // SQLITE_ROW.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    return rc == SQLITE_ROW && text ? text : "";
}

bool damaged(int rc) {
    // Extended result codes carry the primary code in the low byte: 779, a corrupt index, is 3 *
    // 256 + 11, and 11 is SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string inQuotes(std::string_view key) { return "'" + std::string(key) + "'"; }

std::string stamp(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    // UTC keeps the stamp independent of the local time zone. It takes 16 characters for a
    // four-digit year, well inside the buffer.
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Keeps a file name whole inside an SQLite URI.
std::string uriEscape(const std::string& path) {
    std::string out;
    // The bytes must be unsigned: a negative char would print as more than two hex digits and
    // overrun the four-byte buffer's use. A space becomes %20, while slashes pass through and keep
    // separating folders.
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool exists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and its name is not taken for free.
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

void PrefStore::CloseDb::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

PrefStore::PrefStore(std::string path, PrefClock clock) : path_(std::move(path)), clock_(std::move(clock)) {
    // Must come before open(), which may call the clock through moveAside(); calling an empty
    // std::function throws.
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
    open();
}

PrefStore::~PrefStore() = default;

void PrefStore::open() {
    if (path_ == kMemory) {
        // A memory database always starts without a table, so it goes straight to prepare() as
        // Empty. persistent_ stays false although db_ is set and changes still run as SQL.
        Db db = connect(":memory:", false, nullptr);
        if (db && prepare(db.get(), Check::Empty)) db_ = std::move(db);
        return;
    }
    std::string reason;
    Check state = inspect(reason);
    if (state == Check::Unusable) {
        Log::error("prefs: cannot read " + path_ + ": " + reason + "; progress of this launch stays in memory");
        return;
    }
    // Allows one move per launch, whether inspect() or the loop below asks for it. A second
    // invalid result ends in memory, so the loop runs at most twice.
    bool moved = false;
    if (state == Check::Invalid) {
        if (!moveAside(reason)) return;
        moved = true;
    }
    for (;;) {
        int rc = SQLITE_OK;
        Db db = connect(path_, false, &reason);
        // The earlier verdict came from a read-only look or a copy; this one comes from the
        // connection that will be used, and replaces it.
        if (db) state = check(db.get(), reason, rc);
        if (db && state == Check::Unusable && ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN)) {
            // In a read-only folder SQLite cannot make the -shm file a WAL store needs, but it can still
            // read the file as it stands.
            db = connect(path_, true, &reason);
            if (db) state = check(db.get(), reason, rc);
        }
        if (!db || state == Check::Unusable) {
            Log::error("prefs: cannot open " + path_ + ": " + reason + "; progress of this launch stays in memory");
            return;
        }
        if (state == Check::Invalid) {
            // The -wal goes aside with the file, so it must not be folded into it on close.
            sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            // Closes the connection before the rename, so SQLite is done with the files while they
            // still have their old names.
            db.reset();
            if (moved) {
                Log::error("prefs: a fresh store in " + path_ + " is not valid either (" + reason +
                           "); progress of this launch stays in memory");
                return;
            }
            if (!moveAside(reason)) return;
            moved = true;
            continue;
        }
        if (!prepare(db.get(), state)) return;
        load(db.get());
        // Ownership passes to the store only after setup and loading; on the early returns above,
        // the local handle closes itself and db_ stays null.
        db_ = std::move(db);
        persistent_ = true;
        if (sqlite3_db_readonly(db_.get(), "main") == 1)
            Log::error("prefs: " + path_ + " is read-only; changes of this launch will not be saved");
        return;
    }
}

PrefStore::Db PrefStore::connect(const std::string& file, bool asItStands, std::string* error) const {
    std::string name = file;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (asItStands) {
        std::error_code ec;
        // immutable: no locks, no journal, no -wal or -shm; only the main file is read.
        name = "file://" + uriEscape(fs::absolute(file, ec).string()) + "?mode=ro&immutable=1";
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    // SQLite can hand back a handle even when opening fails, and that handle must be closed too.
    // Wrapping it before the test covers both outcomes; it is null only when memory ran out.
    Db db(raw);
    if (rc != SQLITE_OK) {
        if (error) *error = raw ? sqlite3_errmsg(raw) : "out of memory";
        return nullptr;
    }
    // Waits up to about 250 ms for another connection's lock before a statement fails as busy. The
    // wait blocks the calling thread.
    sqlite3_busy_timeout(db.get(), 250);
    return db;
}

// Judges the file before SQLite opens it for writing, which could replay or drop its -journal and
// rebuild its -shm: a file that goes aside must go as it was found.
PrefStore::Check PrefStore::inspect(std::string& reason) const {
    std::error_code ec;
    auto status = fs::status(path_, ec);
    if (!fs::exists(status)) return Check::Empty;
    if (!fs::is_regular_file(status)) {
        reason = "not a regular file";
        return Check::Unusable;
    }
    // SQLite treats a zero-length file as a new database, so it is set up in place and not moved
    // aside.
    if (fs::file_size(path_, ec) == 0 && !ec) return Check::Empty;
    char head[16] = {};
    std::ifstream in(path_, std::ios::binary);
    if (!in.is_open()) {
        reason = std::strerror(errno);
        return Check::Unusable;
    }
    in.read(head, sizeof head);
    // The literal has 15 characters and its closing zero byte, which makes up the 16-byte
    // signature of an SQLite file. A file too short to fill the buffer fails on the count.
    if (in.gcount() != sizeof head || std::memcmp(head, "SQLite format 3", sizeof head) != 0) {
        reason = "not an SQLite database";
        return Check::Invalid;
    }
    int rc = SQLITE_OK;
    Check state = Check::Unusable;
    // Opened as it stands, so only the main file is judged and nothing is written. If connecting
    // fails, the state keeps its starting value, Unusable.
    if (Db db = connect(path_, true, &reason)) state = check(db.get(), reason, rc);
    if (state != Check::Invalid) return state;
    // With neither a -wal nor a -journal there is nothing to repair the file from, so the verdict
    // stands.
    if (!exists(path_ + "-wal") && !exists(path_ + "-journal")) return state;

    // A crash can leave the main file half written, to be repaired from its -wal or -journal. Let
    // SQLite try that on a copy, so the originals stay as they are if it fails.
    std::string copy = path_ + ".check";
    auto removeCopy = [&] {
        fs::remove(copy, ec);
        for (auto* c : kCompanions) fs::remove(copy + c, ec);
    };
    // Clears what an interrupted earlier check may have left: copy_file refuses a target that
    // already exists.
    removeCopy();
    bool copied = fs::copy_file(path_, copy, ec);
    // After the first failure no further copy is tried, so ec still holds that failure's message
    // when the reason is built below.
    for (auto* c : kCompanions)
        if (copied && exists(path_ + c)) copied = fs::copy_file(path_ + c, copy + c, ec);
    if (copied) {
        if (Db db = connect(copy, false, &reason)) {
            state = check(db.get(), reason, rc);
            sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
    } else {
        state = Check::Unusable;
        reason = "cannot copy it to check it: " + ec.message();
    }
    // The connection to the copy went out of scope in its if block, so it is closed before its
    // files are deleted.
    removeCopy();
    return state;
}

PrefStore::Check PrefStore::check(sqlite3* db, std::string& reason, int& rc) const {
    // quick_check(1) stops at the first problem and answers with a single row: "ok", or a
    // description that goes into the reason. Failing to run at all means Invalid only for damage
    // codes; other errors, such as a lock, give Unusable, which leaves the file where it is.
    std::string result = textOf(db, "PRAGMA quick_check(1)", rc);
    if (rc != SQLITE_ROW) {
        reason = sqlite3_errmsg(db);
        if (!damaged(rc)) return Check::Unusable;
        reason = "damaged: " + reason;
        return Check::Invalid;
    }
    if (result != "ok") {
        reason = "damaged: " + result;
        return Check::Invalid;
    }
    int appId = std::atoi(textOf(db, "PRAGMA application_id", rc).c_str());
    int version = std::atoi(textOf(db, "PRAGMA user_version", rc).c_str());
    int objects = std::atoi(textOf(db, "SELECT count(*) FROM sqlite_schema", rc).c_str());
    // The aggregate returns one row even when there is no such table. The list is then NULL, read
    // as an empty string, and rc is still SQLITE_ROW.
    std::string columns = textOf(db, "SELECT group_concat(name, ',') FROM pragma_table_info('prefs')", rc);
    if (rc != SQLITE_ROW) {
        reason = sqlite3_errmsg(db);
        if (!damaged(rc)) return Check::Unusable;
        reason = "damaged: " + reason;
        return Check::Invalid;
    }
    // This must precede the id test, since a new database has id 0 too. Id 0 with no objects is
    // Empty; id 0 with one table belongs to someone else and is refused below.
    if (appId == 0 && objects == 0) return Check::Empty;
    if (appId != PrefStore::kApplicationId) {
        reason = "a database of another program";
        return Check::Invalid;
    }
    // Older and newer versions are refused alike, as there is no migration. Changing the table
    // means raising kVersion, and existing stores will then be moved aside.
    if (version != PrefStore::kVersion) {
        reason = "store version " + std::to_string(version) + ", expected " + std::to_string(PrefStore::kVersion);
        return Check::Invalid;
    }
    // The order counts as well as the names, because the list follows the table's column order in
    // kCreate.
    if (columns != "key,kind,value") {
        reason = "unexpected table layout";
        return Check::Invalid;
    }
    return Check::Valid;
}

bool PrefStore::prepare(sqlite3* db, Check state) {
    if (path_ != kMemory) {
        // Fails quietly on a read-only file, which is reported once the store is open.
        int rc = 0;
        std::string mode = textOf(db, "PRAGMA journal_mode = WAL", rc);
        if (mode != "wal" && sqlite3_db_readonly(db, "main") != 1)
            Log::error("prefs: " + path_ + ": cannot use a WAL journal (" + (mode.empty() ? sqlite3_errmsg(db) : mode) +
                       ")");
        // SQLite does not record this setting in the file, so each new connection has to set it
        // again.
        execSql(db, "PRAGMA synchronous = FULL");
    }
    if (state != Check::Empty) return true;
    // The id, the version and the table go in as one transaction. A crash in between leaves a file
    // that still reads as Empty, not one with an id but no table.
    std::string init = "BEGIN; PRAGMA application_id = " + std::to_string(PrefStore::kApplicationId) +
                       "; PRAGMA user_version = " + std::to_string(PrefStore::kVersion) + "; " + kCreate + "; COMMIT;";
    if (execSql(db, init.c_str())) return true;
    Log::error("prefs: cannot create a store in " + path_ + ": " + sqlite3_errmsg(db) +
               "; progress of this launch stays in memory");
    // sqlite3_exec stops at the first statement that fails, which can leave the BEGIN open.
    execSql(db, "ROLLBACK");
    return false;
}

void PrefStore::load(sqlite3* db) {
    Stmt s = prepareSql(db, "SELECT key, kind, value FROM prefs");
    // When the statement cannot be prepared, the loop is skipped and this code reaches the log
    // line at the end.
    int rc = s ? SQLITE_ROW : sqlite3_errcode(db);
    while (s && (rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
        if (!keyText || !kindText) continue;
        // The byte count keeps a key with an embedded zero byte whole. It is read after
        // column_text, so it counts the UTF-8 form.
        std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0)));
        std::string_view kind = kindText;
        // Read before the numeric getters below, because SQLite leaves the type undefined once a
        // value has been converted.
        int type = sqlite3_column_type(s.get(), 2);
        sqlite3_int64 n = sqlite3_column_int64(s.get(), 2);
        // The range is tested on 64 bits before narrowing: 2147483648 is logged and skipped, not
        // wrapped to a negative number. A skipped key reads as absent, while its row stays in the
        // file.
        if (kind == "int" && type == SQLITE_INTEGER && n >= INT32_MIN && n <= INT32_MAX)
            values_.insert_or_assign(key, static_cast<std::int32_t>(n));
        else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER))
            values_.insert_or_assign(key, static_cast<float>(sqlite3_column_double(s.get(), 2)));
        else if (kind == "float" && type == SQLITE_NULL)  // SQLite keeps NaN as NULL
            values_.insert_or_assign(key, std::nanf(""));
        else
            Log::error("prefs: " + path_ + ": ignoring key " + inQuotes(key) + ", its value is not a 32-bit " +
                       std::string(kind));
    }
    if (rc != SQLITE_DONE) Log::error("prefs: " + path_ + ": reading stopped early: " + sqlite3_errmsg(db));
}

bool PrefStore::moveAside(const std::string& reason) {
    std::string base = path_ + ".bad-" + stamp(clock_());
    std::string target = base;
    // A name is free only if its companion names are free too, since a rename would silently
    // replace a file already there.
    auto taken = [](const std::string& t) {
        if (exists(t)) return true;
        for (auto* c : kCompanions)
            if (exists(t + c)) return true;
        return false;
    };
    // Two moves within one second share a stamp, so the second gets "-2" at the end, the next
    // "-3".
    for (int n = 2; taken(target); ++n) target = base + "-" + std::to_string(n);

    std::error_code ec;
    // The main file goes first: if it cannot be moved, nothing has changed on disk and the caller
    // falls back to memory.
    fs::rename(path_, target, ec);
    if (ec) {
        Log::error("prefs: " + path_ + " is not a valid preference store (" + reason + ") and cannot be moved to " +
                   target + ": " + ec.message() + "; progress of this launch stays in memory");
        return false;
    }
    for (auto* c : kCompanions) {
        if (!exists(path_ + c)) continue;
        fs::rename(path_ + c, target + c, ec);
        if (ec) Log::error("prefs: cannot move " + path_ + c + " to " + target + c + ": " + ec.message());
    }
    Log::error("prefs: " + path_ + " is not a valid preference store (" + reason + "); moved it to " + target +
               " and started a fresh store");
    return true;
}

std::optional<PrefValue> PrefStore::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::int32_t PrefStore::getInt(std::string_view key, std::int32_t fallback) const {
    // The map's std::less<> lets find take the string_view without building a string.
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // get_if gives null when the variant holds a float, so the fallback is returned and no
    // conversion happens.
    auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

float PrefStore::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

bool PrefStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::setInt(std::string_view key, std::int32_t value) { write(key, value); }
void PrefStore::setFloat(std::string_view key, float value) { write(key, value); }

void PrefStore::write(std::string_view key, const PrefValue& value) {
    // The map changes before the SQL runs, so a failed save still leaves the new value readable.
    // Assigning the whole variant replaces the kind along with the value.
    values_.insert_or_assign(std::string(key), value);
    exec("save " + inQuotes(key), "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", key, &value);
    if (observer_) observer_(key, value);
}

void PrefStore::deleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    exec("delete " + inQuotes(key), "DELETE FROM prefs WHERE key = ?1", key, nullptr);
    if (observer_) observer_(key, std::nullopt);
}

void PrefStore::deleteAll() {
    // The names are copied before the map is cleared, so the observer can still be told them, and
    // may change the store in its callback without disturbing this loop. At the first call the
    // whole map has already been emptied.
    std::vector<std::string> keys;
    for (auto& [key, value] : values_) keys.push_back(key);
    values_.clear();
    exec("delete all keys", "DELETE FROM prefs", {}, nullptr);
    if (observer_)
        for (auto& key : keys) observer_(key, std::nullopt);
}

void PrefStore::setObserver(PrefObserver observer) { observer_ = std::move(observer); }

void PrefStore::begin() {
    // The depth rises even without a database, so that the matching commit() brings it back to 0.
    // Only the step from 0 to 1 starts an SQL transaction.
    if (depth_++ > 0 || !db_) return;
    sqlFailed_ = false;
    // IMMEDIATE takes the write lock now, so a clash with another writer shows here and not
    // halfway through the changes.
    inSql_ = execSql(db_.get(), "BEGIN IMMEDIATE");
    // Without it each change commits on its own, and a failing one is logged as it would be anyway.
}

void PrefStore::commit() {
    // With two nested transactions the inner end takes the depth from 2 to 1 and returns; the
    // outer one reaches 0 and commits.
    if (--depth_ > 0 || !inSql_) return;
    inSql_ = false;
    sqlite3* db = db_.get();
    if (sqlite3_get_autocommit(db)) return;  // rolled back already, and logged
    if (execSql(db, "COMMIT")) return;
    Log::error("prefs: cannot save the changes of one event in " + path_ + ": " + sqlite3_errmsg(db) +
               "; they hold until the game quits");
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
    execSql(db, "ROLLBACK");
}

void PrefStore::exec(const std::string& what, const char* sql, std::string_view key, const PrefValue* value) {
    if (!db_ || sqlFailed_) return;
    sqlite3* db = db_.get();
    Stmt s = prepareSql(db, sql);
    int rc = s ? SQLITE_OK : sqlite3_errcode(db);
    // The statement that deletes all keys has no parameter, so its empty key is not bound. An
    // empty view may have a null data pointer, which would bind as NULL and break the NOT NULL
    // rule, hence the "" in its place. SQLITE_STATIC makes no copy: the key has to outlive the
    // statement, which ends with this call.
    if (s && sqlite3_bind_parameter_count(s.get()) >= 1)
        sqlite3_bind_text(s.get(), 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (s && value) {
        if (auto* i = std::get_if<std::int32_t>(value)) {
            sqlite3_bind_text(s.get(), 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(s.get(), 3, *i);
        } else {
            // Every float fits a double exactly, so load() gets the same number back when it
            // narrows the stored value.
            float f = std::get<float>(*value);
            sqlite3_bind_text(s.get(), 2, "float", -1, SQLITE_STATIC);
            if (std::isnan(f))
                sqlite3_bind_null(s.get(), 3);
            else
                sqlite3_bind_double(s.get(), 3, f);
        }
    }
    if (s) rc = sqlite3_step(s.get());
    // These statements return no rows, so one step finishes them. Outside a transaction that step
    // also commits, so reaching this return means the change was saved.
    if (rc == SQLITE_DONE) return;
    Log::error("prefs: cannot " + what + " in " + path_ + ": " + sqlite3_errmsg(db) +
               "; the change holds until the game quits");
    // SQLite may have rolled the whole transaction back (disk full, I/O error): the rest of it must
    // not commit one by one.
    if (inSql_ && sqlite3_get_autocommit(db)) sqlFailed_ = true;
}

std::string userPrefsFolder(const char* xdgDataHome, const char* home) {
    auto absolute = [](const char* p) { return p && p[0] == '/'; };
    // Trailing slashes go because the suffix brings its own: "/data//" becomes "/data". A bare "/"
    // becomes empty, and the result still starts at the root.
    auto trimmed = [](std::string p) {
        while (!p.empty() && p.back() == '/') p.pop_back();
        return p;
    };
    if (absolute(xdgDataHome)) return trimmed(xdgDataHome) + "/Tobrisk/Kelvane/";
    if (absolute(home)) return trimmed(home) + "/.local/share/Tobrisk/Kelvane/";
    return {};
}

std::string resolvePrefsPath(std::string_view flagValue, const char* envValue) {
    // A path given by flag or environment is returned as it is, and no folder is made for it.
    // Passing ":memory:" this way selects the memory store.
    if (!flagValue.empty()) return std::string(flagValue);
    if (envValue && *envValue) return envValue;
    // Not SDL_GetPrefPath: it takes an empty XDG_DATA_HOME for the root of the file system.
    std::string folder = userPrefsFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (folder.empty()) {
        Log::error("prefs: no user data folder (neither XDG_DATA_HOME nor HOME is an absolute path); "
                   "progress of this launch stays in memory");
        return std::string(PrefStore::kMemory);
    }
    std::error_code ec;
    // A folder that already exists is not an error here, so this can run at each launch.
    fs::create_directories(folder, ec);
    if (ec) {
        Log::error("prefs: cannot make the user data folder " + folder + ": " + ec.message() +
                   "; progress of this launch stays in memory");
        return std::string(PrefStore::kMemory);
    }
    return folder + "prefs.db";
}

std::string foreignFileReason(const std::string& path) {
    if (path == PrefStore::kMemory) return {};
    std::error_code ec;
    // Reading stops here for a missing or empty file and for anything that is not a regular file;
    // the empty reason leaves the verdict to the store.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) return {};
    // An SQLite header is 100 bytes long, so a file with fewer cannot be a database. Unsigned
    // bytes keep the shifts below free of sign extension: 4B 76 50 66 gives 0x4B765066.
    unsigned char head[100] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return {};  // the store reports what it cannot read
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() != sizeof head || std::memcmp(head, "SQLite format 3", 16) != 0) return "not an SQLite database";
    // The header keeps the application id big-endian at byte 68.
    std::uint32_t appId = static_cast<std::uint32_t>(head[68]) << 24 | static_cast<std::uint32_t>(head[69]) << 16 |
                          static_cast<std::uint32_t>(head[70]) << 8 | head[71];
    // Id 0 means no program has claimed the database, so it passes here; check() still decides
    // later whether it is empty or refused.
    if (appId != 0 && appId != static_cast<std::uint32_t>(PrefStore::kApplicationId)) return "a database of another program";
    return {};
}

}  // namespace kv
