// The notes window on real files of a test data folder: the note read,
// typed, saved and asked about, the phrase list edited and written back,
// the comment line stored in the patient's record, the placement kept.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "notes_file.h"
#include "notes_window.h"
#include "patient_files_fixture.h"
#include "patient_store.h"
#include "phrase_list.h"
#include "program_state.h"
#include "record_file_access.h"
#include "settings_store.h"
#include "win/combo_box.h"
#include "win/edit.h"
#include "win/files.h"
#include "win/message_box.h"
#include "win/time.h"
#include "win/user.h"
#include "xrres_ids.h"
#include "zw/paths.h"
#include "zw/test_input.h"

namespace patient_files_test {
namespace {

// Works the notes window as a user would, by typed keys, commands and scripted answers, and checks
// what reaches the notes file, the phrase file, the patient's record and the settings.
// ToggleNotesWindow opens and closes it, MainWindows.notes is its handle and is null while it is
// closed, and CurrentPatient decides whose note is read. An answer to a message box has to be
// queued before the call that brings the box up, because that call does not return until the box
// is answered.
class NotesWindow : public PatientFiles {
  protected:
    void SetUp() override {
        PatientFiles::SetUp();
        WorkstationNumber = 2;
        make_patient_file({patient(42, "DUPONT", "JEAN", "42")});
        ASSERT_EQ(CreeObservs((folder_ + "OBSERVS.DAT").c_str()), 1);
        ASSERT_EQ(LoadPatient(42), 42);
    }
    void TearDown() override {
        // Closes a window a test left open before the base class ends its own part.
        ToggleNotesWindow(0);
        zw::test::on_dialog_shown(nullptr);
        PatientFiles::TearDown();
    }

    std::filesystem::path phrase_file() const { return *zw::to_linux_path(PhraseFilePath()); }
    void write_phrases(const std::string& bytes) {
        std::ofstream(phrase_file(), std::ios::binary) << bytes;
    }
    std::string read_file(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void store_note(std::string_view text) {
        ASSERT_EQ(OuvreObservs(), 1);
        ASSERT_EQ(WriteNoteText(text), 0);
        FermeObservs();
    }
    std::string stored_note() {
        std::string text;
        EXPECT_EQ(OuvreObservs(), 1);
        EXPECT_EQ(ReadNoteText(text), 0);
        FermeObservs();
        return text;
    }

    // Pumps the queue so that work posted during opening is done. Returns null when the window did
    // not stay, as after No to creating a missing notes file.
    HWND open() {
        ToggleNotesWindow(1);
        zw::test::pump();
        return MainWindows.notes;
    }
    HWND note() const { return GetDlgItem(MainWindows.notes, IDC_NOTES_TEXT); }
    HWND phrases() const { return GetDlgItem(MainWindows.notes, IDC_NOTES_PHRASES); }
    // Holds 511 characters at most; the test of the longest note therefore compares lengths
    // instead.
    std::string note_text() const {
        char text[512] = "";
        GetWindowText(note(), text, sizeof text);
        return text;
    }
    bool modified() const { return SendMessage(note(), EM_GETMODIFY, 0, 0) != 0; }
    void command(WORD id) { SendMessage(MainWindows.notes, WM_COMMAND, id, 0); }
    // Offsets count a line break as two characters, CR and LF.
    void caret_to(std::size_t at) { SendMessage(note(), EM_SETSEL, at, at); }
    // \"(none)\" keeps an empty selection apart from a phrase.
    std::string selected_phrase() const {
        const LRESULT i = SendMessage(phrases(), CB_GETCURSEL, 0, 0);
        if (i == CB_ERR) return "(none)";
        char text[200] = "";
        SendMessage(phrases(), CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        return text;
    }
    int phrase_count() const { return int(SendMessage(phrases(), CB_GETCOUNT, 0, 0)); }
};

TEST_F(NotesWindow, OpensOnTheNoteTypedTextIsSavedAndTheEditRefusesAnOverlongNote) {
    store_note("hello");
    write_phrases("first\r\nsecond");
    ASSERT_TRUE(open());
    EXPECT_EQ(note_text(), "hello");
    EXPECT_EQ(phrase_count(), 2) << "a last phrase without its line end is read";
    EXPECT_EQ(selected_phrase(), "first");
    EXPECT_FALSE(modified());
    EXPECT_EQ(zw::test::focus(), note());

    // Typed without moving the caret first: the result \"hello world\" requires the window to open
    // with the caret behind the note.
    zw::test::type_text(" world");
    EXPECT_TRUE(modified());
    command(IDC_NOTES_SAVE);
    EXPECT_FALSE(modified());
    EXPECT_EQ(stored_note(), "hello world");
    EXPECT_EQ(IsClientObs(), 1);

    // 6 + the text's length must fit 16 bits: the edit takes no more.
    EXPECT_EQ(SendMessage(note(), EM_GETLIMITTEXT, 0, 0), LRESULT(kMaxNoteText));
    // The limit holds for typing, not for text set by the program, so the edit can be filled to
    // the brim and one more key tried.
    SetWindowText(note(), std::string(kMaxNoteText, 'a').c_str());
    caret_to(kMaxNoteText);
    zw::test::type_text("b");
    EXPECT_EQ(GetWindowTextLength(note()), int(kMaxNoteText));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(NotesWindow, PhrasesDateAndUndoEditTheNoteAndTheChangedListIsWrittenBack) {
    // A lone CR and a lone LF each end a phrase, so this makes three.
    write_phrases("Caries\rDetartrage\nControle annuel");
    ASSERT_TRUE(open());
    SendMessage(phrases(), CB_SETCURSEL, 1, 0);
    command(IDC_NOTES_INSERT_PHRASE);
    EXPECT_EQ(note_text(), "Detartrage");
    EXPECT_TRUE(modified());
    EXPECT_EQ(zw::test::focus(), note()) << "the focus returns to the note";

    SYSTEMTIME now{};
    GetLocalTime(&now);
    char today[16];
    std::snprintf(today, sizeof today, "%02d/%02d/%4d", now.wDay, now.wMonth, now.wYear);
    // Selects \"Deta\". The date must go in behind it, at offset 4, and not replace it; one undo
    // then takes the whole date out.
    SendMessage(note(), EM_SETSEL, 0, 4);
    command(IDC_NOTES_INSERT_DATE);
    EXPECT_EQ(note_text(), std::string("Detartrage").insert(4, today)) << "at the selection's end";
    command(IDC_NOTES_UNDO);
    EXPECT_EQ(note_text(), "Detartrage");

    // A line that begins an existing phrase selects it and adds nothing.
    SetWindowText(note(), "first line\r\ncontrole   \r\nlast");
    // \"first line\" and its line break take 12 characters, so 14 lies in \"controle\". Without
    // its blanks and regardless of case, that begins \"Controle annuel\".
    caret_to(14);
    command(IDC_NOTES_ADD_PHRASE);
    EXPECT_EQ(selected_phrase(), "Controle annuel");
    EXPECT_EQ(phrase_count(), 3);
    ToggleNotesWindow(0);
    // The mixed line ends are still there, which a rewrite would have turned into CR LF.
    EXPECT_EQ(read_file(phrase_file()), "Caries\rDetartrage\nControle annuel")
        << "unchanged, not written";

    ASSERT_TRUE(open());
    SetWindowText(note(), "first line\r\nNew phrase  ");
    // One character into the second line; its two trailing blanks are not taken into the phrase.
    caret_to(13);
    command(IDC_NOTES_ADD_PHRASE);
    EXPECT_EQ(phrase_count(), 4);
    EXPECT_EQ(selected_phrase(), "New phrase");
    SendMessage(phrases(), CB_SETCURSEL, 0, 0);
    command(IDC_NOTES_DELETE_PHRASE);
    EXPECT_EQ(selected_phrase(), "Detartrage") << "the first entry";
    ToggleNotesWindow(0);
    // One phrase added and the first one deleted. The list is written when the window closes, each
    // phrase with CR LF, the last included.
    EXPECT_EQ(read_file(phrase_file()), "Detartrage\r\nControle annuel\r\nNew phrase\r\n");
}

TEST_F(NotesWindow, TheCaretLineBecomesThePatientsComment) {
    ASSERT_TRUE(open());
    // 58 letters and two blanks fill the 60 characters of the comment; the cut leaves the blanks
    // at the end, and they are dropped.
    const std::string long_line = std::string(58, 'c') + "  tail beyond sixty";
    SetWindowText(note(), ("first\r\nShort comment \t \r\n" + long_line).c_str());
    // \"first\" and its line break take 7 characters, so 9 lies in \"Short comment\".
    caret_to(9);
    command(IDC_NOTES_MAKE_COMMENT);
    PositionBlock block{};
    ASSERT_EQ(OpenRecordFile(block, folder_ + "CLIENTS.DAT"), 0);
    // Reads through a position block of the test's own, so it sees what was stored in the file and
    // not the program's copy in memory.
    auto read_42 = [&] {
        PatientRecord r{};
        WORD length = sizeof r;
        std::int32_t key = 42;
        EXPECT_EQ(BtrieveCall(zwbtrdll::op::kGetEqual, block.data(), &r, &length, &key, 0), 0);
        return r;
    };
    PatientRecord r = read_42();
    // Compares the whole field: 13 characters of text, then zeros to the end, so nothing of an
    // older comment may remain.
    EXPECT_EQ(std::string(r.comment, sizeof r.comment),
              "Short comment" + std::string(sizeof r.comment - 13, '\0'));
    EXPECT_EQ(r.comment_marker, 'O');
    EXPECT_EQ(std::string(r.patient.name, 6), "DUPONT") << "the rest of the record kept";

    // The third line starts at 7 + 16 + 2 = 25, so 30 lies among its letters.
    caret_to(30);
    command(IDC_NOTES_MAKE_COMMENT);
    r = read_42();
    EXPECT_EQ(std::string(r.comment, sizeof r.comment), std::string(58, 'c') + std::string(2, '\0'))
        << "at most 60 characters, the blanks at their end dropped";
    WORD length = 0;
    BtrieveCall(zwbtrdll::op::kClose, block.data(), nullptr, &length, nullptr, 0);
    const std::string shown =
        btrtool({"dump", "--layout", "clients", linux_file("CLIENTS.DAT").string()});
    EXPECT_NE(shown.find(std::string(58, 'c')), std::string::npos) << shown;
}

TEST_F(NotesWindow, CloseAsksAboutAModifiedNoteAndAFailedSaveKeepsIt) {
    store_note("before");
    ASSERT_TRUE(open());
    ToggleNotesWindow(0);
    EXPECT_TRUE(boxes().empty()) << "an unmodified note closes without a question";

    ASSERT_TRUE(open());
    zw::test::type_text(" typed");
    zw::test::answer_message_box(IDNO);
    SendMessage(MainWindows.notes, WM_CLOSE, 0, 0);
    EXPECT_FALSE(MainWindows.notes);
    EXPECT_EQ(stored_note(), "before");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].flags & (MB_YESNO | MB_ICONERROR), UINT(MB_YESNO | MB_ICONERROR));

    // Saving while another workstation holds the record: the status is
    // shown, the window stays with the note still modified.
    ASSERT_TRUE(open());
    zw::test::type_text(" kept");
    {
        // Lives to the end of this block only. Its lock must be gone before the second Yes below,
        // which is expected to store the note.
        Peer peer;
        ASSERT_EQ(peer.status("open " + linux_file("OBSERVS.DAT").string()), 0);
        ASSERT_EQ(peer.status("205 key=0 kv=#42 len=100"), 0);
        // Drops the earlier question, so the count below covers this attempt alone.
        zw::ui::clear();
        zw::test::answer_message_box(IDYES);
        SendMessage(MainWindows.notes, WM_CLOSE, 0, 0);
        ASSERT_TRUE(MainWindows.notes) << "not stored: the window stays";
        EXPECT_TRUE(modified());
        EXPECT_EQ(boxes().size(), 2u) << "the question and the status";
        // The peer's lock stops the save but not a read, so the old text can be checked while the
        // lock is held.
        EXPECT_EQ(stored_note(), "before");
    }
    // Nothing is typed again: the text kept from the failed attempt is what gets stored.
    zw::test::answer_message_box(IDYES);
    SendMessage(MainWindows.notes, WM_CLOSE, 0, 0);
    EXPECT_FALSE(MainWindows.notes);
    EXPECT_EQ(stored_note(), "before kept");
}

TEST_F(NotesWindow, AChangeOfPatientOffersTheTypedNoteToItsOwnPatient) {
    make_patient_file({patient(42, "DUPONT", "JEAN", "42"), patient(43, "MARTIN", "PAUL", "43")});
    ASSERT_EQ(LoadPatient(42), 42);
    ASSERT_TRUE(open());
    zw::test::type_text("for 42");
    // The current patient changes while the window still shows 42's text; the window must remember
    // whose note it holds.
    ASSERT_EQ(LoadPatient(43), 43);
    zw::test::answer_message_box(IDYES);
    EXPECT_EQ(ReloadNotesWindow(), 1);
    EXPECT_EQ(note_text(), "") << "43's note";
    EXPECT_FALSE(modified());
    // stored_note() reads for the current patient, now 43, so the text typed for 42 must not
    // appear here.
    EXPECT_EQ(stored_note(), "");
    ASSERT_EQ(LoadPatient(42), 42);
    EXPECT_EQ(stored_note(), "for 42") << "saved under the patient it was typed for";

    EXPECT_EQ(ReloadNotesWindow(), 1);
    // Typed keys go to the control with the focus, so the note needs it first.
    SetFocus(note());
    zw::test::type_text(" dropped");
    ASSERT_EQ(LoadPatient(43), 43);
    zw::test::answer_message_box(IDNO);
    EXPECT_EQ(ReloadNotesWindow(), 1);
    ASSERT_EQ(LoadPatient(42), 42);
    EXPECT_EQ(stored_note(), "for 42") << "No stores nothing";
    // One question for each change with typed text; the reload of an unmodified note in between
    // asked nothing.
    EXPECT_EQ(boxes().size(), 2u);
}

TEST_F(NotesWindow, TheEndOfTheSessionIsHeldOnYesWithAModifiedNote) {
    ASSERT_TRUE(open());
    EXPECT_EQ(SendMessage(MainWindows.notes, WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_TRUE(boxes().empty());
    zw::test::type_text("x");
    // Yes means going back to the note: the answer to the system is FALSE and the window stays. No
    // gives TRUE and lets the text go.
    zw::test::answer_message_box(IDYES);
    EXPECT_EQ(SendMessage(MainWindows.notes, WM_QUERYENDSESSION, 0, 0), FALSE);
    ASSERT_TRUE(MainWindows.notes);
    zw::test::answer_message_box(IDNO);
    EXPECT_EQ(SendMessage(MainWindows.notes, WM_QUERYENDSESSION, 0, 0), TRUE);
    // The window closes through queued messages, so it is gone only after they have run.
    zw::test::pump();
    EXPECT_FALSE(MainWindows.notes);
    EXPECT_EQ(stored_note(), "") << "nothing saved either way";
}

TEST_F(NotesWindow, AMissingNotesFileClosesOnNoAndIsCreatedOnYes) {
    std::filesystem::remove(linux_file("OBSERVS.DAT"));
    // The question comes up during opening, and No must leave neither a window nor a file.
    zw::test::answer_message_box(IDNO);
    EXPECT_FALSE(open());
    EXPECT_FALSE(std::filesystem::exists(linux_file("OBSERVS.DAT")));
    zw::test::answer_message_box(IDYES);
    EXPECT_TRUE(open());
    EXPECT_TRUE(std::filesystem::exists(linux_file("OBSERVS.DAT")));
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_STREQ(boxes()[1].caption.c_str(), "Notes") << "the window's title";
}

TEST_F(NotesWindow, ThePlacementIsKeptUnderObservations) {
    ASSERT_TRUE(open());
    MoveWindow(MainWindows.notes, 120, 90, 420, 300, TRUE);
    RECT before{};
    GetWindowRect(MainWindows.notes, &before);
    RECT note_rect{};
    GetWindowRect(note(), &note_rect);
    RECT client{};
    GetClientRect(MainWindows.notes, &client);
    // A client rectangle starts at 0, so its right edge is the width.
    EXPECT_EQ(note_rect.right - note_rect.left, client.right) << "the note takes the client width";
    // Closing stores the placement; reopening must then give the same four edges, size included.
    ToggleNotesWindow(0);
    char text[64] = "";
    EXPECT_EQ(ReadSettingString(kNotesSection, "Position", text, sizeof text), 1);
    ASSERT_TRUE(open());
    RECT after{};
    GetWindowRect(MainWindows.notes, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
}

// The caret counts as on a line from its first character to just before the line break: in
// \"one\\r\\ntwo\" 3 still gives \"one\" and 5 gives \"two\". CR and LF each work alone too. A
// caret of 99 in a text of 10 falls on the last line, which is cut to the 8 characters asked for.
TEST(NoteCaretLine, TheLineOfTheCaretCutAndTrimmed) {
    struct Case {
        const char* text;
        std::size_t caret;
        const char* line;
    } cases[] = {{"", 0, ""},
                 {"one", 3, "one"},
                 {"one\r\ntwo  \r\nthree", 6, "two"},
                 {"one\r\ntwo", 5, "two"},
                 {"one\r\ntwo", 3, "one"},
                 {"a\rb\nc", 4, "c"},
                 {"abcdefghij", 99, "abcdefgh"}};
    for (const Case& c : cases) EXPECT_EQ(CaretLine(c.text, c.caret, 8), c.line) << c.text;
}

} // namespace
} // namespace patient_files_test
