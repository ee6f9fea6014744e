/*
 * Lets the user pick an image file, reads it into a packed bitmap and routes it by colour depth.
 * An 8-bit image goes to HandOver as an acquired radiograph, a 24-bit one is filed as a video
 * still, and any other depth is dropped. The bitmap has one owner at a time, so each route either
 * frees it or passes it on.
 */
#include "file_import.h"

#include <cctype>
#include <cstring>

#include "acquisition.h"
#include "acquisition_sources.h"
#include "acquisition_panel_ids.h"
#include "bmp_loading.h"
#include "dibkit/dib_toolkit.h"
#include "hand_over.h"
#include "message_boxes.h"
#include "pano_driver.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "settings_store.h"
#include "wait_cursor.h"
#include "win/commdlg.h"
#include "win/memory.h"
#include "win/user.h"
#include "workstation_context.h"

namespace sources {
namespace {

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Compares case exactly, so the suffix must be in capitals to match an upper-cased name.
bool ends_with(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// The path chosen in the open-file dialog, upper-cased; empty when none.
std::string choose_file(HWND owner) {
    const std::string description = LanguageString(IDS_IMPORT_FILTER, 127);
    std::string filter = description;
    // The dialog expects description and patterns each ended by a null, then one more null to
    // close the list. They are pushed singly because appending a C string stops at its null.
    filter.push_back('\0');
    filter += "*.tif;*.jpg;*.gif;*.pcx;*.bmp";
    filter.push_back('\0');
    filter.push_back('\0');
    char folder[MAX_PATH] = {};
    ReadSettingString("Import", "Import", folder, sizeof folder);
    char file[MAX_PATH] = {};
    OPENFILENAME dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.lpstrInitialDir = folder[0] ? folder : nullptr;
    dialog.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST |
                   OFN_EXPLORER;
    // Cancelling and a failure of the dialog both end as an empty path.
    if (!GetOpenFileName(&dialog)) return {};
    return upper(file);
}

bool ask_extra_oral(HWND owner) {
    const std::string question = LanguageString(IDS_IMPORT_LARGE_IMAGE, 255);
    return MessageBox(owner, question.c_str(), MessageCaption, MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

} // namespace

HGLOBAL ReadRadiographFile(const std::string& path) {
    WaitCursor hourglass;
    const std::string name = upper(path);
    return ends_with(name, ".BMP") ? LoadBmpFile(name.c_str()) : TIFFReadToDIB(name.c_str());
}

} // namespace sources

void ImportRadiographFile(HWND owner) {
    using namespace sources;
    WorkstationContext& c = *Context;
    // Reset before the dialog opens, so these stay cleared even when the user cancels.
    c.acquiredExtraOral = 0;
    c.levelByte = 0;
    c.keepAdjustments = 0;
    const std::string path = choose_file(owner);
    if (path.empty()) return;
    HGLOBAL dib = ReadRadiographFile(path);
    // The folder is remembered for the next import even when the file could not be read.
    if (const std::size_t slash = path.rfind('\\'); slash != std::string::npos)
        WriteSetting("Import", "Import", path.substr(0, slash).c_str());
    if (!dib) return;
    switch (DibDepth(dib)) {
    case 24:
        // FileAsVideoStill frees the bitmap, so it must not be used or freed after this.
        FileAsVideoStill(dib);
        return;
    case 8:
        break;
    default:
        GlobalFree(dib);
        return;
    }
    LONG width = 0, height = 0;
    WORD bits = 0;
    GetDibSize(dib, &width, &height, &bits);
    // A top-down bitmap has a negative height, hence the sign change. The question is asked only
    // when the size test passes.
    const bool extraOral =
        IsExtraOralSize(width, height < 0 ? -height : height) && ask_extra_oral(owner);
    HandOver(dib, extraOral, pano_driver::kSourceImport);
}
