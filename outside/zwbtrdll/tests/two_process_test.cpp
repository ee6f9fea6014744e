// Two workstations: this process and btrtool's shell in another one.
#include <thread>

#include "test_support.h"
#include "values.h"

namespace zwbtr::testing {
namespace {

class TwoWorkstations : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        file = path("CLIENTS.DAT");
        ASSERT_EQ(create_file(file, spec_of("clients")), 0);
        ASSERT_EQ(h.open(file), 0);
        for (int n : {41, 42, 43}) ASSERT_EQ(h.insert(patient(n, "NAME")), 0);
    }
    // The other workstation opens the file and locks patient 42.
    void peer_locks(Peer& peer) {
        ASSERT_EQ(peer.status("open " + file.string()), 0);
        ASSERT_EQ(peer.status("205 key=0 kv=#42 len=1010"), 0);
    }
    fs::path file;
    Handle h;
};

TEST_P(TwoWorkstations, ARecordLockedThereAnswers84HereAndStaysReadable) {
    Peer peer;
    peer_locks(peer);
    EXPECT_EQ(h.get(op::kGetEqual + op::kNoWaitLock, 0, le32(42)), st::kRecordLocked);
    Engine::instance().set_lock_wait(std::chrono::milliseconds(300));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(h.get(op::kGetEqual + op::kWaitLock, 0, le32(42)), st::kRecordLocked);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300))
        << "the waiting lock waits its bounded time";
    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(42)), 0) << "an unlocked read goes through";
    Bytes r = h.record();
    EXPECT_EQ(h.update(r), st::kRecordLocked) << "no write under another's lock";
    EXPECT_EQ(h.remove(), st::kRecordLocked);
    EXPECT_EQ(h.get(op::kGetEqual + op::kNoWaitLock, 0, le32(43)), 0) << "other records are free";
    // And the other way round: our lock on 43 holds the peer off.
    EXPECT_EQ(peer.status("205 block=b key=0 kv=#43 len=1010"), st::kFileNotOpen);
    ASSERT_EQ(peer.status("open " + file.string() + " block=b"), 0);
    EXPECT_EQ(peer.status("205 block=b key=0 kv=#43 len=1010"), st::kRecordLocked);
}

TEST_P(TwoWorkstations, TheLockEndsWithEachWayOfLettingGo) {
    struct Case {
        const char* what;
        std::string line; // empty: the process ends
    };
    const Case cases[] = {
        {"update", "3 key=0"},
        {"unlock", "27"},
        {"close", "1"},
        {"reset", "28"},
        {"the next locked read on the block", "205 key=0 kv=#41 len=1010"},
        {"the end of the process", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Peer peer;
        peer_locks(peer);
        ASSERT_EQ(h.get(op::kGetEqual + op::kNoWaitLock, 0, le32(42)), st::kRecordLocked);
        if (c.line.empty()) {
            peer.kill_now();
            // A server drops the locks of a connection as soon as it sees
            // it closed, a moment after the process ended: a waiting lock
            // gets the record, where a lock still held would make it answer
            // 84 at the end of its wait (long, for a loaded machine).
            Engine::instance().set_lock_wait(std::chrono::milliseconds(10000));
            EXPECT_EQ(h.get(op::kGetEqual + op::kWaitLock, 0, le32(42)), 0);
            Engine::instance().set_lock_wait(std::chrono::milliseconds(2000));
        } else {
            ASSERT_EQ(peer.status(c.line), 0);
            EXPECT_EQ(h.get(op::kGetEqual + op::kNoWaitLock, 0, le32(42)), 0);
        }
        ASSERT_EQ(h.call(op::kUnlock, 0, 0), 0);
    }
}

TEST_P(TwoWorkstations, ALockWaitedForIsTakenWhenReleasedInTime) {
    Peer peer;
    peer_locks(peer);
    // The peer changes the record and lets go after 200 ms; a 5 s wait
    // gets the lock and the record as the peer left it.
    Engine::instance().set_lock_wait(std::chrono::milliseconds(5000));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(peer.status("3 key=0 data=x:2A2A len=1010"), 0);
    });
    int status = h.get(op::kGetEqual + op::kWaitLock, 0, le32(42));
    release.join();
    ASSERT_EQ(status, 0);
    EXPECT_EQ(h.data[0], '*');
    EXPECT_EQ(number_of(h.data), 42);
}

TEST_P(TwoWorkstations, AnExclusiveOpenAnswers85ToTheOtherWorkstation) {
    ASSERT_EQ(h.close(), 0);
    {
        Peer peer;
        ASSERT_EQ(peer.status("open " + file.string() + " -4"), 0);
        EXPECT_EQ(h.open(file), st::kFileLocked);
        EXPECT_EQ(create_file(file, spec_of("clients")), st::kFileLocked);
        ASSERT_EQ(peer.status("1"), 0);
        EXPECT_EQ(h.open(file), 0);
    }
    Peer peer;
    EXPECT_EQ(peer.status("open " + file.string() + " -4"), st::kFileLocked);
    EXPECT_EQ(peer.status("open " + file.string()), 0);
    EXPECT_EQ(create_file(file, spec_of("clients")), st::kFileLocked)
        << "a file open elsewhere is never replaced";
    // What one workstation writes the other reads at once.
    ASSERT_EQ(peer.status("2 key=0 data=x:" + btrtool::to_hex(patient(88, "PEER"))), 0);
    ASSERT_EQ(h.get(op::kGetEqual, 0, le32(88)), 0);
    EXPECT_EQ(h.record(), patient(88, "PEER"));
    ASSERT_EQ(h.insert(patient(77, "NEW")), 0);
    EXPECT_EQ(peer.status("5 key=0 kv=#77 len=1010"), 0);
}

ZWBTR_ON_BOTH_BACKENDS(TwoWorkstations);

} // namespace
} // namespace zwbtr::testing
