// The patient search on real files: the entries, the prefix walk, the four
// orders with the practice filter, walks stopped by input, the dialog's
// flows and the namesake chooser.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "help_context.h"
#include "language_code.h"
#include "namesake_chooser.h"
#include "packed_date.h"
#include "patient_files_fixture.h"
#include "patient_list_entry.h"
#include "patient_search.h"
#include "patient_search_dialog.h"
#include "patient_store.h"
#include "practice_config.h"
#include "preferences.h"
#include "program_state.h"
#include "resource_dialogs.h"
#include "search_fixture.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/list_box.h"
#include "win/profile.h"
#include "win/user.h"
#include "win/window.h"
#include "xrres_ids.h"
#include "shared_gdi.h"
#include "zw/gdi_surface.h"
#include "zw/picture_test.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace patient_files_test {
namespace {

// The English template's caption, by which scripts find the dialog.
constexpr char kSearchCaption[] = "Find a patient";

TEST(PatientListEntryText, FieldsFromTheRecordAndTheExportLine) {
    // The language is taken over from the profile by ReadLanguageCode, so it has to be called
    // after each change. It decides the order of day and month in the entry.
    WriteProfileString("Intl", "sLanguage", "ENU");
    ReadLanguageCode();
    struct Case {
        const char* code;
        std::int32_t number;
        const char* birth;
        const char* social; // 20 bytes, may hold zeros
        const char* entry_code;
        const char* entry_birth;
        const char* entry_number; // 5 bytes
        const char* line;
    } cases[] = {
        {"   123", 123, "12/03/1960", "1 60 03\0\0\0\0\0\0\0\0\0\0\0\0\0", "   123", "03/12/1960",
         "123\0\0", "123;2;MARTIN Paul;03/12/1960;1 60 03;123;\r\n"},
        {"45    ", 99999, nullptr, "AB\tCD               ", "    45", "          ", "99999",
         "45;2;MARTIN Paul;;AB CD;99999;\r\n"},
    };
    // The first case has a full set of fields with short values, the second the limits: no birth
    // date, a number that takes all five bytes, a tab in the social security number and a code
    // aligned to the left. The entry aligns the code to the right in six places; the export line
    // drops the blanks again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        PatientRecord r = patient(c.number, "  MARTIN", "Paul  ", c.code);
        r.practice = 2;
        std::memcpy(r.patient.title, "Mr ", 3);
        // Date 0 means no birth date: ten blanks in the entry and an empty field in the export
        // line. ParseDate reads the day first, so "12/03/1960" is 12 March and appears as
        // "03/12/1960" in English.
        r.birth_date = c.birth ? ParseDate(c.birth) : 0;
        // Copied by length, since the field holds zero bytes that a string copy would stop at.
        std::memcpy(r.social_security, c.social, 20);
        const PatientListEntry e = PatientListEntryOf(r);
        EXPECT_EQ(std::string(e.code, 6), c.entry_code);
        EXPECT_EQ(e.practice, '2');
        EXPECT_EQ(std::string(e.title, 3), "Mr ");
        EXPECT_EQ(std::string(e.name, 20), "MARTIN              ");
        EXPECT_EQ(std::string(e.first_name, 20), "Paul                ");
        EXPECT_EQ(std::string(e.birth_date, 10), c.entry_birth);
        // Compared over exactly five bytes: a short number is filled up with zeros, while 99999
        // leaves no room for one.
        EXPECT_EQ(std::string(e.number, 5), std::string(c.entry_number, 5));
        EXPECT_EQ(e.zero, 0);
        EXPECT_EQ(ExportLine(e), c.line);
        char out[128];
        // The returned length does not count the terminating zero.
        EXPECT_EQ(FormatExportLine(&e, out), static_cast<int>(std::strlen(c.line)));
        EXPECT_STREQ(out, c.line);
    }
    WriteProfileString("Intl", "sLanguage", "FRA");
    ReadLanguageCode();
    PatientRecord r = patient(1, "A", "b", "1");
    // The same date as in the first case above, now under French: the day stays in front.
    r.birth_date = ParseDate("12/03/1960");
    EXPECT_EQ(std::string(PatientListEntryOf(r).birth_date, 10), "12/03/1960") << "day first";
}

TEST_F(PatientSearch, WalkStartsAtTheLongestPrefixThatMatches) {
    make_patient_file({person(1, "DUPONT", "Jean", "1"), person(2, "DURAND", "Anne", "2")});
    // The name is shortened from its end until something matches. No name begins with "DUPX", but
    // "DUP" finds DUPONT; DURAND shares only "DU" and is not reached.
    set_name("DUPX", "");
    EXPECT_EQ(search(), 1);
    EXPECT_EQ(current_number(), 1) << "DUP is the longest prefix; only DUPONT begins with it";
    EXPECT_EQ(list_count(IDC_SEARCH_LIST), 0) << "one patient is not listed";
}

// Runs names and first names through the search against the ten sample patients and checks how
// many are found and who is current afterwards.
TEST_F(PatientSearch, NamesFirstNamesAndBlanksSelectTheirPatients) {
    make_sample_file();
    struct Case {
        const char* name;
        const char* first;
        int count;
    } cases[] = {{"MARTIN", "", 5},  {"MARTINX", "", 5}, {"MARTIN", "p", 3}, {"MARTIN", "PI", 1},
                 {"QUINN", "", 0},   {"   ", "", 10},   {"E", "", 2},       {"Z", "", 0}};
    // "MARTIN" also finds MARTINEZ, which makes five, and "MARTINX" falls back to the same five.
    // First names ignore case: "p" finds Paul, paul and Pierre. "E" finds EMERY and EMMA but not
    // the name that begins with an accented E.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.first);
        // A patient who differs from the stored number 7 in name, so that the record read back can
        // be told by its number while the search is free to change it in between.
        CurrentPatient = person(7, "BEFORE", "", "7");
        set_name(c.name, c.first);
        EXPECT_EQ(search(), c.count);
        // With several patients found the search chooses none and leaves the choice to the list;
        // with exactly one, that patient becomes current, as checked after the loop.
        if (c.count > 1) {
            EXPECT_EQ(current_number(), 7) << "the patient current before is read back";
            EXPECT_EQ(list_count(IDC_SEARCH_FOUND), c.count);
        }
    }
    set_name("MARTIN", "PI");
    search();
    EXPECT_EQ(current_number(), 4) << "MARTIN Pierre";
}

TEST_F(PatientSearch, FourOrdersPracticeFilterAndEqualEntriesKeepTheirOrder) {
    make_sample_file();
    set_name("", "");
    CurrentPatient.patient.name[0] = ' ';
    ASSERT_EQ(search(), 10);
    // In name order "Paul" of code 2 and "paul" of code 7 count as equal and keep the order in
    // which they were found. In practice order code 5 (Jacques) comes after 4 (Pierre) and code 9
    // last, unlike the name order, so the patients of one practice are not sorted as in the first
    // case.
    struct Case {
        int order;
        int practice;
        std::vector<std::string> codes;
        const char* count;
    } cases[] = {
        {kOrderByName, 0, {"8", "1", "9", "10", "3", "5", "2", "7", "4", "6"}, "(10 / 10)"},
        {kOrderByCode, 0, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "(10 / 10)"},
        {kOrderBySocialSecurity, 0, {"8", "9", "1", "10", "3", "2", "7", "5", "4", "6"}, "(10 / 10)"},
        {kOrderByPractice, 0, {"8", "1", "10", "3", "2", "4", "5", "7", "6", "9"}, "(10 / 10)"},
        {kOrderByName, 2, {"9", "7", "6"}, "(3 / 10)"},
    };
    // Each pass sorts from the complete result of the one search, so a practice filter does not
    // shorten what later passes see. The count shows the visible entries and then all that were
    // found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order * 10 + c.practice);
        EXPECT_EQ(SortPatientList(dialog_, c.order, c.practice), int(c.codes.size()));
        EXPECT_EQ(visible_codes(), c.codes);
        EXPECT_EQ(item_text(IDC_SEARCH_COUNT), c.count);
    }
}

// A Windows process has at most 65,536 movable global handles, so one such handle for each entry
// would run out before 70,000. This is why entries are made with NewEntryBlock and read with
// EntryOfItem.
TEST_F(PatientSearch, ListsHoldMoreEntriesThanAProcessHasGlobalHandles) {
    HWND from = GetDlgItem(dialog_, IDC_SEARCH_FOUND);
    HWND to = GetDlgItem(dialog_, IDC_SEARCH_LIST);
    PatientListEntry entry = PatientListEntryOf(person(1, "A", "B", "1"));
    constexpr int kEntries = 70000;
    for (int i = 0; i < kEntries; ++i) {
        // code[5] is the last place of the code, which is aligned to the right. The digits repeat
        // from 0 to 9, giving 7000 entries of each, so a sorted list has to begin with '0' and end
        // with '9'.
        entry.code[5] = static_cast<char>('0' + i % 10);
        ASSERT_GE(SendMessage(from, LB_ADDSTRING, 0, static_cast<LPARAM>(NewEntryBlock(entry))), 0)
            << i;
    }
    // Starts as true so that the sort has to clear it; a function that never touched it would fail
    // the check.
    bool interrupted = true;
    EXPECT_EQ(SortEntriesInto(from, to, kOrderByCode, 0, &interrupted), kEntries);
    EXPECT_FALSE(interrupted);
    EXPECT_EQ(EntryOfItem(to, 0).code[5], '0');
    EXPECT_EQ(EntryOfItem(to, kEntries - 1).code[5], '9');
}

TEST_F(PatientSearch, OrderButtonsAndPracticeComboSortTheExpandedList) {
    make_sample_file();
    // The preference is read when the dialog opens, so the dialog has to be closed before it is
    // changed.
    close_dialog();
    Prefs.search_field = 1; // code order, focus on the code
    open_dialog();
    EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_SEARCH_BY_CODE), BST_CHECKED);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, IDC_SEARCH_CODE));
    // The order buttons stay disabled until a search with several results expands the list.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_SEARCH_BY_NAME))) << "compact";
    set_item(IDC_SEARCH_NAME, "MARTIN");
    ok();
    EXPECT_EQ(visible_codes(), (std::vector<std::string>{"2", "4", "5", "6", "7"}));
    SendDlgItemMessage(dialog_, IDC_SEARCH_BY_NAME, BM_CLICK, 0, 0);
    EXPECT_EQ(visible_codes(), (std::vector<std::string>{"5", "2", "7", "4", "6"}));
    HWND combo = GetDlgItem(dialog_, IDC_SEARCH_PRACTICE);
    SendMessage(combo, CB_SETCURSEL, 2, 0); // "2"
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification that makes the dialog sort again is
    // sent by hand.
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(IDC_SEARCH_PRACTICE, CBN_SELCHANGE),
                static_cast<LPARAM>(combo.value));
    EXPECT_EQ(visible_codes(), (std::vector<std::string>{"7", "6"}));
    // Two of the five found patients belong to practice 2.
    EXPECT_EQ(item_text(IDC_SEARCH_COUNT), "(2 / 5)");
}

TEST_F(PatientSearch, InputStopsTheWalkAndTheSort) {
    make_sample_file();
    set_name(" ", "");
    ASSERT_EQ(search(), 10);
    // The key is already waiting when the sort starts, so it stops before the first entry. The
    // dots in the count tell the user that both numbers are incomplete.
    zw::test::queue_key_press('A');
    EXPECT_EQ(SortPatientList(dialog_, kOrderByName, 0), 0);
    EXPECT_EQ(item_text(IDC_SEARCH_COUNT), "(0.../ 10...)");
    EXPECT_TRUE(LastWalkInterrupted());

    // The click is aimed at the middle of the dialog, so it counts as input for its own window.
    const RECT r = window_rect();
    zw::test::queue_click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    set_name("MARTIN", "");
    EXPECT_EQ(search(), 0) << "the click came before the first record";
    EXPECT_TRUE(LastWalkInterrupted());
}

TEST_F(PatientSearch, CodeFoundInEitherAlignmentEndsTheDialog) {
    make_sample_file();
    close_dialog();
    // "1" must not be taken for the beginning of "10", and blanks on either side must not matter,
    // whichever way the stored code is aligned.
    for (const char* code : {"1", "10", "  10 "}) {
        SCOPED_TRACE(code);
        // Without this the patient found in the pass before could pass for a new result.
        ClearCurrentPatient();
        zw::test::answer_dialog(kSearchCaption, IDOK, {{IDC_SEARCH_CODE, code}});
        EXPECT_EQ(OpenPatientSearch(HWND()), 1);
        EXPECT_EQ(std::string(TrimmedBlanks(std::string_view(CurrentPatient.code, 6))),
                  std::string(TrimmedBlanks(code)));
    }
}

TEST_F(PatientSearch, NothingFoundShowsStringSixAndKeepsTheDialog) {
    make_sample_file();
    for (int item : {IDC_SEARCH_CODE, IDC_SEARCH_NAME}) {
        SCOPED_TRACE(item);
        // Each pass starts with a fresh dialog and no recorded boxes, so the single box counted
        // below belongs to this search.
        reopen();
        zw::ui::clear();
        zw::test::answer_message_box(IDOK);
        set_item(item, item == IDC_SEARCH_CODE ? "777" : "QUINN");
        ok();
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "No patient found.");
        EXPECT_TRUE(IsWindowVisible(dialog_));
        // The focus returns to the field that was searched, ready for a correction.
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, item));
    }
}

// Code, other and the pair of name and first name are three ways to search, and typing in one
// empties the others. Name and first name belong together, so a first name stays when the name is
// typed. Typing a first name alone does not empty the other field.
TEST_F(PatientSearch, FieldsEmptyEachOther) {
    struct Case {
        std::vector<int> filled; // with "X", in this order
        int typed;               // then "Y" here
        std::vector<int> emptied;
        std::vector<int> kept;
    } cases[] = {
        {{IDC_SEARCH_OTHER, IDC_SEARCH_FIRST_NAME}, IDC_SEARCH_NAME, {IDC_SEARCH_OTHER}, {IDC_SEARCH_FIRST_NAME}},
        {{IDC_SEARCH_CODE, IDC_SEARCH_FIRST_NAME}, IDC_SEARCH_NAME, {IDC_SEARCH_CODE}, {IDC_SEARCH_FIRST_NAME}},
        {{IDC_SEARCH_NAME, IDC_SEARCH_FIRST_NAME}, IDC_SEARCH_CODE, {IDC_SEARCH_NAME, IDC_SEARCH_FIRST_NAME}, {}},
        {{IDC_SEARCH_OTHER}, IDC_SEARCH_CODE, {IDC_SEARCH_OTHER}, {}},
        {{IDC_SEARCH_NAME, IDC_SEARCH_FIRST_NAME}, IDC_SEARCH_OTHER, {IDC_SEARCH_NAME, IDC_SEARCH_FIRST_NAME}, {}},
        {{IDC_SEARCH_CODE}, IDC_SEARCH_OTHER, {IDC_SEARCH_CODE}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        for (int id : c.filled) set_item(id, "X");
        // Checks that filling the fields did not already empty one of them; otherwise the test
        // could not tell what the typing did.
        for (int id : c.filled) ASSERT_EQ(item_text(id), "X") << id;
        set_item(c.typed, "Y");
        EXPECT_EQ(item_text(c.typed), "Y");
        for (int id : c.emptied) EXPECT_EQ(item_text(id), "") << id;
        for (int id : c.kept) EXPECT_EQ(item_text(id), "X") << id;
        // Clears the typed field so that its text does not carry over into the next case.
        set_item(c.typed, "");
    }
    set_item(IDC_SEARCH_CODE, "X");
    set_item(IDC_SEARCH_NAME, "");
    EXPECT_EQ(item_text(IDC_SEARCH_CODE), "X") << "an emptied field empties nothing";
}

TEST_F(PatientSearch, SeveralFoundExpandTheListAndSelectTheFirst) {
    make_sample_file();
    const RECT compact = window_rect();
    set_item(IDC_SEARCH_NAME, "MARTIN");
    ok();
    HWND list = GetDlgItem(dialog_, IDC_SEARCH_LIST);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(list_count(IDC_SEARCH_LIST), 5);
    // The first entry in name order is code 5, MARTIN Jacques; the fields above the list show its
    // values and its record becomes current.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(item_text(IDC_SEARCH_NAME), "MARTIN");
    EXPECT_EQ(item_text(IDC_SEARCH_FIRST_NAME), "Jacques");
    EXPECT_EQ(item_text(IDC_SEARCH_CODE), "5");
    EXPECT_EQ(current_number(), 5) << "the selection is current";
    RECT list_rect, client;
    GetWindowRect(list, &list_rect);
    GetClientRect(dialog_, &client);
    // Turns the rectangle from screen to client coordinates, taken as its two corner points, so
    // that it can be compared with the client area.
    MapWindowPoints(HWND(), dialog_, reinterpret_cast<POINT*>(&list_rect), 2);
    // The expanded dialog ends 4 pixels below the list, a margin that the sizing test expects to
    // stay.
    EXPECT_EQ(client.bottom, list_rect.bottom + 4);
    EXPECT_GT(window_rect().bottom - window_rect().top, compact.bottom - compact.top);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, IDC_SEARCH_PRINT)));
    EXPECT_TRUE(GetWindowLong(dialog_, GWL_STYLE) & WS_MAXIMIZEBOX);

    // Typed characters select the next name with that initial, wrapping.
    SendMessage(list, LB_SETCURSEL, 0, 0);
    SetFocus(list);
    set_name(" ", "");
    search();
    // The walk with the keys starts from the first entry, code 8.
    SendMessage(list, LB_SETCURSEL, 0, 0);
    std::vector<std::string> picked;
    // In name order the codes are 8 1 9 10 3 5 2 7 4 6. Each "e" goes on from the selection: first
    // to 1, then past 9, whose initial has an accent, to 10, then round the end back to 1. "m"
    // then finds 5, the first MARTIN after 10.
    for (const char* ch : {"e", "e", "e", "e", "m"}) {
        zw::test::type_text(ch);
        picked.push_back(visible_codes()[SendMessage(list, LB_GETCURSEL, 0, 0)]);
    }
    EXPECT_EQ(picked, (std::vector<std::string>{"1", "10", "1", "10", "5"}));

    // Cancel with the focus in the list empties it and keeps the dialog.
    SetFocus(list);
    SendMessage(dialog_, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(list_count(IDC_SEARCH_LIST), 0);
    EXPECT_EQ(list_count(IDC_SEARCH_FOUND), 0);
    EXPECT_EQ(item_text(IDC_SEARCH_COUNT), "");
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, IDC_SEARCH_NAME));
    EXPECT_TRUE(IsWindowVisible(dialog_));
}

TEST_F(PatientSearch, OnlyTheExpandedDialogSizesAndOnlyVertically) {
    make_sample_file();
    // Reads the rectangle anew on each call, since the corner moves with every drag, and takes
    // hold 2 pixels inside it so that the press falls on the frame.
    auto drag_corner = [&](int dx, int dy) {
        const RECT r = window_rect();
        zw::test::drag(r.right - 2, r.bottom - 2, r.right - 2 + dx, r.bottom - 2 + dy, 4);
        return window_rect();
    };
    const RECT compact = window_rect();
    // Both directions are pulled each time, so that one drag shows what may change and what may
    // not.
    RECT after = drag_corner(40, 60);
    EXPECT_EQ(after.right - after.left, compact.right - compact.left);
    EXPECT_EQ(after.bottom - after.top, compact.bottom - compact.top) << "compact: fixed";

    set_item(IDC_SEARCH_NAME, "MARTIN");
    ok();
    const RECT expanded = window_rect();
    after = drag_corner(40, 60);
    // The width ignores the 40 pixels, while the height takes up all 60.
    EXPECT_EQ(after.right - after.left, expanded.right - expanded.left);
    EXPECT_EQ(after.bottom - after.top, expanded.bottom - expanded.top + 60);
    RECT list, client;
    GetWindowRect(GetDlgItem(dialog_, IDC_SEARCH_LIST), &list);
    MapWindowPoints(HWND(), dialog_, reinterpret_cast<POINT*>(&list), 2);
    GetClientRect(dialog_, &client);
    EXPECT_EQ(list.bottom, client.bottom - 4) << "the list follows";
    // Far more than the dialog's height, so that only the lower limit can stop it.
    after = drag_corner(0, -2000);
    EXPECT_EQ(after.bottom - after.top, window_height_for_client(list.top))
        << "no higher than the list's top";
}

TEST_F(PatientSearch, ListDrawsColumnsWithDottedFramesAndTheSelection) {
    make_sample_file();
    close_dialog();
    // Screen size, colour depth and font are fixed because the list is compared with a stored
    // picture. They have to be in place before the dialog opens, as do the shared drawing objects.
    zw::test::set_screen(800, 600, 32);
    zw::gdi::use_test_font(true);
    HWND host = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    CreateSharedGdiObjects(host);
    open_dialog();
    set_item(IDC_SEARCH_NAME, "MARTIN");
    ok();
    // Pending painting has to be carried out first, or the picture would show the list before its
    // rows are drawn.
    zw::test::paint_all();
    EXPECT_TRUE(zw::test::window_matches(GetDlgItem(dialog_, IDC_SEARCH_LIST),
                                         std::filesystem::path(ZW_SHELL_TEST_DIR) / "expected" /
                                             "search_list.png"));
    close_dialog();
    // The drawing objects go after the dialog that uses them is closed.
    DeleteSharedGdiObjects();
    DestroyWindow(host);
    zw::gdi::use_test_font(false);
}

TEST_F(PatientSearch, SideWindowsWaitWhileTheDialogIsUp) {
    close_dialog();
    HWND side[2];
    for (HWND& w : side)
        w = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    MainWindows.mouth = side[0];
    MainWindows.notes = side[1];
    // The dialog has to remember which windows it disabled itself; enabling both on closing would
    // wake up a window that was off before.
    EnableWindow(side[1], FALSE); // disabled before: stays so
    open_dialog();
    EXPECT_FALSE(IsWindowEnabled(side[0]));
    // The help context is checked after the dialog is told that it has become active.
    SendMessage(dialog_, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(std::int32_t{HelpContext.data}, 112);
    EXPECT_FALSE(GetWindowLong(dialog_, GWL_STYLE) & WS_MAXIMIZEBOX) << "compact";
    close_dialog();
    EXPECT_TRUE(IsWindowEnabled(side[0]));
    EXPECT_FALSE(IsWindowEnabled(side[1]));
    // The handles are taken out of the shared structure before the windows are destroyed, so that
    // later tests do not find dead windows there.
    MainWindows.mouth = MainWindows.notes = HWND();
    for (HWND w : side) DestroyWindow(w);
}

TEST_F(PatientSearch, OpenPatientSearchAsTheUserAnswersIt) {
    make_patient_file({person(1, "DUPONT", "Jean", "1"), person(2, "DURAND", "Anne", "2")});
    close_dialog();
    CurrentPatient = person(2, "DURAND", "Anne", "2");
    // "DUPX" leaves one patient, DUPONT, so OK closes the dialog without a list and returns 1.
    zw::test::answer_dialog(kSearchCaption, IDOK, {{IDC_SEARCH_NAME, "DUPX"}});
    EXPECT_EQ(OpenPatientSearch(HWND()), 1);
    EXPECT_EQ(current_number(), 1);
    zw::test::answer_dialog(kSearchCaption, IDCANCEL);
    EXPECT_EQ(OpenPatientSearch(HWND()), 0);
    EXPECT_EQ(current_number(), 1) << "the patient current before is read back";
    // With no patient before the search there is none to read back after Cancel, so the number
    // stays 0.
    ClearCurrentPatient();
    zw::test::answer_dialog(kSearchCaption, IDCANCEL);
    OpenPatientSearch(HWND());
    EXPECT_EQ(current_number(), 0);
}

TEST_F(PatientSearch, NamesakeChooserAnswersAndKeepsTheCardsRecord) {
    make_sample_file();
    close_dialog();
    struct Case {
        int button;
        int result;
        std::int32_t number;
    } cases[] = {{IDOK, 1, 2}, {IDCANCEL, 0, 0}, {IDC_NAMESAKE_CREATE, 2, 0}};
    // Each button has its own result: OK takes the selected namesake, Cancel gives 0 and Create
    // gives 2. The last two have to leave the record typed on the card as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Number 0 marks a card that is not stored yet. The capitals in "PAUL" check that case is
        // ignored: codes 2 and 7, Paul and paul, are both namesakes.
        PatientRecord card = person(0, "MARTIN", "PAUL", "");
        CurrentPatient = card;
        std::string count;
        int listed = -1;
        // Runs once the chooser is on the screen. It notes what is shown and then posts the
        // button, so the command is handled after this function has returned.
        zw::test::on_dialog_shown([&](HWND d) {
            char text[32] = "";
            GetDlgItemText(d, IDC_NAMESAKE_COUNT, text, sizeof text);
            count = text;
            listed = static_cast<int>(SendDlgItemMessage(d, IDC_NAMESAKE_LIST, LB_GETCOUNT, 0, 0));
            PostMessage(d, WM_COMMAND, c.button, 0);
            return true;
        });
        // The chooser reads from the patient file, which the test opens before and closes after
        // it.
        ASSERT_TRUE(OuvreClients());
        EXPECT_EQ(ChooseNamesake(HWND()), c.result);
        FermeClients();
        // The function refers to variables of this pass, so it must be taken away before they go
        // out of scope.
        zw::test::on_dialog_shown({});
        EXPECT_EQ(count, "(2)");
        EXPECT_EQ(listed, 2);
        if (c.number)
            EXPECT_EQ(current_number(), c.number) << "the first namesake";
        else
            EXPECT_EQ(std::memcmp(&CurrentPatient, &card, sizeof card), 0) << "the card's record";
    }
}

} // namespace
} // namespace patient_files_test
