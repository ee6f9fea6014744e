// Database maintenance on real files of a test data folder, its dialogs
// scripted: the listed files, the free-space refusal, rebuilds that keep
// every record (also backwards, also when the replacement fails), a Stop,
// dropped duplicates and the log in Windows-1252.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "command_output.h"
#include "database_maintenance.h"
#include "file_rebuild.h"
#include "message_boxes.h"
#include "notes_file.h"
#include "patient_files_fixture.h"
#include "practice_config.h"
#include "program_state.h"
#include "record_manager_gate.h"
#include "win/dialog.h"
#include "win/list_box.h"
#include "win/message_box.h"
#include "win/system_info.h"
#include "win/time.h"
#include "win/user.h"
#include "xrres_ids.h"
#include "zw/clock.h"
#include "zw/drive_control.h"
#include "zw/paths.h"
#include "zw/test_input.h"

namespace patient_files_test {
namespace {

namespace fs = std::filesystem;

// Drives DatabaseMaintenance through its dialogs on record files in a scratch folder, then judges
// the result from the files left behind, the log and the message boxes. run() installs a callback
// that answers the warning and hands the file dialog to a test's lambda; rebuild() builds on it to
// select names and press OK. Failures come from a hooks text named in an environment variable,
// from a hook set inside the process, or from a peer that holds the file. Clock, computer name and
// hooks are process-wide, so SetUp and TearDown frame each test with known values.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// CLIENTS.DAT starts with five records, and the expected counts derive from that: 5 after a full
// rebuild, 4 when one insert is refused as a duplicate.
class Maintenance : public PatientFiles {
  protected:
    void SetUp() override {
        PatientFiles::SetUp();
        // The rebuild's paths must fit 65 characters: a short data folder.
        use_folder("C:\\RB\\");
        // Resolved after use_folder, since linux_file looks in the current data folder.
        hooks_ = linux_file("hooks.txt");
        // The log entries quote this name, and a name that is not blank is also what makes the
        // warning appear.
        zw::set_computer_name("POSTE1");
        // The log's minute must not turn between an entry and its expectation.
        zw::clock::stand_wall_time(zw::clock::wall_time());
        make_patient_file({patient(1, "A", "", "1"), patient(2, "B", "", "2"),
                           patient(3, "C", "", "3"), patient(4, "D", "", "4"),
                           patient(5, "E", "", "5")});
    }
    // The dialog callback, the record manager hook, the environment variable and the drive
    // capacity outlive the fixture object. Left in place, they would act on the next test in the
    // same process.
    void TearDown() override {
        zw::test::on_dialog_shown(nullptr);
        SetRecordManagerHook(nullptr);
        unsetenv("ZWBTRDLL_HOOKS");
        zw::drives::set_capacity('C', std::nullopt, std::nullopt);
        zw::set_computer_name("");
        zw::clock::set_wall_time(zw::clock::wall_time());
        PatientFiles::TearDown();
    }
    // Deletes whatever the folder held and creates it empty, so files made earlier must be made
    // again. The name must end in a backslash because file names are appended to it directly.
    void use_folder(const std::string& folder) {
        folder_ = folder;
        const fs::path linux = *zw::to_linux_path(folder_);
        fs::remove_all(linux);
        fs::create_directories(linux);
        std::strcpy(DataFolder, folder_.c_str());
    }
    void set_hooks(const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before any later call can read it. An empty text leaves a file with no hook lines.
        std::ofstream(hooks_) << text;
        setenv("ZWBTRDLL_HOOKS", hooks_.c_str(), 1);
    }

    // Runs the maintenance; `act` works the dialog, which is then closed.
    // The warning is answered Continue unless `warning_answer` says otherwise.
    void run(const std::function<void(HWND)>& act, int warning_answer = IDOK) {
        // Reset per run, so that a test can tell whether the file dialog came up this time or the
        // warning ended the maintenance first.
        acted_ = false;
        // One callback meets both dialogs. It knows the warning by its caption and the maintenance
        // by its file list, and returns false for a dialog that is neither.
        zw::test::on_dialog_shown([&](HWND dialog) {
            char caption[64] = "";
            GetWindowText(dialog, caption, sizeof caption);
            if (std::string(caption) == "Before the maintenance") {
                // Posted, not sent: the answer waits in the queue until the callback has returned
                // and the dialog runs its own message loop.
                PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(warning_answer), 0);
                return true;
            }
            if (!GetDlgItem(dialog, IDC_MAINTENANCE_FILES)) return false;
            acted_ = true;
            act(dialog);
            // Queued behind everything `act` did, so the dialog closes only after the test's work
            // and checks.
            PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        });
        // Returns once the dialogs are closed. The result is 1 on the cancelled path as well, so
        // tests read acted_ to tell the paths apart.
        EXPECT_EQ(DatabaseMaintenance(HWND()), 1);
        // The callback holds references to the parameters of this call and must be gone before
        // they are.
        zw::test::on_dialog_shown(nullptr);
    }
    static HWND list(HWND dialog) { return GetDlgItem(dialog, IDC_MAINTENANCE_FILES); }
    // Collected in a set, so the comparison ignores the order of the list box; a name listed twice
    // would count once.
    static std::set<std::string> entries(HWND dialog) {
        std::set<std::string> names;
        const int count = int(SendMessage(list(dialog), LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[260] = "";
            SendMessage(list(dialog), LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            names.insert(text);
        }
        return names;
    }
    // The search from -1 covers the whole list. A name that is not listed gives a negative index
    // and so also counts as not selected.
    static bool selected(HWND dialog, const char* name) {
        const LRESULT i = SendMessage(list(dialog), LB_FINDSTRINGEXACT, WPARAM(-1),
                                      reinterpret_cast<LPARAM>(name));
        return i >= 0 && SendMessage(list(dialog), LB_GETSEL, WPARAM(i), 0) > 0;
    }
    // As a click on the entry would: selected, the caret on it, notified.
    static void select(HWND dialog, const char* name) {
        const LRESULT i = SendMessage(list(dialog), LB_FINDSTRINGEXACT, WPARAM(-1),
                                      reinterpret_cast<LPARAM>(name));
        // A failed ASSERT leaves this function only; the lambda that called it goes on with its
        // next step.
        ASSERT_GE(i, 0) << name;
        SendMessage(list(dialog), LB_SETSEL, TRUE, i);
        SendMessage(list(dialog), LB_SETCARETINDEX, WPARAM(i), 0);
        // LB_SETSEL changes the selection without notifying the parent, so the notification is
        // sent by hand. The dialog's check of the free space hangs on it.
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_MAINTENANCE_FILES, LBN_SELCHANGE),
                    static_cast<LPARAM>(list(dialog).value));
    }
    void rebuild(std::initializer_list<const char*> names) {
        run([&](HWND dialog) {
            for (const char* name : names) select(dialog, name);
            // Sent, so the call comes back after the dialog has handled OK; the two checks below
            // then look at the state after the rebuild.
            SendMessage(dialog, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(IsWindowEnabled(dialog)) << "enabled again";
            EXPECT_EQ(RebuildProgressDialog, HWND()) << "the progress dialog is gone";
        });
    }

    std::string info(std::string_view name) { return btrtool({"info", linux_file(name).string()}); }
    // The comma and blank before the number keep a count from matching the tail of a larger one:
    // \", 5 records,\" is not found in \", 15 records,\".
    static bool counts(const std::string& info, int records) {
        return info.find(", " + std::to_string(records) + " records,") != std::string::npos;
    }
    // The expected texts in this source are UTF-8 while the log has one byte per accented letter,
    // so the log is converted before comparing: é is E9 in the file and C3 A9 here.
    std::string log_utf8() {
        const std::string command =
            "iconv -f CP1252 -t UTF-8 '" + linux_file("ReindLog.txt").string() + "'";
        return test_support::command_output(command);
    }
    // The log line of today for the workstation, as the log writes it.
    static std::string stamp() {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        char text[64];
        std::snprintf(text, sizeof text, " Réindexé le %02d/%02d/%4d à %2d:%2.2d", now.wDay,
                      now.wMonth, now.wYear, now.wHour, now.wMinute);
        return text;
    }

    fs::path hooks_;
    bool acted_ = false;
};

TEST_F(Maintenance, ListsTheDataFilesButNoConstantsFileAfterTheWarning) {
    ASSERT_EQ(CreeObservs((folder_ + "OBSERVS.DAT").c_str()), 1);
    // Content does not matter for the listing: villes.dat holds one letter and is still expected,
    // in capitals. Both constants names and the other extension must be left out.
    for (const char* name : {"CONST_W.DAT", "Constantes.dat", "villes.dat", "notes.txt"})
        std::ofstream(linux_file(name)) << "x";
    // A directory whose name ends like a data file must not be listed either.
    fs::create_directory(linux_file("SUB.DAT"));

    run([](HWND) {}, IDCANCEL);
    EXPECT_FALSE(acted_) << "Cancel to the warning closes the maintenance at once";

    run([&](HWND dialog) {
        EXPECT_EQ(entries(dialog),
                  (std::set<std::string>{"CLIENTS.DAT", "OBSERVS.DAT", "VILLES.DAT"}));
        char status[256] = "";
        GetDlgItemText(dialog, IDC_MAINTENANCE_STATUS, status, sizeof status);
        EXPECT_EQ(std::string(status), LanguageString(IDS_MAINTENANCE_CHOOSE, 255));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_MAINTENANCE_BAR)));

        // The bar: done / total of its frame's width, less 4 pixels.
        RECT frame{};
        GetWindowRect(GetDlgItem(dialog, IDC_MAINTENANCE_BAR_FRAME), &frame);
        const int width = frame.right - frame.left;
        auto bar_width = [&] {
            RECT bar{};
            GetWindowRect(GetDlgItem(dialog, IDC_MAINTENANCE_BAR), &bar);
            return int(bar.right - bar.left);
        };
        // For a frame 200 wide, 2 of 8 gives 200 / 4 - 4 = 46 and 8 of 8 gives 196. 0 of 8 would
        // come to -4 and is held at 0. A total of 0 shows the full bar, so it must not be divided
        // by.
        struct Step {
            int done, total, expected;
        } steps[] = {{0, 8, 0}, {2, 8, width / 4 - 4}, {8, 8, width - 4}, {0, 0, width - 4}};
        for (const Step& s : steps) {
            ShowRebuildProgress(dialog, s.done, s.total);
            EXPECT_EQ(bar_width(), s.expected) << s.done << " of " << s.total;
        }
    });
    EXPECT_TRUE(acted_);

    // A computer name that starts with a blank (the platform's stand-in for
    // none) asks nothing.
    zw::set_computer_name(" ");
    // Cancel is scripted for the warning, so reaching the file dialog shows that no warning came
    // up.
    run([](HWND) {}, IDCANCEL);
    EXPECT_TRUE(acted_);
}

TEST_F(Maintenance, AFileNotSmallerThanTheFreeSpaceIsRefused) {
    ASSERT_EQ(CreeObservs((folder_ + "OBSERVS.DAT").c_str()), 1);
    const auto size = fs::file_size(linux_file("CLIENTS.DAT"));
    ASSERT_GT(size, fs::file_size(linux_file("OBSERVS.DAT")));
    // The free space is exactly the size of CLIENTS.DAT: equality is already refused, while the
    // smaller OBSERVS.DAT still fits. The ASSERT above secures that difference.
    zw::drives::set_capacity('C', std::uint64_t(1) << 30, size);
    run([&](HWND dialog) {
        select(dialog, "CLIENTS.DAT");
        EXPECT_FALSE(selected(dialog, "CLIENTS.DAT"));
        select(dialog, "OBSERVS.DAT");
        EXPECT_TRUE(selected(dialog, "OBSERVS.DAT"));
        SendMessage(dialog, WM_COMMAND, IDC_MAINTENANCE_SELECT_ALL, 0);
        // A WM_COMMAND sent by hand does not tick the box. The first command therefore arrives
        // with it clear, the second with it checked.
        CheckDlgButton(dialog, IDC_MAINTENANCE_SELECT_ALL, BST_CHECKED);
        SendMessage(dialog, WM_COMMAND, IDC_MAINTENANCE_SELECT_ALL, 0);
        EXPECT_FALSE(selected(dialog, "CLIENTS.DAT")) << "select-all leaves it out too";
        EXPECT_TRUE(selected(dialog, "OBSERVS.DAT"));
    });
    const auto shown = boxes();
    // CLIENTS.DAT is refused twice, once for the click and once for select-all; OBSERVS.DAT brings
    // up no box.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, LanguageString(IDS_MAINTENANCE_NO_ROOM, 255));
}

TEST_F(Maintenance, RebuildsKeepEveryRecordForwardsOrBackwards) {
    struct Case {
        const char* what;
        const char* hooks;
        int records;
    } cases[] = {{"forwards", "", 5},
                 {"a first step that fails: backwards", "step-error CLIENTS.DAT\n", 5},
                 {"an empty file", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first two cases share one file, so the second rebuilds what the first produced. Only
        // the last case replaces it with an empty one.
        if (c.records == 0) make_patient_file({});
        set_hooks(c.hooks);
        rebuild({"CLIENTS.DAT"});
        // Emptied before the result is read, so the failing step concerns the rebuild alone.
        set_hooks("");
        const std::string shown = info("CLIENTS.DAT");
        EXPECT_TRUE(counts(shown, c.records)) << shown;
        EXPECT_NE(shown.find("page size 1536"), std::string::npos) << shown;
        // TEMP.$$$ is the clone being filled and CLIENTS.BAK the original set aside; after a full
        // success neither may remain.
        EXPECT_FALSE(fs::exists(linux_file("TEMP.$$$")));
        EXPECT_FALSE(fs::exists(linux_file("CLIENTS.BAK")));
        const std::string log = log_utf8();
        EXPECT_NE(log.rfind("\r\nCLIENTS.DAT" + stamp() + " par le poste POSTE1  -> (Réussie)"),
                  std::string::npos)
            << log;
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Maintenance, StopKeepsTheSourceDeletesTheCloneAndSkipsTheRest) {
    ASSERT_EQ(CreeObservs((folder_ + "OBSERVS.DAT").c_str()), 1);
    const std::string before = read_bytes(linux_file("CLIENTS.DAT"));
    // The hook is a lambda without captures, so its counter has to be static. A static keeps its
    // value between runs, hence the separate reset.
    static int inserts;
    inserts = 0;
    SetRecordManagerHook([](WORD operation, void*) {
        // Counts inserts only, as && skips the increment for other operations. Stop is posted
        // during the second of five inserts, and -1 lets the operation itself proceed.
        if (operation == zwbtrdll::op::kInsert && ++inserts == 2)
            PostMessage(RebuildProgressDialog, WM_COMMAND, IDCANCEL, 0);
        return -1;
    });
    run([&](HWND dialog) {
        select(dialog, "CLIENTS.DAT");
        select(dialog, "OBSERVS.DAT");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(selected(dialog, "OBSERVS.DAT")) << "skipped, still selected";
    });
    // The posted Stop takes effect before a third insert is tried.
    EXPECT_EQ(inserts, 2);
    // Compared byte by byte: a stopped rebuild may not touch the source at all.
    EXPECT_EQ(read_bytes(linux_file("CLIENTS.DAT")), before);
    EXPECT_FALSE(fs::exists(linux_file("TEMP.$$$")));
    const std::string log = log_utf8();
    EXPECT_NE(log.find("CLIENTS.DAT" + stamp() + " par le poste POSTE1 *-> (ECHOUEE)*"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("OBSERVS.DAT"), std::string::npos) << log;
}

TEST_F(Maintenance, ADroppedDuplicateIsCountedAndTheOriginalKept) {
    static int inserts;
    inserts = 0;
    SetRecordManagerHook([](WORD operation, void*) {
        // The whole && expression is the condition of ?:. The third insert gets status 5, a
        // duplicate key in Btrieve, without being carried out; the others get -1 and run normally.
        return operation == zwbtrdll::op::kInsert && ++inserts == 3 ? 5 : -1;
    });
    rebuild({"CLIENTS.DAT"});
    SetRecordManagerHook(nullptr);
    EXPECT_TRUE(counts(info("CLIENTS.DAT"), 4));
    EXPECT_TRUE(counts(info("CLIENTS.BAK"), 5)) << "the original, whole";
    EXPECT_NE(
        log_utf8().find("  -> (Réussie) 1 doublon(s) écarté(s), original gardé sous CLIENTS.BAK"),
        std::string::npos)
        << log_utf8();
    // The original kept as CLIENTS.BAK is not offered for maintenance.
    run([](HWND dialog) { EXPECT_EQ(entries(dialog), std::set<std::string>{"CLIENTS.DAT"}); });
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Maintenance, AFileHeldByAnotherWorkstationIsNotReplacedAndNothingIsLost) {
    Peer peer;
    // The peer keeps the file open during the rebuild. Its records can still be copied, but the
    // file cannot be exchanged for the clone.
    ASSERT_EQ(peer.status("open " + linux_file("CLIENTS.DAT").string()), 0);
    rebuild({"CLIENTS.DAT"});
    EXPECT_TRUE(counts(info("CLIENTS.DAT"), 5));
    EXPECT_TRUE(counts(info("TEMP.$$$"), 5)) << "the clone stays";
    EXPECT_FALSE(fs::exists(linux_file("CLIENTS.BAK")));
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              FormatWithText(LanguageString(IDS_MAINTENANCE_NOT_REPLACED, 255), "CLIENTS.DAT"));
    EXPECT_NE(log_utf8().find(" *-> (ECHOUEE)*"), std::string::npos) << log_utf8();
    EXPECT_EQ(peer.status("12"), 0) << "the other workstation still reads its file";
}

TEST_F(Maintenance, TheLogIsAppendedByComputerOrByPractice) {
    // Has no line end, which shows that an entry brings its own line break in front and leaves
    // none behind.
    std::ofstream(linux_file("ReindLog.txt"), std::ios::binary) << "earlier entry";
    rebuild({"CLIENTS.DAT"});
    zw::set_computer_name(" ");
    CurrentPractice.number = 2;
    // Names are indexed from 0, so practice 2 is names[1]. The blanks around it are expected to be
    // gone in the log.
    std::strcpy(CurrentPractice.names[1], " Cabinet Martin   ");
    rebuild({"CLIENTS.DAT"});
    CurrentPractice.number = 1;
    EXPECT_EQ(log_utf8(), "earlier entry\r\nCLIENTS.DAT" + stamp() +
                              " par le poste POSTE1  -> (Réussie)\r\nCLIENTS.DAT" + stamp() +
                              " par le cabinet 2 (Cabinet Martin)  -> (Réussie)");
}

TEST_F(Maintenance, AFolderTooLongForTheWorkBlockIsRefused) {
    // 6 characters, 52 letters and a backslash make 59; with the 8 of TEMP.$$$ that is 67, and
    // with the 11 of CLIENTS.DAT 70, both above 65.
    use_folder("C:\\RB\\" + std::string(52, 'L') + "\\");
    make_patient_file({patient(1, "A", "", "1")});
    rebuild({"CLIENTS.DAT"});
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LanguageString(IDS_MAINTENANCE_PATH_TOO_LONG, 255));
    // The refusal comes before any work: no log entry, no clone, and the source keeps its record.
    EXPECT_FALSE(fs::exists(linux_file("ReindLog.txt")));
    EXPECT_FALSE(fs::exists(linux_file("TEMP.$$$")));
    EXPECT_TRUE(counts(info("CLIENTS.DAT"), 1));
}

} // namespace
} // namespace patient_files_test
