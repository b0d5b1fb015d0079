/*
 * Drives a PrefStore through writes, deletes and reopenings, on a file and in memory, and checks
 * what later reads answer. Where a test is about lasting values, the writing store sits in its own
 * block, so its destructor runs before another store opens the same path. The fixture supplies
 * that path and a log capture. Several tests end by requiring the captured log to be empty, so an
 * unexpected message fails them even when the values are right.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "PrefTestSupport.h"

namespace kv {
namespace {

using test::TempDir;
using PrefStoreTest = test::PrefsFixture;


TEST_F(PrefStoreTest, EmptyStoreReadsDefaults) {
    for (const std::string& where : {std::string(PrefStore::kMemory), path}) {
        SCOPED_TRACE(where);
        PrefStore store(where);
        EXPECT_EQ(store.getInt("a"), 0);
        EXPECT_EQ(store.getInt("a", 1), 1);
        EXPECT_EQ(store.getInt("a", -7), -7);
        EXPECT_EQ(store.getFloat("a"), 0.0f);
        EXPECT_FALSE(store.hasKey("a"));
        EXPECT_FALSE(store.get("a"));
        EXPECT_EQ(store.persistent(), where == path);
    }
    // Nothing was written above, so opening the store is by itself enough to create the file.
    EXPECT_TRUE(test::fs::exists(path));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Keys that SQL would choke on if they were pasted into a statement, and floats that text would round.
TEST_F(PrefStoreTest, ValuesSurviveClosingAndReopening) {
    // Chosen so that a near miss shows: 0.1f and 1/3 have no exact binary form, -0.0f equals 0.0f
    // under ==, denorm_min is the smallest positive float and 3.4e38f lies close to the largest.
    const float kFloats[] = {0.1f,  -0.0f, 1.0f / 3.0f, std::numeric_limits<float>::denorm_min(),
                             3.4e38f, std::numeric_limits<float>::infinity(), std::nanf("")};
    {
        PrefStore store(path);
        store.setInt("max", std::numeric_limits<std::int32_t>::max());
        store.setInt("min", std::numeric_limits<std::int32_t>::min());
        store.setInt("it's'); DROP TABLE prefs; --", 4);
        store.setInt("", 5);
        // The two escaped bytes are one accented letter in UTF-8. The second escape ends before y
        // because y is not a hex digit.
        store.setInt("k\xc3\xa9y", 6);
        store.setInt("changed", 1);
        store.setInt("changed", 2);
        // The later setInt must replace this entry, not sit beside it: after reopening, getFloat
        // answers its default -1 and not 1.5.
        store.setFloat("kind changed", 1.5f);
        store.setInt("kind changed", 3);
        for (size_t i = 0; i < std::size(kFloats); ++i) store.setFloat("f" + std::to_string(i), kFloats[i]);
    }
    PrefStore store(path);
    EXPECT_EQ(store.getInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.getInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.getInt("it's'); DROP TABLE prefs; --"), 4);
    EXPECT_EQ(store.getInt(""), 5);
    EXPECT_EQ(store.getInt("k\xc3\xa9y"), 6);
    EXPECT_EQ(store.getInt("changed"), 2);
    EXPECT_EQ(store.getInt("kind changed"), 3);
    EXPECT_EQ(store.getFloat("kind changed", -1.0f), -1.0f);
    for (size_t i = 0; i < std::size(kFloats); ++i) {
        // 99 is not among the stored values, so a lost key cannot pass for a correct read.
        float got = store.getFloat("f" + std::to_string(i), 99.0f);
        // NaN is unequal even to itself, so only its being NaN is checked. The rest are compared
        // by bits, since == would accept 0.0f for -0.0f.
        if (std::isnan(kFloats[i]))
            EXPECT_TRUE(std::isnan(got)) << i;
        else
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(kFloats[i])) << i;
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// A second connection sees each write while the first is still open: nothing waits for a close.
TEST_F(PrefStoreTest, EachWriteIsInTheFileWhenItReturns) {
    PrefStore writer(path);
    writer.setInt("a", 1);
    writer.setFloat("b", 2.5f);
    // This temporary store closes at the end of the statement, while writer stays open throughout.
    EXPECT_EQ(PrefStore(path).getInt("a"), 1);
    writer.deleteKey("a");
    PrefStore reader(path);
    EXPECT_FALSE(reader.hasKey("a"));
    EXPECT_EQ(reader.getFloat("b"), 2.5f);
}

TEST_F(PrefStoreTest, DeleteKeyAndDeleteAllLastAcrossReopening) {
    {
        PrefStore store(path);
        store.setInt("a", 1);
        store.setInt("b", 2);
        store.setFloat("c", 3.0f);
        store.deleteKey("a");
        // Deleting a key that is not there must leave the other entries alone.
        store.deleteKey("never written");
        EXPECT_EQ(store.getInt("a", 9), 9);
        EXPECT_EQ(store.getInt("b"), 2);
    }
    {
        PrefStore store(path);
        EXPECT_FALSE(store.hasKey("a"));
        EXPECT_EQ(store.getInt("b"), 2);
        EXPECT_EQ(store.getFloat("c"), 3.0f);
        store.deleteAll();
        EXPECT_FALSE(store.hasKey("b"));
        EXPECT_FALSE(store.hasKey("c"));
    }
    {
        PrefStore store(path);
        EXPECT_FALSE(store.hasKey("b"));
        EXPECT_FALSE(store.hasKey("c"));
        // A store emptied by deleteAll still has to accept and keep new values.
        store.setInt("after", 4);
    }
    EXPECT_EQ(PrefStore(path).getInt("after"), 4);
}

TEST_F(PrefStoreTest, KeyOfTheOtherKindReadsAbsent) {
    PrefStore store(PrefStore::kMemory);
    store.setInt("int", 7);
    store.setFloat("float", 2.5f);
    // The typed getters do not convert: the int 7 read as a float gives the default. hasKey and
    // get ignore the kind and still find the entry.
    EXPECT_EQ(store.getFloat("int"), 0.0f);
    EXPECT_EQ(store.getFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store.getInt("float"), 0);
    EXPECT_EQ(store.getInt("float", 1), 1);
    EXPECT_TRUE(store.hasKey("float"));
    EXPECT_EQ(store.get("float"), PrefValue(2.5f));
}

// One observer call as recorded by the test; the defaulted == lets whole lists be compared.
struct Change {
    std::string key;
    std::optional<PrefValue> value;
    bool visible;  // what a read answered from inside the callback
    bool operator==(const Change&) const = default;
};

TEST_F(PrefStoreTest, ObserverSeesEveryWriteAndDelete) {
    PrefStore store(path);
    store.setInt("before", 1);  // no observer yet
    std::vector<Change> changes;
    // The callback reads the store it is called from, so visible is true only if the change is
    // already in place by then. The key is copied into a string because the list outlives the
    // call.
    store.setObserver([&](std::string_view key, const std::optional<PrefValue>& value) {
        changes.push_back({std::string(key), value, store.get(key) == value});
    });
    store.setInt("b", 2);
    store.setFloat("a", 0.5f);
    store.setInt("b", 2);
    store.deleteKey("missing");
    store.deleteAll();
    store.setObserver({});
    store.setInt("after", 3);

    // Writing 2 to b again is reported although nothing changed, and so is deleting a missing key.
    // deleteAll reports one removal per key, in key order (a, b, before) and not in the order of
    // writing (before, b, a). The write to "after" is absent because the observer was cleared
    // first.
    std::vector<Change> expected = {
        {"b", PrefValue(2), true},         {"a", PrefValue(0.5f), true},
        {"b", PrefValue(2), true},         {"missing", std::nullopt, true},
        {"a", std::nullopt, true},         {"b", std::nullopt, true},
        {"before", std::nullopt, true},
    };
    EXPECT_EQ(changes, expected);
}

// The folder does not exist, or the path is a folder: the launch goes on with a store in memory.
TEST_F(PrefStoreTest, UnopenablePathKeepsValuesInMemory) {
    struct Case {
        const char* name;
        std::string path;
    };
    for (const Case& c : {Case{"missing folder", dir.file("missing/prefs.db")}, Case{"a folder", dir.path().string()}}) {
        SCOPED_TRACE(c.name);
        // Clearing here makes the count of 1 below hold for each case by itself.
        log.clear();
        PrefStore store(c.path);
        EXPECT_FALSE(store.persistent());
        EXPECT_EQ(log.count("prefs: cannot"), 1);
        EXPECT_TRUE(log.contains(c.path));
        store.setInt("a", 1);
        store.deleteKey("b");
        EXPECT_EQ(store.getInt("a"), 1);
        // Still 1 after a write and a delete: the failure is reported at opening and not repeated.
        EXPECT_EQ(log.count("prefs: cannot"), 1);
    }
    EXPECT_FALSE(test::fs::exists(dir.file("missing")));
    EXPECT_TRUE(test::fs::is_directory(dir.path()));
}

TEST_F(PrefStoreTest, EmptyFileBecomesTheStore) {
    test::writeBytes(path, "");
    {
        PrefStore store(path);
        EXPECT_TRUE(store.persistent());
        store.setInt("a", 1);
    }
    EXPECT_EQ(PrefStore(path).getInt("a"), 1);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // Counts the entries in the folder: once the stores are closed, the store file is the only one
    // left.
    EXPECT_EQ(std::distance(test::fs::directory_iterator(dir.path()), test::fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace kv
