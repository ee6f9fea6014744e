// Panoramic units reached through a plug-in library loaded for one
// acquisition (types 1, 3, 4, 5, 7), and through the outside program
// "\DXIS95\DXIS.EXE" (type 2).
#include <cstring>
#include <string>

#include "acquisition_session.h"
#include "acquisition_sources.h"
#include "bmp_loading.h"
#include "file_checks.h"
#include "pano_driver.h"
#include "patient_names.h"
#include "patient_store.h"
#include "program_library.h"
#include "viewer.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/process.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

struct PanoLibrary {
    const char* file;
    std::size_t exposureSize; // what ordinal 101 copies
    bool givesFolder;         // ordinal 102 with the patient's radiograph folder
    bool pausesSession;       // the sensor poll pauses meanwhile
    bool locksToolWindows;
};

constexpr PanoLibrary kDigiPan{"trophypanolink.DLL", pano_driver::kPluginExposureSize, false,
                               false, false};
constexpr PanoLibrary kSidexis{"sidexispanolink.DLL", pano_driver::kPluginExposureSize, false,
                               true, true};
constexpr PanoLibrary kPlanmeca{"planmecapanolink.DLL", pano_driver::kPluginExposureSize, false,
                                true, false};
constexpr PanoLibrary kKvex{"KVEX32.DLL", pano_driver::kExposureSize, true, false, true};
constexpr PanoLibrary kPanovel{"PANOVEL.DLL", pano_driver::kExposureSize, true, false, true};

class LoadedLibrary {
  public:
    explicit LoadedLibrary(const char* file) : module_(LoadProgramLibrary(file)) {}
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    ~LoadedLibrary() {
        if (module_) FreeLibrary(module_);
    }
    explicit operator bool() const { return module_ != HINSTANCE(); }
    template <typename Proc> Proc entry(std::uint16_t ordinal) const {
        return reinterpret_cast<Proc>(GetProcAddress(module_, MAKEINTRESOURCE(ordinal)));
    }

  private:
    HINSTANCE module_;
};

void clear_exposure() {
    std::memset(Context->panoExpoData, 0, sizeof Context->panoExpoData);
}

HGLOBAL acquire_from_library(const PanoLibrary& unit) {
    WorkstationContext& c = *Context;
    clear_exposure();
    LoadedLibrary library(unit.file);
    if (!library) return HGLOBAL();
    const auto acquire = library.entry<pano_driver::AcquireProc>(pano_driver::kAcquire);
    if (!acquire) return HGLOBAL();
    if (unit.givesFolder)
        if (auto folder = library.entry<pano_driver::ImageFolderProc>(pano_driver::kImageFolder))
            folder(c.patientXrayFolder);
    const int sessionOpen = AcquisitionSessionOpen;
    if (unit.pausesSession) AcquisitionSessionOpen = 0;
    FocusWorkWindow();
    if (unit.locksToolWindows) LockToolWindows(1);
    HGLOBAL dib = acquire(ToolWindowParent);
    if (dib)
        if (auto copy =
                library.entry<pano_driver::CopyExposureDataProc>(pano_driver::kCopyExposureData))
            copy(c.panoExpoData, static_cast<DWORD>(unit.exposureSize));
    if (unit.locksToolWindows) LockToolWindows(0);
    FocusWorkWindow();
    if (unit.pausesSession) {
        AcquisitionSessionOpen = sessionOpen;
        c.currentRecordList = HGLOBAL();
    }
    return dib;
}

constexpr const char* kDxisProgram = "\\DXIS95\\DXIS.EXE";
constexpr const char* kDxisImage = "\\DXIS95\\DXIS.BMP";
constexpr const char* kDxisWindowClass = "DXIS-P";

// The program's window is kept on top of the workstation while it runs.
void keep_dxis_on_top() {
    HWND window = FindWindow(kDxisWindowClass, nullptr);
    if (!window) return;
    HWND top = GetTopWindow(HWND());
    if (window == top || IsChild(window, top)) return;
    // Brought up only: painting is the program's own business (a synchronous
    // paint of another process's window would wait on that process).
    BringWindowToTop(window);
}

// Dispatches this thread's messages until the process ends. A quit asked
// meanwhile ends the wait and is posted again for the program's own loop.
void run_until_ended(HANDLE process) {
    DWORD code = STILL_ACTIVE;
    while (GetExitCodeProcess(process, &code) && code == STILL_ACTIVE) {
        MSG msg;
        if (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        keep_dxis_on_top();
        MsgWaitForMultipleObjects(1, &process, FALSE, 200, QS_ALLINPUT);
    }
}

} // namespace

HGLOBAL AcquirePanoDigiPan(HWND) {
    return acquire_from_library(kDigiPan);
}
HGLOBAL AcquirePanoSidexis(HWND) {
    return acquire_from_library(kSidexis);
}
HGLOBAL AcquirePanoPlanmeca(HWND) {
    return acquire_from_library(kPlanmeca);
}
HGLOBAL AcquirePanoKvex(HWND) {
    return acquire_from_library(kKvex);
}
HGLOBAL AcquirePanoPanovel(HWND) {
    return acquire_from_library(kPanovel);
}

HGLOBAL AcquirePanoDxis(HWND) {
    clear_exposure();
    // A picture left by an earlier run belongs to no one: it must not be
    // filed under this patient.
    if (FileExists(kDxisImage)) DeleteFile(kDxisImage);
    char patient[48] = {};
    JoinNameFirstName(patient, CurrentPatient.patient.name, CurrentPatient.patient.first_name);
    std::string command = std::string(kDxisProgram) + " /a /u:" + patient;
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION started{};
    if (!CreateProcess(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &started))
        return HGLOBAL();
    FocusWorkWindow();
    LockToolWindows(1);
    run_until_ended(started.hProcess);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    HGLOBAL dib{};
    if (FileExists(kDxisImage)) {
        dib = LoadBmpFile(kDxisImage);
        if (dib) DeleteFile(kDxisImage);
    }
    LockToolWindows(0);
    FocusWorkWindow();
    return dib;
}
