// The search dialog made from the English library's template over a test
// data folder, with a sample patient file of ten patients in two
// practices, and the small means the search tests share.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "patient_files_fixture.h"
#include "patient_list_entry.h"
#include "patient_search.h"
#include "patient_search_dialog.h"
#include "patient_store.h"
#include "practice_config.h"
#include "preferences.h"
#include "program_state.h"
#include "record_file_access.h"
#include "resource_dialogs.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/window.h"
#include "xrres_ids.h"
#include "zw/test_input.h"

namespace patient_files_test {

// Extends patient() with a practice and a social security number. The number is copied over a
// field of blanks without an end mark, so it must not be longer than the field.
inline PatientRecord person(std::int32_t number, const char* name, const char* first,
                            const char* code, int practice = 1, const char* social = "") {
    PatientRecord r = patient(number, name, first, code);
    r.practice = static_cast<std::uint16_t>(practice);
    std::memset(r.social_security, ' ', sizeof r.social_security);
    std::memcpy(r.social_security, social, std::strlen(social));
    return r;
}

// Opens the dialog for each test once the base fixture, the preferences and the practices are
// ready. The sample file is not made here; a test that needs it calls make_sample_file itself.
class PatientSearch : public PatientFiles {
  protected:
    void SetUp() override {
        PatientFiles::SetUp();
        zw::test::use_test_clock();
        Prefs = Preferences{};
        CurrentPractice.count = 2;
        CurrentPractice.number = 1;
        // Comes last, so the dialog is created with two practices and default preferences already
        // in place.
        open_dialog();
    }
    void TearDown() override {
        // The dialog is destroyed before the base fixture takes down what lies beneath it.
        close_dialog();
        PatientFiles::TearDown();
    }

    // Ten patients: their name order is 8 1 9 10 3 5 2 7 4 6; 2 and 7 are
    // equal in name and social security order; 6, 7 and 9 are of practice 2.
    void make_sample_file() {
        // The names test the ordering: "Paul" and "paul" differ in case alone, \xC9 is an accented
        // E in the Windows code page and sorts between EMERY and EMMA, and "A00" has a letter
        // where the others have digits. The code of patient 10 is already padded to six
        // characters.
        make_patient_file({person(1, "EMERY", "Zoe", "1", 1, "300"),
                           person(2, "MARTIN", "Paul", "2", 1, "700"),
                           person(3, "LEROY", "Luc", "3", 1, "600"),
                           person(4, "MARTIN", "Pierre", "4", 1, "900"),
                           person(5, "MARTIN", "Jacques", "5", 1, "800"),
                           person(6, "MARTINEZ", "Ana", "6", 2, "A00"),
                           person(7, "MARTIN", "paul", "7", 2, "700"),
                           person(8, "DUPONT", "Jean", "8", 1, "100"),
                           person(9, "\xC9MILE", "Eve", "9", 2, "200"),
                           person(10, "EMMA", "Lou", "    10", 1, "400")});
    }

    void open_dialog() {
        dialog_ = ResCreateDialogParam(Modules.program, MAKEINTRESOURCE(IDD_PATIENT_SEARCH), HWND(),
                                       PatientSearchProc, 0);
        ASSERT_TRUE(dialog_);
        SendDlgItemMessage(dialog_, IDC_SEARCH_PRACTICE, CB_SETCURSEL, 0, 0); // "0": all
        ShowWindow(dialog_, SW_SHOW);
        // Lets the messages caused by creating and showing the dialog run before a test looks at
        // it.
        zw::test::pump();
    }
    void close_dialog() {
        // A test may already have closed the dialog, so the handle is checked first. Clearing it
        // below makes a second call harmless.
        if (dialog_ && IsWindow(dialog_)) DestroyWindow(dialog_);
        dialog_ = HWND();
        zw::test::pump();
    }
    // Leaves Prefs and CurrentPractice alone, so a test can change them and see how a newly made
    // dialog takes them up.
    void reopen() {
        close_dialog();
        open_dialog();
    }

    // Fills the names in CurrentPatient that a search by name starts from. Each field gets its
    // full 20 bytes and no end mark, and the temporary text lasts until its memcpy is done.
    void set_name(const char* name, const char* first) {
        std::memcpy(CurrentPatient.patient.name, AlignedText(name, 20).data(), 20);
        std::memcpy(CurrentPatient.patient.first_name, AlignedText(first, 20).data(), 20);
    }
    // Opens and closes the patient files around each search. A result of -1 means they couldn't be
    // opened, which sets it apart from 0 for nothing found.
    int search(int order = kOrderByName) {
        if (!OuvreClients()) return -1;
        const int count = SearchPatientsByName(dialog_, order, 0);
        FermeClients();
        return count;
    }

    int list_count(int id) {
        return static_cast<int>(SendDlgItemMessage(dialog_, id, LB_GETCOUNT, 0, 0));
    }
    // Reads the codes in the order of the list's items, so comparing the result checks the sorting
    // as well as the contents. Each code comes from the entry behind the item and not from its
    // displayed text.
    std::vector<std::string> codes_of(HWND list) {
        std::vector<std::string> codes;
        const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) codes.push_back(EntryField(EntryOfItem(list, i).code, 6));
        return codes;
    }
    std::vector<std::string> visible_codes() { return codes_of(GetDlgItem(dialog_, IDC_SEARCH_LIST)); }
    std::string item_text(int id) {
        char text[256] = "";
        GetDlgItemText(dialog_, id, text, sizeof text);
        return text;
    }
    void set_item(int id, const char* text) { SetDlgItemText(dialog_, id, text); }
    // The command is handled before SendMessage returns; pumping then lets through the messages it
    // posted.
    void ok() {
        SendMessage(dialog_, WM_COMMAND, IDOK, 0);
        zw::test::pump();
    }
    RECT window_rect() {
        RECT r;
        GetWindowRect(dialog_, &r);
        return r;
    }
    // Adds the height of the frame and caption to the wanted client height. A client area starts
    // at 0, so its bottom is its height: a window 330 high with a client area of 300 gives 430 for
    // a wanted 400.
    int window_height_for_client(int client_height) {
        RECT w = window_rect(), c;
        GetClientRect(dialog_, &c);
        return (w.bottom - w.top) - c.bottom + client_height;
    }

    // Null while no dialog is open.
    HWND dialog_ = HWND();
};

} // namespace patient_files_test
