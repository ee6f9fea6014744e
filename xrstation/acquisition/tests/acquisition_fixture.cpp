/*
 * Brings the process into a known state before each test and takes it down afterwards. SetUp
 * resets the test services, then the configuration globals, the patient and leftover files, and
 * creates the main window last, so nothing reaches the test before the rest is ready. The window
 * procedure finds the running test through a file-level pointer, and swapped plug-ins are kept in
 * a file-level list until TearDown undoes them, so one fixture can be live at a time. The file
 * helpers take Windows paths and turn them into Linux paths before touching the disk.
 */
#include "acquisition_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_session.h"
#include "language_code.h"
#include "patient_store.h"
#include "program_state.h"
#include "sensor_binding.h"
#include "store_globals.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/system_info.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/paths.h"
#include "zw/test_input.h"

namespace fs = std::filesystem;

namespace acq_test {

namespace {

constexpr char kMainClass[] = "AcqTestMain";
AcquisitionTest* g_current = nullptr;
// Plug-ins put into the program folder by the running test, with the link
// each one replaced (empty when none).
std::vector<std::pair<std::string, fs::path>> g_installed;

// Keeps only the low word of wParam, the command id, so the notification code in the high word is
// lost to the test. Without a current test the command goes to DefWindowProc.
LRESULT main_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && g_current) {
        g_current->main_commands_received(LOWORD(wParam));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

fs::path linux_of(const std::string& windows_path) {
    return *zw::to_linux_path(windows_path);
}

} // namespace

void ResetAcquisitionState() {
    // Runs from both SetUp and TearDown, so it is also called when a test loaded no driver.
    UnloadSensorDriver();
    AcquisitionSessionOpen = 0;
    SensorCoexistsWithCamera = 0;
    LastAcquisitionTest = 0;
    AcquiredImagePending = 0;
    AcquisitionModeOn = 0;
    SensorType = 0;
    CaptureCard = 0;
    CardHertz = 50;
    CardInterlace = 0;
    ParallelPort = 1;
    VideoPrinterPort = 0;
    CardIrq = 0;
    CardIoPort = 0x300;
    RvgPcPort = 0x300;
    TriggerCable = 1;
    AcquiryConfigWord = 0;
    AcqPifProgram = 0;
    PanoType = 0;
    SensorFilterOn = 0;
    ImageRootFolders = {"C:\\ZENLAW\\", "A:\\", "C:\\ZENLAW\\", "A:\\"};
}

void AcquisitionTest::SetUp() {
    // A fatal check placed before the deletions below: in any other folder SetUp stops here and
    // removes nothing. The +1 keeps the trailing backslash that kProgramFolder also has.
    ASSERT_EQ(std::string(acq_test::kProgramFolder), [] {
        char path[MAX_PATH] = "";
        GetModuleFileName(HMODULE(), path, sizeof path);
        std::string folder(path);
        return folder.substr(0, folder.rfind('\\') + 1);
    }()) << "the tests run from their own program folder";
    zw::test::reset();
    zw::test::use_test_clock();
    zw::test::set_screen(1024, 768, 32);
    zw::ui::clear();
    zw::set_windows_family(zw::WindowsFamily::Win9x);
    zw::set_computer_name("ACQTEST");
    Modules.program = GetModuleHandle(nullptr);
    // The language library stays loaded from one test to the next; it is loaded again only when
    // the handle is empty or is the program's own.
    if (!Modules.language || Modules.language == Modules.program)
        Modules.language = LoadLibrary("XRRESEN.DLL");
    ASSERT_TRUE(Modules.language);
    ResetAcquisitionState();
    ClearCurrentPatient();
    // An "xray.cfg" left by an earlier test would otherwise configure this one. Plug-in links are
    // not touched here, as TearDown restores them.
    for (const auto& entry : fs::directory_iterator(linux_of(kProgramFolder))) {
        std::string name = entry.path().filename().string();
        if (name.ends_with(".cfg") || name.ends_with(".new") || name == "QRN540.INI")
            fs::remove(entry.path());
    }
    char windows[MAX_PATH] = "";
    GetWindowsDirectory(windows, sizeof windows);
    // fake_setting gives a bare file name, which the profile functions look up in the Windows
    // folder, so the file is deleted there and not in the program folder.
    fs::remove(linux_of(std::string(windows) + "\\FAKEPLUG.INI"));
    fs::remove(linux_of(std::string(windows) + "\\QRN540.INI"));
    clear_fake_log();
    fs::create_directories(linux_of("C:\\ZENLAW"));

    WNDCLASS wc{};
    wc.lpfnWndProc = main_proc;
    wc.hInstance = Modules.program;
    wc.lpszClassName = kMainClass;
    RegisterClass(&wc);
    main = CreateWindow(kMainClass, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                        HWND(), HMENU(), Modules.program, nullptr);
    MainWindows.main = main;
    // Set after CreateWindow, so commands arriving during creation are not recorded.
    g_current = this;
}

void AcquisitionTest::TearDown() {
    ResetAcquisitionState();
    // Back to the folder as it was: a library of the build that a test put
    // another one in place of is linked again.
    for (auto it = g_installed.rbegin(); it != g_installed.rend(); ++it) {
        // Going backwards matters when one name was installed twice: with A replaced by B and then
        // by C, the list holds A, B; the loop links B first and A last.
        const fs::path path = linux_of(kProgramFolder + it->first);
        fs::remove(path);
        if (!it->second.empty()) fs::create_symlink(it->second, path);
    }
    g_installed.clear();
    g_current = nullptr;
    if (MainWindows.mouth) DestroyWindow(MainWindows.mouth);
    MainWindows = {};
    DestroyWindow(main);
    // A class can be unregistered only when none of its windows is left, hence after
    // DestroyWindow.
    UnregisterClass(kMainClass, Modules.program);
    zw::set_windows_family(zw::WindowsFamily::Win9x);
    zw::test::reset();
}

void AcquisitionTest::main_commands_received(int id) {
    // Recorded before the callback, so on_command already finds its own id at the end of the list.
    main_commands.push_back(id);
    if (on_command) on_command(id);
}

std::string AcquisitionTest::write_program_file(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // path is returned.
    std::ofstream(linux_of(kProgramFolder + name), std::ios::binary) << bytes;
    return kProgramFolder + name;
}

void AcquisitionTest::remove_program_file(const std::string& name) {
    fs::remove(linux_of(kProgramFolder + name));
}

std::string AcquisitionTest::read_file(const std::string& path) {
    std::ifstream in(linux_of(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void AcquisitionTest::install(const std::string& as, const std::string& build_file) {
    // Replacing a link by itself would delete it before its target is read below.
    if (as == build_file) return;
    const fs::path folder = linux_of(kProgramFolder);
    fs::path former;
    if (fs::is_symlink(folder / as)) former = fs::read_symlink(folder / as);
    fs::remove(folder / as);
    // Links to the target of the build's link, not to that link, so the new name keeps working if
    // the other one is replaced later.
    fs::create_symlink(fs::read_symlink(folder / build_file), folder / as);
    g_installed.emplace_back(as, former);
}

void AcquisitionTest::fake_setting(const char* role, const char* key, const char* value) {
    WritePrivateProfileString(role, key, value, "FAKEPLUG.INI");
}

std::vector<std::string> AcquisitionTest::fake_log() {
    std::vector<std::string> lines;
    std::istringstream in(read_file("C:\\FAKEPLUG.LOG"));
    for (std::string line; std::getline(in, line);) {
        // The log may end its lines with CR LF; getline removes only the LF. A missing log reads
        // as "" and gives an empty list.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void AcquisitionTest::clear_fake_log() {
    fs::remove(linux_of("C:\\FAKEPLUG.LOG"));
}

std::vector<zw::ui::Record> AcquisitionTest::boxes() {
    std::vector<zw::ui::Record> shown;
    for (const auto& r : zw::ui::records())
        if (r.kind == zw::ui::Kind::MessageBox) shown.push_back(r);
    return shown;
}

} // namespace acq_test
