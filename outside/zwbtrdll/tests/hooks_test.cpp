// Faults asked for through the control file: busy opens, a failing first
// step, records locked by a phantom workstation.
#include <cstdlib>

#include "test_support.h"

namespace zwbtr::testing {
namespace {

// Each test starts from a closed CLIENTS.DAT with records 41, 42 and 43, writes a control file
// with hooks() and then opens the data file under it.
class Hooks : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        control = folder / "hooks.txt";
        // The variable names a file that does not exist yet, so the create and inserts below run
        // without faults.
        setenv("ZWBTRDLL_HOOKS", control.c_str(), 1);
        ASSERT_EQ(create_file(path("CLIENTS.DAT"), spec_of("clients")), 0);
        ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
        for (int n : {41, 42, 43})
            ASSERT_EQ(h.insert(patient(n, n == 43 ? "MARTIN" : "DUPONT")), 0);
        ASSERT_EQ(h.close(), 0);
    }
    void TearDown() override {
        // The environment belongs to the whole process; left set, it would reach the tests that
        // follow.
        unsetenv("ZWBTRDLL_HOOKS");
        RecordManagerTest::TearDown();
    }
    // A new control file (its time stamp may not move within one tick, its
    // size and inode do).
    void hooks(const std::string& text) {
        // Written aside and renamed into place, so a reader finds the old text or the new one,
        // never half a file.
        fs::path next = folder / "hooks.new";
        write_file(next, text);
        fs::rename(next, control);
    }
    fs::path control;
    Handle h;
};

TEST_P(Hooks, OpenBusyAnswers85ForTheNamedNumberOfOpens) {
    // The rule names the file in small letters and still applies to CLIENTS.DAT. Two opens are
    // refused and the third goes through.
    hooks("# two busy answers\nopen-busy clients.dat 2\n");
    EXPECT_EQ(h.open(path("CLIENTS.DAT")), st::kFileLocked);
    EXPECT_EQ(h.open(path("CLIENTS.DAT")), st::kFileLocked);
    EXPECT_EQ(h.open(path("CLIENTS.DAT")), 0);
    h.close();
    hooks("open-busy CLIENTS.DAT 1\nopen-busy OTHER.DAT 5\n");
    EXPECT_EQ(h.open(path("CLIENTS.DAT")), st::kFileLocked) << "a new file counts anew";
    EXPECT_EQ(h.open(path("CLIENTS.DAT")), 0);
}

TEST_P(Hooks, StepErrorFailsTheFirstStepAndTheRebuildWalksBackwards) {
    hooks("step-error CLIENTS.DAT\n");
    ASSERT_EQ(h.open(path("CLIENTS.DAT"), zwbtrdll::kOpenReadOnly), 0);
    EXPECT_EQ(h.step(op::kStepFirst), st::kIoError);
    std::vector<std::int32_t> backwards;
    // The failed first step does not spoil the handle: a walk from the last record still reaches
    // all three, in reverse order of insertion.
    for (int s = h.step(op::kStepLast); s == 0; s = h.step(op::kStepPrevious)) {
        backwards.push_back(number_of(h.data));
    }
    EXPECT_EQ(backwards, (std::vector<std::int32_t>{43, 42, 41}));
}

TEST_P(Hooks, APhantomLockRefusesLocksAndWritesOfItsRecordsOnly) {
    // A rule gives a key number and a value: "#42" is a number in key 0, MARTIN a text in key 1.
    // Record 43 carries that name, so it is locked although its number is not listed.
    hooks("record-locked CLIENTS.DAT 0 #42\nrecord-locked CLIENTS.DAT 1 MARTIN\n");
    // A short wait keeps the test quick and gives the waiting lock below a limit that can be
    // measured.
    Engine::instance().set_lock_wait(std::chrono::milliseconds(60));
    ASSERT_EQ(h.open(path("CLIENTS.DAT")), 0);
    EXPECT_EQ(h.get(op::kGetEqual + op::kNoWaitLock, 0, le32(42)), st::kRecordLocked);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(h.get(op::kGetEqual + op::kWaitLock, 0, le32(42)), st::kRecordLocked);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_EQ(h.get(op::kGetEqual + op::kWaitLock, 0, le32(43)), st::kRecordLocked)
        << "locked by its name";
    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(42)), 0) << "an unlocked read goes through";
    Bytes r = h.record();
    // Neither write asked for a lock, yet both are refused, since a record locked elsewhere may
    // not be changed.
    EXPECT_EQ(h.update(r), st::kRecordLocked);
    EXPECT_EQ(h.remove(), st::kRecordLocked);
    ASSERT_EQ(h.get(op::kGetEqual + op::kNoWaitLock, 0, le32(41)), 0);
    EXPECT_EQ(h.update(h.record()), 0);
}

ZWBTR_ON_BOTH_BACKENDS(Hooks);

} // namespace
} // namespace zwbtr::testing
