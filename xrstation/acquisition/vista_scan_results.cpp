// The results of a scan: each result pair of the job handed over as an
// acquired image, one at a time, then the job files and the results that a
// window took removed. Results that were not taken stay in the scanner's
// image folder, where the scanner's own program still shows them.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "acquisition.h"
#include "bmp_loading.h"
#include "dibkit/dib_toolkit.h"
#include "file_checks.h"
#include "pano_driver.h"
#include "program_state.h"
#include "vista_scan.h"
#include "viewer.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/profile.h"
#include "win/paint.h"
#include "win/window.h"
#include "window_helpers.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace {

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path cut after its last "." (the whole path and a "." without one).
std::string stem_of(const std::string& path) {
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? path + "." : path.substr(0, dot + 1);
}

std::string profile_text(const std::string& file, const char* section, const char* key) {
    char buffer[kVistaScanText + 1] = {};
    GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file.c_str());
    return buffer;
}

// The names of the files of `pattern` (a folder and a name with "*").
std::vector<std::string> files_of(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATA entry{};
    HANDLE search = FindFirstFile(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(entry.cFileName);
    } while (FindNextFile(search, &entry));
    FindClose(search);
    return names;
}

bool alive(HWND window) {
    return window && IsWindow(window);
}

bool own_prefix(const std::string& identifier) {
    return identifier.compare(0, std::strlen(kVistaScanPrefix), kVistaScanPrefix) == 0;
}

// Until a window has taken the pending image, or the limit has passed.
bool wait_until_taken() {
    return DispatchUntil([] { return AcquiredImagePending == 0; }, kVistaScanTakeLimitMs);
}

} // namespace

int IsOwnVistaScanResult(LPCSTR resultPath) {
    const std::string& own = VistaScanSetup.jobIdentifier;
    return !own.empty() && profile_text(resultPath, "imageinfo", "Identifierstring") == own ? 1 : 0;
}

int VistaScanBitmapExists(LPCSTR resultPath) {
    return FileExists((stem_of(resultPath) + "BMP").c_str()) ? 1 : 0;
}

int IsExtraOralParamSet() {
    const std::string& settings = VistaScanSetup.settingsFile;
    const std::string last =
        profile_text(folder_of(settings) + "VistaScanConfig.ini", "VSESettings", "LastParamSet");
    if (last.empty()) return 0;
    const std::string section = "Param_#" + std::to_string(std::atoi(last.c_str()) + 1);
    std::string types = profile_text(settings, section.c_str(), "ImgTypes");
    for (char& ch : types) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return types.find("INTRA") == std::string::npos ? 1 : 0;
}

int ImportVistaScanImage(LPCSTR resultPath) {
    WorkstationContext& c = *Context;
    SaveCurrentViewerPos();
    OpenAllImagesBrowser(0, HWND());
    if (HGLOBAL dib = LoadBmpFile((stem_of(resultPath) + "BMP").c_str())) {
        LONG width = 0, height = 0;
        WORD bits = 0;
        if (GetDibSize(dib, &width, &height, &bits) && bits == 8) {
            c.acquiredExtraOral = IsExtraOralParamSet();
            if (c.acquiredExtraOral) {
                SelectedTooth = {-1, -1};
                pano_driver::WriteWorkstationExposure(c.panoExpoData, pano_driver::kSourceImport);
            }
            c.acquiredDib = dib;
            c.acquiredWidth = static_cast<std::int16_t>(width);
            c.acquiredHeight = static_cast<std::int16_t>(height < 0 ? -height : height);
            AcquiredImagePending = 1;
        } else {
            GlobalFree(dib);
        }
    }
    if (!AcquiredImagePending) return 0;
    if (!alive(c.statusWindow) && !alive(c.freeLayoutWindow) && !alive(c.viewerWindow))
        OpenViewer(1, ToolWindowParent ? ToolWindowParent : MainWindows.main, 0);
    if (HWND viewer = c.viewerWindow; alive(viewer)) {
        RestoreViewerPos(viewer, c.displayMode, c.acquiredWidth > c.acquiredHeight,
                         c.acquiredExtraOral);
        NudgeWindowSize(viewer);
        InvalidateRect(viewer, nullptr, TRUE);
    }
    return 1;
}

int CollectVistaScanResults() {
    VistaScanState& s = VistaScanSetup;
    bool stopped = false;
    int found = 0;
    for (const std::string& name : files_of(s.imageFolder + "VS*.DAT")) {
        if (name.size() < 9 || name[8] != '.') continue;
        const std::string path = s.imageFolder + name;
        if (!IsOwnVistaScanResult(path.c_str())) continue;
        ++found;
        // One image at a time: the one before must have been taken. When no
        // window takes it, the rest stays for a later look.
        if (stopped || !wait_until_taken()) {
            stopped = true;
            ++s.left;
            continue;
        }
        if (!VistaScanBitmapExists(path.c_str()) || !ImportVistaScanImage(path.c_str())) {
            ++s.left;
            continue;
        }
        if (wait_until_taken()) {
            s.imported.push_back(path);
        } else {
            stopped = true;
            ++s.left;
        }
    }
    const int left = s.left;
    CleanVistaScanFiles();
    if (left > 0) ShowVistaScanMessage(ToolWindowParent, IDS_PLATE_RESULTS_LEFT, {}, left);
    return found;
}

void CleanVistaScanFiles() {
    VistaScanState& s = VistaScanSetup;
    const std::string jobs = folder_of(s.jobFolder);
    for (const std::string& name : files_of(jobs + "VSJob*.ini")) {
        const std::string path = jobs + name;
        if (own_prefix(profile_text(path, "Parameter", "IdentifierString")))
            DeleteFile(path.c_str());
    }
    for (const std::string& result : s.imported) {
        const std::string stem = stem_of(result);
        const std::string folder = folder_of(stem);
        for (const std::string& name : files_of(stem + "*")) DeleteFile((folder + name).c_str());
    }
    s.imported.clear();
    s.left = 0;
    s.jobIdentifier.clear();
    s.jobFile.clear();
}
