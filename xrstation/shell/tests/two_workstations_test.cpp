// Locks between workstations: the other workstation is another process
// (btrtool's shell), or a phantom one of the record manager's test hooks.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "patient_files_fixture.h"
#include "patient_store.h"
#include "win/message_box.h"
#include "win/time.h"
#include "zw/test_input.h"

namespace patient_files_test {
namespace {

// Checks what the patient-file functions answer when a record, or the whole file, is held by
// somebody else. The holder is either a Peer process that is sent record manager commands, or a
// line in the hooks file named by ZWBTRDLL_HOOKS. A test first sets up the holder, then scripts
// the answer to the message box, then calls the function and compares its result with the boxes
// shown. Whatever must change while a box is up is done in the on_dialog_shown callback.
class TwoWorkstations : public PatientFiles {
  protected:
    void SetUp() override {
        PatientFiles::SetUp();
        hooks_ = linux_file("hooks.txt");
        setenv("ZWBTRDLL_HOOKS", hooks_.c_str(), 1);
        make_patient_file({patient(41, "A", "", "41"), patient(42, "B", "", "42")});
    }
    void TearDown() override {
        // The callbacks capture locals of the test by reference, so the callback is dropped before
        // anything else is taken down.
        zw::test::on_dialog_shown(nullptr);
        unsetenv("ZWBTRDLL_HOOKS");
        PatientFiles::TearDown();
    }
    // The stream is a temporary: it replaces the old text and is closed at the end of the
    // statement, so the next call finds the new hooks on disk.
    void set_hooks(const std::string& text) { std::ofstream(hooks_) << text; }
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    void peer_locks_42(Peer& peer) {
        ASSERT_EQ(peer.status("open " + linux_file("CLIENTS.DAT").string()), 0);
        ASSERT_EQ(peer.status("205 key=0 kv=#42 len=1010"), 0);
    }
    // BloqueFiche on patient 42, the file open.
    int lock_42() {
        EXPECT_EQ(OuvreClients(), 1);
        CurrentPatient.patient.number = 42;
        int locked = BloqueFiche();
        // The file is closed whatever the answer, so the callers check the boxes with no file
        // open.
        FermeClients();
        return locked;
    }
    std::filesystem::path hooks_;
};

const char kLockedText[] =
    "This patient's record is being changed on another workstation. Try again?";

TEST_F(TwoWorkstations, ALockHeldElsewhereIsOfferedAgainOnYes) {
    struct Case {
        const char* what;
        const char* release; // the peer's line when the box shows; null: the answer is No
    } cases[] = {{"the peer unlocks", "27"}, {"the peer updates", "3 key=0"}, {"No", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zw::ui::clear();
        Peer peer;
        peer_locks_42(peer);
        // Runs between the refused attempt and the retry, the one moment at which the peer's
        // release can make Yes succeed.
        zw::test::on_dialog_shown([&](HWND) {
            if (c.release) EXPECT_EQ(peer.status(c.release), 0);
            return false;
        });
        zw::test::answer_message_box(c.release ? IDYES : IDNO);
        EXPECT_EQ(lock_42(), c.release ? 1 : 0);
        auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, kLockedText);
        // The mask compares these two flags alone. MB_DEFBUTTON2 makes No the button that Enter
        // presses.
        EXPECT_EQ(shown[0].flags & (MB_YESNO | MB_DEFBUTTON2), UINT(MB_YESNO | MB_DEFBUTTON2));
        if (c.release) EXPECT_EQ(current_number(), 42);
        ResetPatientFileAccess();
    }
}

TEST_F(TwoWorkstations, APhantomLockAnswersTheSameWay) {
    set_hooks("record-locked CLIENTS.DAT 0 #42\n");
    zw::test::answer_message_box(IDNO);
    EXPECT_EQ(lock_42(), 0);
    ASSERT_EQ(boxes().size(), 1u);

    zw::ui::clear();
    zw::test::on_dialog_shown([&](HWND) {
        // The retry succeeds only if the hooks are read again after the box was answered.
        set_hooks("# the phantom let go\n");
        return false;
    });
    zw::test::answer_message_box(IDYES);
    EXPECT_EQ(lock_42(), 1);
    // The earlier box was cleared, so this one belongs to the second call: its retry asked nothing
    // more.
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(TwoWorkstations, AFailedUpdateReleasesItsLock) {
    ASSERT_EQ(OuvreClients(), 1);
    CurrentPatient.patient.number = 41;
    ASSERT_EQ(BloqueFiche(), 1);
    std::memcpy(CurrentPatient.code, "42    ", 6); // patient 42's code
    EXPECT_EQ(_updateClient(), zwbtrdll::status::kDuplicateKey);
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Record manager error 5.\r\n\r\nA record with that key value already "
                             "exists.");
    Peer peer;
    ASSERT_EQ(peer.status("open " + linux_file("CLIENTS.DAT").string()), 0);
    // The file is still open here, so the peer can get record 41 only if the failed update itself
    // gave up the lock.
    EXPECT_EQ(peer.status("205 key=0 kv=#41 len=1010"), 0) << "the lock was let go";
    FermeClients();
}

TEST_F(TwoWorkstations, AFileHeldElsewhereIsOpenedAgainEveryTwoSeconds) {
    zw::test::use_test_clock();
    struct Case {
        int busy_opens;
        int opened;
        // With 4 busy opens, each failure is followed by a 2000 ms wait and the fifth open
        // succeeds. With 5, the fifth open fails too and brings the box at once, so both cases
        // take 8000 ms.
        std::size_t boxes;
    } cases[] = {{4, 1, 0}, {5, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busy_opens);
        zw::ui::clear();
        set_hooks("open-busy CLIENTS.DAT " + std::to_string(c.busy_opens) + "\n");
        DWORD start = GetTickCount();
        EXPECT_EQ(OuvreClients(), c.opened);
        EXPECT_EQ(GetTickCount() - start, 8000u) << "four waits of 2000 ms";
        FermeClients();
        auto shown = boxes();
        ASSERT_EQ(shown.size(), c.boxes);
        if (c.boxes)
            EXPECT_EQ(shown[0].text, "Record manager error 85.\r\n\r\nThe file is held by "
                                     "another workstation.");
    }
}

TEST_F(TwoWorkstations, AnUnexpectedStatusIsShownOnceWithItsText) {
    std::ofstream(linux_file("CLIENTS.DAT"), std::ios::trunc) << "not a record manager file";
    EXPECT_EQ(LoadPatient(41), 0);
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Record manager error 2.\r\n\r\nInput/output error: the file is "
                             "damaged or the disk failed.");
    EXPECT_EQ(shown[0].caption, "");
    EXPECT_EQ(shown[0].owner, 0u);
    EXPECT_EQ(shown[0].flags, UINT(MB_OK | MB_ICONERROR | MB_TASKMODAL));
    // The text written above is 25 bytes long, so an unchanged size shows that the failed load
    // added nothing.
    EXPECT_EQ(std::filesystem::file_size(linux_file("CLIENTS.DAT")), 25u) << "nothing written";
}

} // namespace
} // namespace patient_files_test
