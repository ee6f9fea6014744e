// The phosphor-plate scanner's link. Plates are read by the scanner maker's
// own program, which the workstation drives only through the registry
// (HKEY_LOCAL_MACHINE "Software\Duerr\VistaScan"), a job file it writes into
// the scanner's job folder, the program's windows and the result pairs the
// program leaves in its image folder ("VSnnnnnn.DAT" naming the job and the
// ".BMP" of the same name). Each result of the job is handed over as an
// acquired image, one at a time, and the window that shows images stores it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

inline constexpr int kVistaScanText = 260;
inline constexpr char kVistaScanKey[] = "Software\\Duerr\\VistaScan";
inline constexpr char kVistaScanJobName[] = "Tessaline - VistaScan";
inline constexpr char kVistaScanConfigClass[] = "TVistaScanConfigForm";
inline constexpr char kVistaScanPrefix[] = "ZW_ZENLA";
inline constexpr char kVistaScanCloseSwitch[] = " /CloseOnCloseScan";
inline constexpr int kVistaScanLastJob = 999;
// How long the program may take to show its window, then the pause after it.
inline constexpr DWORD kVistaScanWindowWaitMs = 25000;
inline constexpr DWORD kVistaScanSettleMs = 1500;
// How long a handed-over image may wait for a window to take it.
inline constexpr DWORD kVistaScanTakeLimitMs = 60000;
inline constexpr DWORD kVistaScanNoLimit = 0xFFFFFFFF;

// The scanner's setup as read by the last ReadVistaScanSetup, and the scan
// under way (job identifier and file, the results it imported).
struct VistaScanState {
    std::string commandLine;  // "VistaScanEasyApp"
    std::string jobFolder;    // "VistaScanEasyJobs"
    std::string settingsFile; // "IniFile"
    std::string programPath;  // the command line cut after its program's name
    std::string imageFolder;  // [Scanner] "ImagePath", ending with a backslash
    std::string jobIdentifier;
    std::string jobFile;
    std::vector<std::string> imported; // result paths a window took during this scan
    int left = 0;                      // results of this job not taken in
};
extern VistaScanState VistaScanSetup;
// Real milliseconds the link's waits spent blocked for a message (what the
// benchmark counts as waiting).
extern double VistaScanBlockedMs;

// --- Setup (the shell: the presence test and the configuration dialog) -----
// 1 when the scanner is installed: the three registry values present and
// the program file there. Shows nothing.
int ReadVistaScanSetup();
// The command line up to the first blank after its last backslash.
std::string VistaScanProgramPath(std::string_view commandLine);
// A folder setting with a backslash appended when it lacks one ("\" for none).
std::string VistaScanImageFolder(std::string_view setting);
// Starts the configuration program and keeps `owner` disabled while its
// window shows.
void RunVistaScanConfig(HWND owner);
// Takes and dispatches this thread's messages until `done` holds or
// `limitMs` of the platform clock have passed (kVistaScanNoLimit: no
// limit), looking again at least every 50 ms even when no message comes. A
// WM_QUIT ends the wait and is posted again. Answers done().
// A message of the link: the language string `id` with its "%s" and "%d"
// filled, in an OK box with the program caption.
void ShowVistaScanMessage(HWND owner, UINT id, std::string_view text = {}, int number = 0);
// Whether a started process is still running.
bool VistaScanProcessRuns(HANDLE process);
bool DispatchUntil(const std::function<bool()>& done, DWORD limitMs);

// --- The job (the acquisition panel) ---------------------------------------
// One scan: 0 when the scanner is not installed (said in a message), else 1.
int RunVistaScanJob(HWND owner);
// The number of "VSJob###.ini" ("." as ninth character), else 0.
int VistaScanJobNumberOf(std::string_view fileName);
int NextVistaScanJobNumber();
// "ZW_ZENLA", the number, ";", the patient number, ";", the name (its 20
// characters, blanks trimmed).
std::string VistaScanIdentifier(int number, long patient, std::string_view name20);
int WriteVistaScanJob(int number);
void RunVistaScanProgram();

// --- Results ---------------------------------------------------------------
// Hands over this job's results; answers how many results of the job were
// found, taken or not.
int CollectVistaScanResults();
int IsOwnVistaScanResult(LPCSTR resultPath);
int VistaScanBitmapExists(LPCSTR resultPath);
int ImportVistaScanImage(LPCSTR resultPath);
int IsExtraOralParamSet();
// Deletes this program's job files and the results this scan imported.
void CleanVistaScanFiles();
