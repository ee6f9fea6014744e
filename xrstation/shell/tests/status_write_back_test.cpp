// Leaving radiography mode: the filter choice written back, the queue
// drained, and the Status assignments written into the patient's record as
// the file holds it, another workstation's change kept (btrtool plays it).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "message_boxes.h"
#include "patient_files_fixture.h"
#include "patient_store.h"
#include "program_state.h"
#include "radiography_mode.h"
#include "settings_store.h"
#include "win/modules.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"
#include "zw/test_input.h"

namespace patient_files_test {
namespace {

// Adds a workstation context to the patient files fixture. It starts with every byte 0, so the
// flag for changed assignments is clear until a test calls assign_status().
class LeavingRadiography : public PatientFiles {
  protected:
    void SetUp() override {
        PatientFiles::SetUp();
        context_ = std::make_unique<WorkstationContext>();
        std::memset(context_.get(), 0, sizeof(WorkstationContext));
        Context = context_.get();
    }
    void TearDown() override {
        // The global pointer is cleared first, because the context itself is freed with the
        // fixture.
        Context = nullptr;
        PatientFiles::TearDown();
    }
    // Assignments as the Status window leaves them in the current record.
    static void assign_status() {
        // Each of the 20 places gets its own value, 100 to 119, so a shifted or partly written
        // table does not pass assignments_kept().
        for (int i = 0; i < 20; ++i)
            CurrentPatient.full_mouth[i] = static_cast<std::int16_t>(100 + i);
        // Without this flag EndRadiographyMode leaves the patient file alone, as the test of
        // unchanged assignments shows.
        Context->statusAssignmentsChanged = 1;
    }
    static bool assignments_kept() {
        for (int i = 0; i < 20; ++i)
            if (CurrentPatient.full_mouth[i] != 100 + i) return false;
        return true;
    }
    std::unique_ptr<WorkstationContext> context_;
};

// Two capital digits for each byte, the form in which the script below hands record bytes to
// btrtool.
std::string hex(const void* data, std::size_t size) {
    std::string out;
    char two[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, "%02X", static_cast<const unsigned char*>(data)[i]);
        out += two;
    }
    return out;
}

TEST_F(LeavingRadiography, StatusAssignmentsJoinTheRecordAnotherWorkstationRenamed) {
    make_patient_file({patient(42, "BERNARD", "Paul", "42")});
    ASSERT_EQ(LoadPatient(42), 42);
    assign_status();
    Context->radiographyFilter = 7;

    // Meanwhile another workstation renames the patient.
    PatientRecord renamed = patient(42, "RENAMED", "Paul", "42");
    const std::string file = linux_file("CLIENTS.DAT").string();
    // Operation 5 finds the record by its number and operation 3 rewrites it, so the order
    // matters: the update works on the record just found. Only the first 33 bytes of the renamed
    // record are sent.
    const std::string script = "open " + file +
                               "\n5 key=0 kv=#42 len=1010\n3 key=0 data=x:" + hex(&renamed, 33) +
                               " len=1010\nquit\n";
    // Passing the script through '%s' keeps printf from reading it as a format. Single quotes
    // enclose it for the shell, so it must not contain any.
    const std::string command = "printf '%s' '" + script + "' | '" +
                                (program_folder() / "btrtool").string() + "' shell >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Makes sure the rename is in the file before the mode is left; otherwise a miss further down
    // would say nothing about the write-back.
    ASSERT_NE(btrtool({"op", file, "5", "--key", "0", "--value", "#42"}).find("RENAMED"),
              std::string::npos);

    EXPECT_EQ(EndRadiographyMode(), 0);
    EXPECT_EQ(boxes().size(), 0u);
    EXPECT_EQ(int{Context->statusAssignmentsChanged}, 0);
    char filter[8] = "";
    ReadSettingString("Radios", "Filter", filter, sizeof filter);
    // The filter is stored with two digits, 7 as "07".
    EXPECT_STREQ(filter, "07");

    EXPECT_NE(btrtool({"op", file, "5", "--key", "0", "--value", "#42"}).find("RENAMED"),
              std::string::npos)
        << "the other workstation's name survives";
    // Memory still holds BERNARD and the assignments, so it is emptied and the record loaded
    // again. Writing the whole record from memory would have brought BERNARD back into the file.
    ClearCurrentPatient();
    ASSERT_EQ(LoadPatient(42), 42);
    EXPECT_TRUE(assignments_kept());
    EXPECT_EQ(std::string(CurrentPatient.patient.name, 7), "RENAMED");
}

TEST_F(LeavingRadiography, AFileThatCannotBeOpenedIsToldAndKeepsTheAssignments) {
    CurrentPatient.patient.number = 42;
    assign_status();
    // Answers the first box, the question about creating the file. The second box then tells that
    // the assignments were not saved.
    zw::test::answer_message_box(IDNO); // do not create the missing patient file
    EXPECT_EQ(EndRadiographyMode(), 0);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, LanguageString(IDS_STATUS_NOT_SAVED, 400));
    EXPECT_TRUE(assignments_kept()) << "still in memory for the session";
}

TEST_F(LeavingRadiography, UnchangedAssignmentsLeaveTheFileAlone) {
    CurrentPatient.patient.number = 42;
    // The patient file does not exist here, so any attempt to open it would bring up a box.
    EXPECT_EQ(EndRadiographyMode(), 0);
    EXPECT_TRUE(boxes().empty()) << "the missing file was never opened";
}

LRESULT counting_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // The window's user data holds the address of the test's counter. It must be set before the
    // first such message is dispatched.
    if (m == WM_USER + 1) ++*reinterpret_cast<int*>(GetWindowLongPtr(w, GWLP_USERDATA));
    return DefWindowProc(w, m, wp, lp);
}

TEST_F(LeavingRadiography, DrainingStopsAtAWaitingClickWhichIsDropped) {
    WNDCLASS wc{};
    wc.lpfnWndProc = counting_proc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = "DrainCounter";
    RegisterClass(&wc);
    HWND window = CreateWindow("DrainCounter", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                               wc.hInstance, nullptr);
    int dispatched = 0;
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&dispatched));
    for (UINT pressed : {UINT(WM_LBUTTONDOWN), UINT(WM_KEYDOWN)}) {
        SCOPED_TRACE(pressed);
        dispatched = 0;
        // The press stands between two counted messages. Draining dispatches the first, takes the
        // press out without dispatching it and stops, so the count is 1 and the second message
        // still waits.
        PostMessage(window, WM_USER + 1, 0, 0);
        PostMessage(window, pressed, 0, 0);
        PostMessage(window, WM_USER + 1, 0, 0);
        EndRadiographyMode();
        EXPECT_EQ(dispatched, 1);
        MSG left{};
        // Taking out the message that is left also empties the queue for the next round.
        ASSERT_TRUE(PeekMessage(&left, window, 0, 0, PM_REMOVE));
        EXPECT_EQ(left.message, UINT(WM_USER + 1)) << "the press is gone, what follows waits";
        EXPECT_FALSE(PeekMessage(&left, window, 0, 0, PM_REMOVE));
    }
    // The window goes first, because a class cannot be unregistered while one of its windows
    // exists.
    DestroyWindow(window);
    UnregisterClass("DrainCounter", wc.hInstance);
}

} // namespace
} // namespace patient_files_test
