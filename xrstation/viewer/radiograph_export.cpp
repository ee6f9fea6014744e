// The export of a stored radiograph or video still as a file of its own,
// beside the stored file ("<number>F.jpg" processed, "<number>SF.jpg" as
// stored) or where the user chooses through a save dialog.
#include "radiograph_export.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "dibkit/dib_toolkit.h"
#include "export_copy.h"
#include "image_export.h"
#include "message_boxes.h"
#include "packed_dib.h"
#include "radio_images.h"
#include "settings_store.h"
#include "win/commdlg.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "workstation_context.h"

namespace {

constexpr UINT kFilterDescription = 31038;
// The system's own French texts, Windows-1252.
constexpr char kReplaceQuestion[] = "existe d\xE9j\xE0.\nVoulez-vous le remplacer ?";
constexpr char kSaveAsCaption[] = "Enregistrer sous";

bool ends_with_letters(const char* path, const char* letters) {
    const std::size_t n = path ? std::strlen(path) : 0;
    if (n < 3) return false;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(path[n - 3 + i])) != letters[i]) return false;
    return true;
}

// The image the export copies; null when there is none.
HGLOBAL image_to_export(RadioInfo& record, bool processed, bool sourceChoice) {
    if (!sourceChoice) return record.working_image ? CloneDib(HGLOBAL(record.working_image)) : HGLOBAL();
    if (processed) return LoadedWorkingImageCopy(record);
    if (record.unfiltered_copy) return CloneDib(HGLOBAL(record.unfiltered_copy));
    if (!record.working_image && (!LoadRadioImage(&record) || !record.working_image)) return HGLOBAL();
    return CloneDib(HGLOBAL(record.working_image));
}

// "<folder><number>F.jpg" or "...SF.jpg"; empty when the record's name is
// not a plain file name or the patient's folder is unknown. When the file
// exists the user is asked; empty when he keeps it.
std::string name_beside(HWND owner, const RadioInfo& record, bool processed) {
    std::string base(record.base_name, strnlen(record.base_name, sizeof record.base_name));
    if (const auto dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
    if (!IsPlainFileNumber(base) || !Context || !Context->patientXrayFolder[0]) return {};
    std::string path = std::string(Context->patientXrayFolder) + base + (processed ? "F" : "SF") + ".jpg";
    if (path.size() >= MAX_PATH) return {};
    if (GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        const std::string question = path + " " + kReplaceQuestion;
        if (MessageBox(owner, question.c_str(), kSaveAsCaption, MB_YESNO | MB_ICONWARNING) != IDYES)
            return {};
    }
    return path;
}

// The chosen name with an extension: one that does not end in TIF or JPG
// loses what follows the first '.' of its file name and gets the chosen
// filter entry's. The chosen folder is kept for the next time.
std::string name_chosen(HWND owner, const RadioInfo& record) {
    const bool panoramic = record.kind == radio_info::kKindPanoramic;
    const std::string description = LanguageString(kFilterDescription, 255);
    const std::string jpeg = description + " JPEG(*.jpg)|*.jpg|";
    const std::string tiff = description + " TIFF(*.tif)|*.tif|";
    std::string filter = panoramic ? jpeg + tiff : tiff + jpeg;
    const char separator = filter.back();
    std::replace(filter.begin(), filter.end(), separator, '\0');
    filter.push_back('\0');

    char name[MAX_PATH] = "";
    char folder[MAX_PATH] = "";
    ReadSettingString("Export", "Export", folder, sizeof folder);
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrInitialDir = folder[0] ? folder : nullptr;
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (!GetSaveFileName(&ofn)) return {};

    std::string path = name;
    if (!IsTifPath(path.c_str()) && !IsJpgPath(path.c_str())) {
        // Only the file name is cut: a folder may hold a '.'.
        const auto slash = path.find_last_of('\\');
        const auto dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
        if (dot != std::string::npos) path.resize(dot);
        const bool first_is_jpeg = panoramic;
        const bool jpeg_chosen = (ofn.nFilterIndex == 1) == first_is_jpeg;
        path += jpeg_chosen ? ".jpg" : ".tif";
    }
    if (path.size() >= MAX_PATH) return {};
    if (const auto slash = path.find_last_of('\\'); slash != std::string::npos)
        WriteSetting("Export", "Export", path.substr(0, slash + 1).c_str());
    return path;
}

int colour_bits(HGLOBAL image) {
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
    if (!h) return 0;
    const int bits = h->biBitCount;
    GlobalUnlock(image);
    return bits;
}

// A colour still as it is, a grey image in 8 bits with its table baked in
// when processed.
int write_copy(const char* path, const RadioInfo& record, HGLOBAL image, bool processed) {
    return colour_bits(image) == 24 ? SaveColourImageCopy(path, record, image)
                                    : SaveGreyImageCopy(path, record, image, processed, true);
}

} // namespace

int IsTifPath(const char* path) {
    return ends_with_letters(path, "TIF") ? 1 : 0;
}

int IsJpgPath(const char* path) {
    return ends_with_letters(path, "JPG") ? 1 : 0;
}

int ExportRadiographTo(const char* path, RadioInfo& record, int processed, int sourceChoice) {
    HGLOBAL image = image_to_export(record, processed != 0, sourceChoice != 0);
    if (!image) return 0;
    const int written = write_copy(path, record, image, processed != 0);
    GlobalFree(image);
    return written;
}

void ExportRadiographFile(HWND owner, RadioInfo* record, int processed, int sourceChoice,
                          int besideOriginal) {
    if (!record) return;
    HGLOBAL image = image_to_export(*record, processed != 0, sourceChoice != 0);
    if (!image) return;
    const std::string path =
        besideOriginal ? name_beside(owner, *record, processed != 0) : name_chosen(owner, *record);
    if (!path.empty()) write_copy(path.c_str(), *record, image, processed != 0);
    GlobalFree(image);
}
