// Killing the game while it writes its saves loses nothing: a forked copy of this process opens the
// store and commits one write after another, each raising three values together, and tells the parent
// through a pipe after every commit that returned. The parent kills it with SIGKILL after a random
// moment and opens the store itself: nothing may be set aside as damaged, and it must hold the three
// values equal and either the last value reported or the one being written when the kill came.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/store/Store.h"

namespace {
namespace fs = std::filesystem;

[[noreturn]] void writeForever(const fs::path& dir, int reportFd) {
    canopy::Store store;
    store.open(dir); // false after a kill that left only the backup: its values are the ones to go on from
    if (store.memoryOnly()) _exit(3);
    int v = store.getInt("a", 0);
    for (;;) {
        ++v;
        store.setInt("a", v);
        store.setInt("b", v);
        store.setInt("c", v);
        if (!store.commit()) _exit(4);
        if (write(reportFd, &v, sizeof v) != sizeof v) _exit(5);
    }
}

TEST(StoreKill, KilledDuringWritesTheStoreHoldsTheValuesBeforeOrAfter) {
    char pattern[] = "/tmp/canopy-store-kill-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir(pattern);
    std::mt19937 rng(20261224);
    // Most kills land inside a commit (the copy does little else); a few during its start-up.
    std::uniform_int_distribution<int> delayUs(0, 6000);

    {
        // The saves a player already has: every round interrupts a write over existing values.
        canopy::Store first;
        first.open(dir);
        for (const char* k : {"a", "b", "c"}) first.setInt(k, 0);
        ASSERT_TRUE(first.commit());
    }
    int known = 0; // the value the store held before this round
    int kills = 0, interrupted = 0, fromBackup = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 320; ++round) {
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            writeForever(dir, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer stopped by itself, status " << status;
        ++kills;
        int reported = known, v = 0;
        while (read(fds[0], &v, sizeof v) == sizeof v) reported = v;
        close(fds[0]);

        // A kill between moving the old file to the backup and the new one into place leaves only the
        // backup, which holds the values before the write: open() says so by returning false.
        canopy::Store store;
        fromBackup += !store.open(dir);
        const int a = store.getInt("a", -1), b = store.getInt("b", -1), c = store.getInt("c", -1);
        ASSERT_EQ(a, b) << "round " << round;
        ASSERT_EQ(a, c) << "round " << round;
        ASSERT_TRUE(a == reported || a == reported + 1)
            << "round " << round << ": the store holds " << a << ", the last commit reported was " << reported;
        interrupted += a == reported + 1;
        known = a;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
    EXPECT_GE(kills, 300);
    EXPECT_GT(known, 0) << "no write ever finished: the kills came too early to prove anything";
    RecordProperty("kills", kills);
    RecordProperty("writes_done_but_unreported", interrupted);
    int leftovers = 0;
    for (const auto& e : fs::directory_iterator(dir, ec)) leftovers += e.path().filename().string().find(".tmp-") != std::string::npos;
    EXPECT_LE(leftovers, 2) << "the temp files of interrupted writes pile up";
    std::printf("%d kills in %.1f s; the store reached %d; %d kills after a finished write before its report; "
                "%d opens from the backup\n", kills, seconds, known, interrupted, fromBackup);
    fs::remove_all(dir, ec);
}

} // namespace
