// Crash consistency: a writer killed with SIGKILL at random moments, a few hundred times, never leaves
// a store that fails its check, loses a write it had reported, or holds half of one transaction.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "PrefTestSupport.h"
#include "platform/prefs/PrefStore.h"

namespace kv {
namespace {

constexpr int kFlags = 16;

// What a child reports through the pipe once a call has returned.
struct Report {
    std::int32_t single;  // the last single write, n<single> = single
    std::int32_t event;   // the last transaction: total = event and every flag<k> = event
};

// The child: single writes, and every fourth round a transaction of a total and kFlags flags, as the
// finish writes them. Runs until it is killed.
[[noreturn]] void writer(const std::string& path, std::int32_t first, int out) {
    PrefStore store(path);
    Report r{store.getInt("single", -1), store.getInt("total", -1)};
    for (std::int32_t n = first;; ++n) {
        if (n % 4 == 0) {
            {
                PrefStore::Transaction save(store);
                store.setInt("total", n);
                for (int k = 0; k < kFlags; ++k) store.setInt("flag" + std::to_string(k), n);
            }
            r.event = n;
        } else {
            store.setInt("n" + std::to_string(n), n);
            store.setInt("single", n);
            r.single = n;
        }
        if (write(out, &r, sizeof r) != sizeof r) _exit(3);
    }
}

using PrefCrashTest = test::PrefsFixture;

TEST_F(PrefCrashTest, KilledAtRandomMomentsTheStoreKeepsEveryReportedWriteAndWholeTransactions) {
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delayUs(0, 50000);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    int trials = 0, killedWriting = 0;
    std::vector<std::int32_t> singles;  // every single write reported so far
    std::int32_t lastEvent = -1;
    for (std::int32_t round = 0; round < 300 && std::chrono::steady_clock::now() < deadline; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::int32_t first = round * 100000;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            writer(path, first, fds[1]);
        }
        close(fds[1]);
        Report r{-1, -1};
        auto take = [&] {
            if (r.single >= first && (singles.empty() || singles.back() != r.single)) singles.push_back(r.single);
            if (r.event >= first) lastEvent = r.event;
        };
        // One kill in four may land while the store opens (and checks, or repairs, what the last
        // kill left); the others wait for its first report, so they land among the writes.
        bool writing = round % 4 != 0;
        if (writing && read(fds[0], &r, sizeof r) == sizeof r) take();
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(pid, SIGKILL);
        while (read(fds[0], &r, sizeof r) == sizeof r) take();
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
        ++trials;
        killedWriting += writing;

        // The store left behind opens as a valid store, holds what was reported, and each
        // transaction is in it whole or not at all.
        PrefStore store(path);
        ASSERT_TRUE(store.persistent());
        ASSERT_TRUE(log.lines().empty()) << "round " << round << ": " << log.lines().front();
        for (std::int32_t n : singles) ASSERT_EQ(store.getInt("n" + std::to_string(n), -1), n) << "round " << round;
        std::int32_t total = store.getInt("total", -1);
        ASSERT_GE(total, lastEvent) << "round " << round;
        for (int k = 0; k < kFlags; ++k) ASSERT_EQ(store.getInt("flag" + std::to_string(k), -1), total) << "round " << round;
    }
    EXPECT_GE(trials, 100);
    std::printf("[          ] %d kill trials, %d among the writes, %zu reported writes checked, last event %d\n", trials,
                killedWriting, singles.size(), lastEvent);
}

}  // namespace
}  // namespace kv
