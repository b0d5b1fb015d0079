/*
 * Runs the preference store against real files in temporary folders and checks both the values it
 * returns and the log lines it writes. The tests put a file in a chosen state (damaged, foreign,
 * hand-edited, without rights, or left by a killed writer), then open a PrefStore on it, since
 * opening is where a file is accepted, moved aside or refused. Stores sit in inner scopes so that
 * they are closed before the file is read, altered or opened again. Cases that need lost rights or
 * a SIGKILL run in a child process, which answers through its exit code or a pipe. The last tests
 * cover how the store's path is chosen and which named files are turned down.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "PrefTestSupport.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"

namespace kv {
namespace {

using test::fs::exists;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// 2024-03-05 06:07:08 UTC
const auto kWhen = std::chrono::system_clock::from_time_t(1709618828);
// A fixed time makes the name of a moved file predictable: the stamp is 20240305T060708Z on each
// call.
const PrefClock kClock = [] { return kWhen; };
// SQLite appends these to the full file name, as in prefs.db-wal, so a database moved without them
// would lose its log or leave it to the next file of that name.
const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

using PrefFilesTest = test::PrefsFixture;

// ASSERT_EQ needs a function that returns void. A failure ends just this helper, and the calling
// test goes on with the failure recorded.
void runSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A closed store of several pages, so that cutting it loses table pages.
std::string storeBytes(const TempDir& dir) {
    // The inner scope closes the store before the bytes are read. Closing the last connection
    // folds a -wal into the main file, so that file alone holds the 400 keys.
    std::string scratch = dir.file("scratch.db");
    {
        PrefStore store(scratch);
        for (int i = 0; i < 400; ++i) store.setInt("a fairly long key to fill pages " + std::to_string(i), i);
    }
    std::string bytes = readBytes(scratch);
    test::fs::remove(scratch);
    return bytes;
}

std::string otherDatabase(const TempDir& dir, const char* sql) {
    std::string scratch = dir.file("other.db");
    runSql(scratch, sql);
    std::string bytes = readBytes(scratch);
    test::fs::remove(scratch);
    return bytes;
}

std::string randomBytes() {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string bytes(8192, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

struct BadFile {
    const char* name;
    // Called with the test's own folder, because several builders need a real scratch file to let
    // SQLite write the bytes.
    std::function<std::string(const TempDir&)> bytes;
};

// Each entry fails at a different depth. Half a store still has a sound header but lacks pages,
// while 40 bytes keep SQLite's 16-byte signature and cut off the rest of its 100-byte header.
const BadFile kBadFiles[] = {
    {"truncated store", [](const TempDir& d) { auto b = storeBytes(d); return b.substr(0, b.size() / 2); }},
    {"store cut inside its header", [](const TempDir& d) { return storeBytes(d).substr(0, 40); }},
    {"random bytes", [](const TempDir&) { return randomBytes(); }},
    {"text file", [](const TempDir&) { return std::string("volume = 3\nname = player one\n"); }},
    {"database of another program",
     [](const TempDir& d) { return otherDatabase(d, "CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('a');"); }},
    {"store of a later version",
     [](const TempDir& d) {
         // The table and application id stay as the store wrote them, so user_version is the one
         // thing that sets this file apart.
         std::string bytes = storeBytes(d);
         std::string scratch = d.file("later.db");
         writeBytes(scratch, bytes);
         runSql(scratch, "PRAGMA user_version = 2");
         bytes = readBytes(scratch);
         test::fs::remove(scratch);
         return bytes;
     }},
};

TEST_F(PrefFilesTest, BadFileIsMovedAsideWithItsCompanionsAndAFreshStoreStarts) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        // A new folder for each case, because the fixed clock gives the same moved name each time
        // and a second file in one folder would get a numbered one.
        TempDir where;
        std::string file = where.file("prefs.db");
        std::string bytes = bad.bytes(where);
        writeBytes(file, bytes);
        // The text names both the case and the suffix, such as "left by random bytes-wal", so
        // companions that were swapped or mixed up would show.
        for (auto* c : kCompanions) writeBytes(file + c, std::string("left by ") + bad.name + c);
        log.clear();
        {
            PrefStore store(file, kClock);
            EXPECT_TRUE(store.persistent());
            // This key is the first one storeBytes writes, so finding it would mean that old
            // content had leaked into the fresh store.
            EXPECT_FALSE(store.hasKey("a fairly long key to fill pages 0"));
            store.setInt("fresh", 1);
        }
        std::string moved = file + ".bad-20240305T060708Z";
        // Comparing inside EXPECT_TRUE keeps thousands of binary bytes out of the failure message.
        EXPECT_TRUE(readBytes(moved) == bytes) << "moved file differs";
        for (auto* c : kCompanions)
            EXPECT_TRUE(readBytes(moved + c) == std::string("left by ") + bad.name + c) << c << " differs";
        // An ASSERT, because the next line takes the first log line and must not run on an empty
        // list.
        ASSERT_EQ(log.count("moved it to"), 1);
        std::string line = log.lines().front();
        EXPECT_EQ(line.rfind("prefs: " + file + " is not a valid preference store (", 0), 0) << line;
        EXPECT_NE(line.find(moved), std::string::npos) << line;

        // Opening a second time shows that the fresh store reached the disk and is accepted
        // without a word. The front() below is evaluated just when the expectation fails, so there
        // is a line to take.
        log.clear();
        PrefStore again(file, kClock);
        EXPECT_EQ(again.getInt("fresh"), 1);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

// Copies a database and its -wal while the writer still holds them open, as a crash would leave them:
// the main file alone holds another program's table; the -wal turns it into a store with one key.
TEST_F(PrefFilesTest, StoreWhoseMainFileIsRepairedByItsWalIsKept) {
    std::string scratch = dir.file("writer.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(scratch.c_str(), &db), SQLITE_OK);
    // The order matters. With automatic checkpoints off, the TRUNCATE checkpoint puts the songs
    // table in the main file and empties the -wal; the transaction after it then stays in the -wal
    // alone.
    std::string sql = "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                      "CREATE TABLE songs (title TEXT); PRAGMA wal_checkpoint(TRUNCATE);"
                      "BEGIN; DROP TABLE songs;"
                      "PRAGMA application_id = " + std::to_string(PrefStore::kApplicationId) + ";"
                      "PRAGMA user_version = " + std::to_string(PrefStore::kVersion) + ";"
                      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
                      "INSERT INTO prefs VALUES ('kept', 'int', 5); COMMIT;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Both copies come before sqlite3_close, which would fold the -wal into the main file and
    // leave nothing to repair.
    test::fs::copy_file(scratch, path);
    test::fs::copy_file(scratch + "-wal", path + "-wal");
    sqlite3_close(db);

    PrefStore store(path, kClock);
    EXPECT_EQ(store.getInt("kept"), 5);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_FALSE(exists(path + ".bad-20240305T060708Z"));
    EXPECT_FALSE(exists(path + ".check"));
}

// Rows written by hand with another tool: each bad one is named, the rest of the store loads.
TEST_F(PrefFilesTest, RowThatIsNotA32BitValueIsSkippedWithALogLine) {
    {
        PrefStore store(path);
        store.setInt("good", 1);
    }
    // 4294967296 is 2^32, just too large for 32 bits; 'abc' is text under a float kind; 1.5 is a
    // fraction under an int kind.
    runSql(path, "INSERT INTO prefs VALUES ('huge', 'int', 4294967296), ('text', 'float', 'abc'),"
                 " ('half', 'int', 1.5)");
    PrefStore store(path);
    EXPECT_EQ(store.getInt("good"), 1);
    for (const char* key : {"huge", "text", "half"}) {
        EXPECT_FALSE(store.hasKey(key)) << key;
        EXPECT_EQ(log.count("prefs: " + path + ": ignoring key '" + key + "'"), 1) << key;
    }
    // Three lines for three bad rows, so the good key caused none.
    EXPECT_EQ(log.lines().size(), 3u);
}

// Two bad files in the same second keep both.
TEST_F(PrefFilesTest, MovedAsideFileNeverReplacesAnEarlierOne) {
    // The first opening moves this file aside and leaves a store at the same path, which the
    // second text then replaces. Both moves get the same stamp, so the later one ends in -2.
    writeBytes(path, "first bad file");
    { PrefStore store(path, kClock); }
    writeBytes(path, "second bad file");
    { PrefStore store(path, kClock); }
    EXPECT_EQ(readBytes(path + ".bad-20240305T060708Z"), "first bad file");
    EXPECT_EQ(readBytes(path + ".bad-20240305T060708Z-2"), "second bad file");
}

// Root writes through file modes, so the check runs in a child that gives root up.
int asUnprivileged(const std::function<int()>& body) {
    // The ids are dropped in a child because the test process still needs its rights to restore
    // modes afterwards. The group goes first, since a process that has given up root may no longer
    // change it. 90 stays clear of the small codes the bodies return.
    return test::runInChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 90;
        return body();
    });
}

TEST_F(PrefFilesTest, WritesToAReadOnlyStoreFailWithALogLineAndStayReadable) {
    struct Case {
        const char* name;
        test::fs::perms file;
        test::fs::perms folder;
    };
    using P = test::fs::perms;
    // The second case leaves the file itself writable: SQLite still has to create its journal or
    // -wal beside it, which a folder without write permission prevents.
    const Case cases[] = {
        {"read-only file", P::owner_read | P::group_read | P::others_read, P::all},
        {"read-only folder", P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read |
                                 P::others_write,
         P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read | P::others_exec},
    };
    // The child may run as another user, who must be able to pass through the temporary folder to
    // reach the file.
    test::fs::permissions(dir.path(), P::all);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::fs::path folder = dir.path() / c.name;
        test::fs::create_directory(folder);
        std::string file = (folder / "prefs.db").string();
        {
            PrefStore store(file);
            store.setInt("kept", 5);
            store.setFloat("ratio", 0.5f);
        }
        test::fs::permissions(file, c.file);
        test::fs::permissions(folder, c.folder);

        int result = asUnprivileged([&] {
            // The child has its own copy of memory after the fork, so it captures its own log, and
            // its return code names the step that failed.
            LogCapture childLog;
            PrefStore store(file);
            if (store.getInt("kept") != 5 || store.getFloat("ratio") != 0.5f) return 1;
            if (!childLog.contains("prefs: " + file + " is read-only")) return 2;
            store.setInt("kept", 6);
            store.setFloat("new", 1.5f);
            store.deleteKey("ratio");
            if (childLog.count("prefs: cannot save 'kept' in " + file) != 1) return 3;
            if (childLog.count("prefs: cannot save 'new'") != 1) return 4;
            if (childLog.count("prefs: cannot delete 'ratio'") != 1) return 5;
            // Failed writes still take effect in memory: this store answers 6 for 'kept', while
            // the file goes on holding 5, as the reopening below shows.
            if (store.getInt("kept") != 6 || store.getFloat("new") != 1.5f || store.hasKey("ratio")) return 6;
            return 0;
        });
        EXPECT_EQ(result, 0);

        // Rights come back before the store is reopened, as a test run without root needs them
        // too.
        test::fs::permissions(folder, P::all);
        test::fs::permissions(file, P::owner_read | P::owner_write);
        PrefStore store(file);
        EXPECT_EQ(store.getInt("kept"), 5);
        EXPECT_FALSE(store.hasKey("new"));
    }
}

// A file the game may not read is a matter of rights, not a bad store: it stays where it is.
TEST_F(PrefFilesTest, UnreadableFileIsLeftInPlaceAndTheLaunchGoesOn) {
    {
        PrefStore store(path);
        store.setInt("kept", 5);
    }
    test::fs::permissions(dir.path(), test::fs::perms::all);
    test::fs::permissions(path, test::fs::perms::none);
    int result = asUnprivileged([&] {
        LogCapture childLog;
        PrefStore store(path);
        // The store falls back to memory here: it reports itself as not persistent, yet the value
        // set below can be read back.
        if (store.persistent()) return 1;
        if (childLog.count("prefs: cannot read " + path) != 1) return 2;
        store.setInt("kept", 6);
        return store.getInt("kept") == 6 ? 0 : 3;
    });
    EXPECT_EQ(result, 0);
    test::fs::permissions(path, test::fs::perms::owner_read | test::fs::perms::owner_write);
    EXPECT_EQ(PrefStore(path).getInt("kept"), 5);
    // One entry means that nothing was moved aside or left beside the store. The temporary store
    // on the line above is already closed, so its companions are gone too.
    EXPECT_EQ(std::distance(test::fs::directory_iterator(dir.path()), test::fs::directory_iterator()), 1);
}

// Runs a writer in a child that reports each write after it returns, and kills it after `reports`
// reports. Returns the numbers reported; write n sets key "n<n>" (an int when n is even, else a float)
// and "last" to n.
std::vector<std::int32_t> killWriterAfter(const std::string& path, std::int32_t first, size_t reports) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        // Each side closes the pipe end it does not use. The parent's copy of the write end
        // matters most: while it is open, the read loop would never see the end of the pipe.
        close(fds[0]);
        PrefStore store(path);
        for (std::int32_t n = first; n < first + 1000000; ++n) {
            // Halves are exact in a float up to 2^23, and the numbers here stay below 3000000, so
            // the reader can compare for equality.
            if (n % 2 == 0)
                store.setInt("n" + std::to_string(n), n);
            else
                store.setFloat("n" + std::to_string(n), static_cast<float>(n) + 0.5f);
            store.setInt("last", n);
            // Sent after both calls have returned, so a number in the pipe stands for a finished
            // write. _exit skips the destructors and exit handlers copied from the test process.
            if (write(fds[1], &n, sizeof n) != sizeof n) _exit(3);
        }
        _exit(0);
    }
    close(fds[1]);
    std::vector<std::int32_t> reported;
    std::int32_t n = 0;
    // The loop goes on after the kill to collect reports still in the pipe, so asking for 100 may
    // return 103. The test on == sends the signal once.
    while (read(fds[0], &n, sizeof n) == sizeof n) {
        reported.push_back(n);
        if (reported.size() == reports) kill(pid, SIGKILL);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A writer that ended by itself gives an empty list, which fails the caller's size check.
    if (!WIFSIGNALED(status)) return {};
    return reported;
}

// Later writers open what the killed one left (its -wal included) and go on; the store that opens at
// the end holds every write any of them reported.
TEST_F(PrefFilesTest, WritersKilledMidLoopLeaveEveryReportedWrite) {
    std::vector<std::int32_t> reported;
    for (std::int32_t round = 0; round < 3; ++round) {
        // Rounds start at 0, 1000000 and 2000000, and a writer stops short of a million numbers,
        // so no round overwrites another's keys.
        auto more = killWriterAfter(path, round * 1000000, 100 + 50 * round);
        ASSERT_GE(more.size(), static_cast<size_t>(100 + 50 * round)) << "round " << round;
        reported.insert(reported.end(), more.begin(), more.end());
    }

    PrefStore store(path);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    for (std::int32_t n : reported) {
        std::string key = "n" + std::to_string(n);
        if (n % 2 == 0)
            ASSERT_EQ(store.getInt(key, -1), n) << key;
        else
            ASSERT_EQ(store.getFloat(key, -1.0f), static_cast<float>(n) + 0.5f) << key;
    }
    // At most the write in flight got in after the last report.
    EXPECT_GE(store.getInt("last"), reported.back());
    EXPECT_LE(store.getInt("last"), reported.back() + 1);
}

TEST(PrefPath, FlagThenEnvironmentThenUserDataFolder) {
    TempDir home;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied into a string, because setenv may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    std::string fallback = (home.path() / "Tobrisk" / "Kelvane" / "prefs.db").string();

    EXPECT_EQ(resolvePrefsPath("flag.db", "env.db"), "flag.db");
    EXPECT_EQ(resolvePrefsPath("", "env.db"), "env.db");
    EXPECT_EQ(resolvePrefsPath("", ""), fallback);
    EXPECT_EQ(resolvePrefsPath("", nullptr), fallback);
    // Choosing the default path also creates its folders.
    EXPECT_TRUE(test::fs::is_directory(home.path() / "Tobrisk" / "Kelvane"));

    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// An empty XDG_DATA_HOME once put the store in /Tobrisk/Kelvane/ at the root of the file system.
TEST(PrefPath, AnEmptyOrRelativeDataHomeCountsAsUnset) {
    // A null pointer stands for an unset variable. A relative HOME is refused like a relative
    // XDG_DATA_HOME, and with neither usable the result is empty.
    struct Case {
        const char* xdg;
        const char* home;
        std::string folder;
    } cases[] = {
        {"/x/data", "/home/p", "/x/data/Tobrisk/Kelvane/"},
        {"/x/data/", "/home/p", "/x/data/Tobrisk/Kelvane/"},
        {nullptr, "/home/p", "/home/p/.local/share/Tobrisk/Kelvane/"},
        {"", "/home/p", "/home/p/.local/share/Tobrisk/Kelvane/"},
        {"data", "/home/p/", "/home/p/.local/share/Tobrisk/Kelvane/"},
        {"/", "/home/p", "/Tobrisk/Kelvane/"},  // asked for in so many words
        {"", "", ""},
        {nullptr, "home", ""},
        {nullptr, nullptr, ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(userPrefsFolder(c.xdg, c.home), c.folder) << (c.xdg ? c.xdg : "unset") << " " << (c.home ? c.home : "unset");
}

// --prefs data/build.json used to move build.json aside and put a database in its place.
TEST_F(PrefFilesTest, OnlyFilesThatMayBeStoresAreTakenWhenNamed) {
    writeBytes(path, "{\"scenes\": []}");
    EXPECT_EQ(foreignFileReason(path), "not an SQLite database");
    writeBytes(path, "SQLite format 3");  // too short for a header
    EXPECT_EQ(foreignFileReason(path), "not an SQLite database");
    // An empty reason means the name may be used: a missing file, the in-memory name and a file of
    // zero bytes can each become a store.
    EXPECT_EQ(foreignFileReason(dir.file("missing.db")), "");
    EXPECT_EQ(foreignFileReason(PrefStore::kMemory), "");
    writeBytes(path, "");
    EXPECT_EQ(foreignFileReason(path), "");
    { PrefStore store(path); }
    EXPECT_EQ(foreignFileReason(path), "");  // ours
    std::string other = readBytes(path);
    // SQLite keeps the application id in four bytes from offset 68 of the header, highest byte
    // first, so the file remains a readable database with a different id.
    other[68] = 1;  // another application id
    writeBytes(path, other);
    EXPECT_EQ(foreignFileReason(path), "a database of another program");
}

}  // namespace
}  // namespace kv
