// One scan of the phosphor-plate scanner: the job file for the current
// patient, the scanner program started and waited for, then its results.
#include <cctype>
#include <cstdio>

#include "acquisition_sources.h"
#include "patient_store.h"
#include "vista_scan.h"
#include "win/files.h"
#include "win/process.h"
#include "win/profile.h"
#include "win/time.h"
#include "win/window.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace {

constexpr const char* kJobSection = "Parameter";

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool scanner_window_shown() {
    return FindWindow(nullptr, kVistaScanJobName) != HWND();
}

} // namespace

int VistaScanJobNumberOf(std::string_view fileName) {
    if (fileName.size() < 9 || fileName[8] != '.') return 0;
    // Digits from the sixth character on, as far as they go.
    int number = 0;
    for (std::size_t i = 5; i < 8 && std::isdigit(static_cast<unsigned char>(fileName[i])); ++i)
        number = number * 10 + (fileName[i] - '0');
    return number;
}

int NextVistaScanJobNumber() {
    int highest = 0;
    WIN32_FIND_DATA entry{};
    const std::string pattern = folder_of(VistaScanSetup.jobFolder) + "VSJob*.ini";
    HANDLE search = FindFirstFile(pattern.c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            highest = std::max(highest, VistaScanJobNumberOf(entry.cFileName));
        } while (FindNextFile(search, &entry));
        FindClose(search);
    }
    return highest + 1;
}

std::string VistaScanIdentifier(int number, long patient, std::string_view name20) {
    std::string_view name = name20.substr(0, 20);
    name = name.substr(0, name.find('\0'));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    char head[48];
    std::snprintf(head, sizeof head, "%s%03d;%05ld;", kVistaScanPrefix, number, patient);
    return head + std::string(name);
}

int WriteVistaScanJob(int number) {
    if (number < 1 || number > kVistaScanLastJob) return 0;
    char name[16];
    std::snprintf(name, sizeof name, "VSJob%03d.ini", number);
    VistaScanState& s = VistaScanSetup;
    s.jobFile = folder_of(s.jobFolder) + name;
    s.jobIdentifier = VistaScanIdentifier(
        number, CurrentPatient.patient.number,
        std::string_view(CurrentPatient.patient.name, sizeof CurrentPatient.patient.name));
    const std::pair<const char*, std::string> keys[] = {{"Scanmode", "-2"},
                                                        {"IdentifierString", s.jobIdentifier},
                                                        {"JobName", kVistaScanJobName},
                                                        {"AutoClose", "1"}};
    for (const auto& [key, value] : keys)
        if (!WritePrivateProfileString(kJobSection, key, value.c_str(), s.jobFile.c_str())) return 0;
    return 1;
}

void RunVistaScanProgram() {
    VistaScanState& s = VistaScanSetup;
    // The program path as the program, so that a folder with blanks needs
    // no quotes; the registry's command line as it stands for its arguments.
    std::string commandLine = s.commandLine + kVistaScanCloseSwitch;
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcess(s.programPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                       CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &started)) {
        ShowVistaScanMessage(ToolWindowParent, IDS_PLATE_SCANNER_NOT_STARTED, s.programPath);
        return;
    }
    CloseHandle(started.hThread);
    LockToolWindows(1);
    // A program that ends before its window was seen (it may have come and
    // gone between two looks) is waited for no longer.
    bool seen = false;
    DispatchUntil(
        [&] {
            seen = scanner_window_shown();
            return seen || !VistaScanProcessRuns(started.hProcess);
        },
        kVistaScanWindowWaitMs);
    CloseHandle(started.hProcess);
    // The program may still be settling its window: give it a moment.
    const DWORD settle = GetTickCount();
    DispatchUntil([settle] { return GetTickCount() - settle >= kVistaScanSettleMs; },
                  kVistaScanNoLimit);
    DispatchUntil([] { return !scanner_window_shown(); }, kVistaScanNoLimit);
    LockToolWindows(0);
    if (CollectVistaScanResults() == 0 && !seen)
        ShowVistaScanMessage(ToolWindowParent, IDS_PLATE_SCANNER_SILENT);
}

int RunVistaScanJob(HWND owner) {
    if (!ReadVistaScanSetup()) {
        ShowVistaScanMessage(owner, IDS_PLATE_SCANNER_MISSING);
        return 0;
    }
    VistaScanState& s = VistaScanSetup;
    char imagePath[kVistaScanText + 1] = {};
    GetPrivateProfileString("Scanner", "ImagePath", "", imagePath, sizeof imagePath,
                            s.settingsFile.c_str());
    s.imageFolder = VistaScanImageFolder(imagePath);
    s.imported.clear();
    s.left = 0;
    CleanVistaScanFiles();
    if (WriteVistaScanJob(NextVistaScanJobNumber()))
        RunVistaScanProgram();
    else
        ShowVistaScanMessage(owner, IDS_PLATE_SCANNER_NO_JOB);
    return 1;
}
