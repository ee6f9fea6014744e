// The archive run on real radiograph files: copies, stubs, deletions, the
// guard that keeps older archive copies, drive faults and the summary.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>

#include "archive_fixture.h"
#include "archive_shared.h"
#include "patient_store.h"
#include "radfiles/radfiles.h"
#include "win/messages.h"
#include "zw/paths.h"
#include "win/dialog.h"
#include "win/controls.h"
#include "win/list_box.h"
#include "win/message_box.h"
#include "xrres_ids.h"
#include "zw/drive_control.h"

namespace archive_test {
namespace {

// Read in binary so that every byte counts. A file that cannot be opened gives an empty string.
std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

using ArchiveRun = ArchiveTest;

TEST_F(ArchiveRun, CopyOnlyLeavesAStubAndAnIdenticalCopyWithItsTimes) {
    const fs::path file = radiograph("123", "007.TIF", "caries");
    const std::string original = bytes_of(file);
    const auto written = fs::last_write_time(file);
    // With no patient current before the run, the number must be 0 again afterwards, although the
    // run goes through patient 123.
    CurrentPatient.patient.number = 0;
    EXPECT_EQ(run_archive([](HWND d) { start_archive(d, true, false); }), 1);
    const fs::path copy = archived("00123007.TIF");
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(bytes_of(copy), original);
    const auto apart = fs::last_write_time(copy) - written;
    // The difference can have either sign, so its absolute value is compared.
    EXPECT_LT(apart < apart.zero() ? -apart : apart, std::chrono::nanoseconds(100))
        << "the times kept to the file system's 100 ns";
    EXPECT_NE(record_of(file).archived, 0u) << "the local file is a stub";
    EXPECT_LT(fs::file_size(file), original.size());
    EXPECT_EQ(last_box(), "1 patient(s) processed, 1 file(s) processed");
    EXPECT_EQ(CurrentPatient.patient.number, 0) << "no patient was current";
}

// Two files go but the summary counts one: only 007 is copied, while 008 is already a stub and is
// just deleted.
TEST_F(ArchiveRun, CopyAndDeleteLeavesNoLocalFileAfterTheQuestion) {
    const fs::path file = radiograph("123", "007.TIF");
    const fs::path stub = radiograph("123", "008.TIF");
    // 008 archived earlier: its stub is listed (delete is on) and deleted, never copied.
    ASSERT_EQ(TIFFArchiveFile(zw::to_windows_path(stub)->c_str(), "C:\\AIMG\\ELSEWHERE.TIF", 1, 0), 1);
    answer(IDYES, "copied to the archive, then deleted");
    run_archive([](HWND d) { start_archive(d, true, true); });
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(stub));
    EXPECT_TRUE(fs::exists(archived("00123007.TIF")));
    EXPECT_EQ(last_box(), "1 patient(s) processed, 1 file(s) processed");
    EXPECT_FALSE(fs::exists(local("123", ""))) << "the emptied folder is removed";
}

// The No round must come first: the Yes round makes the XRAY folder on the archive, and the No
// round checks that it is absent.
TEST_F(ArchiveRun, DeleteOnlyNeedsBothAnswers) {
    for (int second : {IDNO, IDYES}) {
        const fs::path file = radiograph("45", "003.TIF");
        answer(IDYES, "without any copy");
        answer(second, "really");
        run_archive([&](HWND d) {
            start_archive(d, false, true);
            // After a No the dialog stays open, idle.
            if (second == IDNO) PostMessage(d, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(fs::exists(file), second == IDNO);
        EXPECT_EQ(fs::exists(archive_ / "XRAY"), second == IDYES) << "the archive folder is made";
    }
    // Files deleted without a copy are not counted, though their patient is.
    EXPECT_EQ(last_box(), "1 patient(s) processed, 0 file(s) processed");
}

// Two images bear the number 007 in turn, so both would be archived as 00123007.TIF. The second
// run must leave the first copy and the new local file byte for byte as they were, even with
// delete on.
TEST_F(ArchiveRun, AnOlderArchiveCopyOfAnotherImageIsNeverReplaced) {
    const fs::path older = radiograph("123", "007.TIF", "older");
    answer(IDYES, "copied to the archive, then deleted");
    run_archive([](HWND d) { start_archive(d, true, true); });
    ASSERT_FALSE(fs::exists(older));
    const std::string kept = bytes_of(archived("00123007.TIF"));
    // The number goes to a new image, which is archived in its turn.
    const fs::path newer = radiograph("123", "007.TIF", "newer");
    const std::string newer_bytes = bytes_of(newer);
    zw::ui::clear();
    answer(IDYES, "copied to the archive, then deleted");
    run_archive([](HWND d) { start_archive(d, true, true); });
    EXPECT_EQ(bytes_of(archived("00123007.TIF")), kept);
    EXPECT_EQ(bytes_of(newer), newer_bytes) << "neither reduced nor deleted";
    const auto texts = box_texts();
    ASSERT_GE(texts.size(), 2u);
    // The box naming the copy in the way comes just before the summary. The patient still counts
    // as processed, with 0 files.
    EXPECT_NE(texts[texts.size() - 2].find("A:\\XRAY\\00123007.TIF"), std::string::npos);
    EXPECT_EQ(texts.back(), "1 patient(s) processed, 0 file(s) processed");
}

// Unlike a copy of another image, a copy with the same bytes does not stand in the way: the local
// file becomes a stub and counts as processed.
TEST_F(ArchiveRun, AnIdenticalCopyLeftByAnEarlierRunIsReplacedAndCounted) {
    const fs::path file = radiograph("123", "007.TIF");
    fs::create_directories(archive_ / "XRAY");
    fs::copy_file(file, archived("00123007.TIF"));
    run_archive([](HWND d) { start_archive(d, true, false); });
    EXPECT_NE(record_of(file).archived, 0u);
    EXPECT_EQ(last_box(), "1 patient(s) processed, 1 file(s) processed");
}

// An archive name has room for five patient digits and at most three image digits. Patient 123
// with image 1000 would give 001231000.TIF, which ArchivedFileNumber does not accept, so the file
// must be neither copied nor deleted.
TEST_F(ArchiveRun, NumbersFromAThousandAreListedButUntouched) {
    const fs::path big = radiograph("123", "1000.TIF");
    const std::string before = bytes_of(big);
    answer(IDYES, "copied to the archive, then deleted");
    run_archive([&](HWND d) { start_archive(d, true, true); });
    EXPECT_EQ(bytes_of(big), before);
    EXPECT_FALSE(fs::exists(archived("001231000.TIF")));
}

// Dates are day first, so the range runs from 2 January back to 1 January. Not even the summary
// appears.
TEST_F(ArchiveRun, InvertedRangeShowsNothing) {
    const fs::path file = radiograph("123", "007.TIF");
    run_archive([](HWND d) { start_archive(d, true, false, "02/01/2020", "01/01/2020"); });
    EXPECT_TRUE(box_texts().empty());
    EXPECT_EQ(record_of(file).archived, 0u);
}

TEST_F(ArchiveRun, DatesAreTheUtcDayOfTheLastWrite) {
    const fs::path file = radiograph("123", "007.TIF");
    // 00:30 in Paris on 2 March is 23:30 UTC on 1 March.
    setenv("TZ", "Europe/Paris", 1);
    // The C library takes up the changed TZ here, and again after it is unset below.
    tzset();
    std::tm utc{};
    // The year counts from 1900 and the month from 0, so 124 and 2 mean March 2024.
    utc.tm_year = 124;
    utc.tm_mon = 2;
    utc.tm_mday = 1;
    utc.tm_hour = 23;
    utc.tm_min = 30;
    // timegm reads the fields as UTC whatever TZ says; mktime would take them as Paris time and
    // shift the file by an hour.
    fs::last_write_time(file, fs::file_time_type::clock::from_sys(
                                  std::chrono::system_clock::from_time_t(timegm(&utc))));
    // A range that starts on 2 March would take the file if its day were the local one.
    run_archive([](HWND d) { start_archive(d, true, false, "02/03/2024", "31/12/2030"); });
    EXPECT_EQ(record_of(file).archived, 0u) << "the file belongs to 1 March";
    // The same day at both ends still takes the file, so both limits are inclusive.
    run_archive([](HWND d) { start_archive(d, true, false, "01/03/2024", "01/03/2024"); });
    EXPECT_NE(record_of(file).archived, 0u);
    unsetenv("TZ");
    tzset();
}

// An empty store still ends with a summary of zeros. Then three folders are tried: 999 is a number
// with no patient, ABC is no number, and 00045 is read as patient 45, whose file goes to
// 00045002.TIF.
TEST_F(ArchiveRun, UnknownAndUnnumberedFoldersArePassedOverAndNoFoldersAtAll) {
    run_archive([](HWND d) { start_archive(d, true, false); });
    EXPECT_EQ(last_box(), "0 patient(s) processed, 0 file(s) processed");
    const fs::path unknown = radiograph("999", "001.TIF");
    const fs::path named = radiograph("ABC", "001.TIF");
    const fs::path old_form = radiograph("00045", "002.TIF");
    run_archive([](HWND d) { start_archive(d, true, false); });
    EXPECT_EQ(record_of(unknown).archived, 0u);
    EXPECT_EQ(record_of(named).archived, 0u);
    EXPECT_NE(record_of(old_form).archived, 0u);
    EXPECT_TRUE(fs::exists(archived("00045002.TIF")));
}

// The drive fault is told once and the patient is not counted. The local file must stay whole, as
// a stub without a copy would lose the image.
TEST_F(ArchiveRun, RemovableDriveWithoutDiskKeepsEverything) {
    const fs::path file = radiograph("123", "007.TIF");
    zw::drives::set_ready('A', false);
    run_archive([](HWND d) { start_archive(d, true, false); });
    EXPECT_EQ(record_of(file).archived, 0u);
    const auto texts = box_texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "The archive drive cannot be read: A");
    EXPECT_EQ(texts[1], "0 patient(s) processed, 0 file(s) processed");
}

TEST_F(ArchiveRun, FullRemovableDiskIsAskedAgainAndSwapped) {
    const fs::path file = radiograph("123", "007.TIF");
    // Leaves too little room on the disk for the copy, so the run meets a full disk at its first
    // file.
    zw::drives::set_capacity('A', 1 << 20, 100);
    // concat adds to the last name of the path without a separator, so the second disk is a folder
    // beside the first and not inside it.
    const fs::path second = fs::path(archive_).concat("2");
    fs::remove_all(second);
    // Plays the user changing disks: when the request for a disk is recorded, the second folder
    // takes the place of the first and the size limit is lifted.
    zw::ui::set_script_hooks({[&] {}, [&](const zw::ui::Record& r) {
                                  if (r.text.find("Insert an archive disk") != std::string::npos)
                                      {
                                      zw::drives::swap_medium('A', second, "SECOND", 2);
                                      zw::drives::set_capacity('A', std::nullopt, std::nullopt);
                                  }
                              }});
    answer(IDOK, "Insert an archive disk");
    run_archive([](HWND d) { start_archive(d, true, false); });
    // The hook holds references to this test's locals, so it must go before they do.
    zw::ui::set_script_hooks({});
    const auto texts = box_texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "The archive disk is full: drive A");
    EXPECT_NE(texts[1].find("DUPONT"), std::string::npos);
    EXPECT_TRUE(fs::exists(second / "XRAY" / "00123007.TIF"));
    EXPECT_NE(record_of(file).archived, 0u);
    fs::remove_all(second);
}

// A fixed drive has no disk to change, so nothing is asked for: the message about the full disk is
// followed directly by the summary. Delete is on, yet a file that was not copied must stay.
TEST_F(ArchiveRun, FullFixedDriveStopsTheRunWithTheFilesInPlace) {
    const fs::path file = radiograph("123", "007.TIF");
    zw::drives::set_type('A', DRIVE_FIXED);
    zw::drives::set_capacity('A', 1 << 20, 100);
    answer(IDYES, "copied to the archive, then deleted");
    run_archive([](HWND d) { start_archive(d, true, true); });
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(record_of(file).archived, 0u);
    EXPECT_EQ(box_texts().at(box_texts().size() - 2), "The archive disk is full: drive A");
}

// Stills have their own IMAGE folder on the archive, so 00045002.TIF there cannot clash with the
// radiograph of the same name under XRAY.
TEST_F(ArchiveRun, StillsGetColourStubs) {
    const fs::path still = radiograph("45", "002.TIF", "", true);
    run_archive([](HWND d) { start_archive(d, true, false, "", "", true); });
    EXPECT_TRUE(fs::exists(archived("00045002.TIF", true)));
    EXPECT_NE(record_of(still).archived, 0u);
}

} // namespace
} // namespace archive_test

namespace archive_test {
namespace {

// What the user does at each pause after a patient's list, in turn.
enum class AtPause { EmptySelection, Skip, Stop };
// Kept outside the test because a timer procedure is a plain function and cannot capture anything.
std::vector<AtPause> pause_script;
std::vector<int> listed_at_pause;

// Called every few milliseconds during the run. It acts only when the run is paused and Skip is
// enabled, so ticks that come while a list is being filled change nothing. Each pause uses up one
// entry of the script.
void CALLBACK act_at_pause(HWND dialog, UINT, UINT_PTR, DWORD) {
    if (PauseState(dialog) != kPausePaused || !IsWindowEnabled(GetDlgItem(dialog, IDC_ARCHIVE_SKIP)))
        return;
    if (pause_script.empty()) return;
    const AtPause next = pause_script.front();
    pause_script.erase(pause_script.begin());
    const HWND list = GetDlgItem(dialog, IDC_ARCHIVE_LIST);
    // Counted before the run goes on, while the list still holds this patient's files.
    listed_at_pause.push_back(int(SendMessage(list, LB_GETCOUNT, 0, 0)));
    switch (next) {
    case AtPause::EmptySelection:
        // Index -1 applies to every line of a multiple-selection list: the files stay listed but
        // none is selected when Start resumes the run.
        SendMessage(list, LB_SETSEL, FALSE, -1);
        PostMessage(dialog, WM_COMMAND, IDC_ARCHIVE_START, 0);
        break;
    case AtPause::Skip:
        PostMessage(dialog, WM_COMMAND, IDC_ARCHIVE_SKIP, 0);
        break;
    case AtPause::Stop:
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        break;
    }
}

// Three patients have one file each, so each pause must show one line. The first script answers
// all three pauses; the second stops at the second pause, so only two lists are seen. A patient
// who is skipped or left with nothing selected is not counted.
TEST_F(ArchiveRun, PausedListsCanBeEmptiedSkippedOrStopped) {
    const struct {
        std::vector<AtPause> script;
        std::string summary;
        bool third_archived;
    } cases[] = {
        {{AtPause::EmptySelection, AtPause::Skip, AtPause::Skip},
         "0 patient(s) processed, 0 file(s) processed", false},
        {{AtPause::Skip, AtPause::Stop}, "0 patient(s) processed, 0 file(s) processed", false},
    };
    for (const auto& c : cases) {
        const fs::path a = radiograph("7", "001.TIF");
        const fs::path b = radiograph("45", "002.TIF");
        const fs::path d = radiograph("123", "003.TIF");
        pause_script = c.script;
        listed_at_pause.clear();
        zw::ui::clear();
        run_archive([](HWND dialog) {
            CheckDlgButton(dialog, IDC_ARCHIVE_PAUSE, BST_CHECKED);
            // Set before the start so that the timer is already running at the first pause.
            SetTimer(dialog, 77, 10, act_at_pause);
            start_archive(dialog, true, false);
        });
        EXPECT_EQ(last_box(), c.summary);
        for (const fs::path& f : {a, b}) EXPECT_EQ(record_of(f).archived, 0u) << f;
        EXPECT_EQ(record_of(d).archived != 0, c.third_archived);
        // Shows that every scripted step was used and that no pause was missed.
        EXPECT_EQ(listed_at_pause.size(), c.script.size());
        for (int n : listed_at_pause) EXPECT_EQ(n, 1);
    }
}

} // namespace
} // namespace archive_test
