#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/storage/preference_store.h"
#include "platform/util/random.h"
#include "temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

// Enough keys that one save spans several pages, so a kill can land between page writes.
constexpr int kKeys = 300;

std::string KeyName(int i) {
    return "key." + std::to_string(i);
}

// One consistent snapshot: every key (of every type) holds the same counter.
void WriteSnapshot(PreferenceStore& store, int counter) {
    for (int i = 0; i < kKeys; ++i) store.SetInt(KeyName(i), counter);
    store.SetFloat("float", static_cast<float>(counter));
    store.SetString("string", "counter " + std::to_string(counter));
}

// Runs in the forked child until it is killed: keeps saving ever newer snapshots and writes a
// byte to `done` after each save that returned.
[[noreturn]] void SaveForever(const std::filesystem::path& path, int done) {
    Log quiet;
    PreferenceStore store = PreferenceStore::Open(path, quiet);
    int counter = store.GetInt(KeyName(0));
    // Bounded in case the parent dies without killing us.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        WriteSnapshot(store, ++counter);
        if (!store.Save()) _exit(2);
        const char saved = 1;
        if (write(done, &saved, 1) != 1) _exit(3);
    }
    _exit(0);
}

// Waits until the child reports its first finished save; false if it never does.
bool AwaitFirstSave(int done) {
    pollfd poller{done, POLLIN, 0};
    char saved = 0;
    return poll(&poller, 1, 20000) == 1 && read(done, &saved, 1) == 1;
}

// Forks a writer, lets it finish one save, kills it a random few milliseconds later.
void RunAndKillWriter(const std::filesystem::path& path, Random& random) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        SaveForever(path, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    const bool saved = AwaitFirstSave(pipeEnds[0]);
    // The delay is counted from a finished save, so the kill hits the same phases of the
    // save loop however slow the machine is.
    std::this_thread::sleep_for(std::chrono::microseconds(random.Range(0, 5000)));
    kill(child, SIGKILL);
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(saved) << "the writer never finished a save";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << status;
}

// Checks that the store holds one whole snapshot and returns its counter.
int ExpectConsistent(const PreferenceStore& store) {
    const int counter = store.GetInt(KeyName(0), -1);
    if (counter == -1) return 0;  // nothing was ever saved yet
    int mixed = 0;
    for (int i = 1; i < kKeys; ++i) mixed += store.GetInt(KeyName(i), -1) != counter;
    EXPECT_EQ(mixed, 0) << "keys not at counter " << counter;
    EXPECT_EQ(store.GetFloat("float"), static_cast<float>(counter));
    EXPECT_EQ(store.GetString("string"), "counter " + std::to_string(counter));
    return counter;
}

TEST(PreferenceStoreCrash, KillDuringSavesAlwaysLeavesTheLastWholeSnapshot) {
    TempDir dir;
    const std::filesystem::path path = dir / "prefs.db";
    Random random(31337);
    int last = 0;
    int killedMidSave = 0;
    for (int round = 0; round < 60 && !HasFailure(); ++round) {
        RunAndKillWriter(path, random);
        if (std::filesystem::exists(dir / "prefs.db-journal")) ++killedMidSave;

        Log log;
        const int counter = ExpectConsistent(PreferenceStore::Open(path, log));
        EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().text;
        // Each writer finished at least one save before the kill, and that save must stick.
        EXPECT_GT(counter, last) << "a finished save was lost in round " << round;
        last = counter;
    }
    // Guards against a test that never hit the window it is about.
    EXPECT_GT(killedMidSave, 0) << "no kill landed inside a save";
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db.corrupt-1"));
}

}  // namespace
}  // namespace platform
