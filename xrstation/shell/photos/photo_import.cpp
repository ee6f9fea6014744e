/*
 * Turns an image file into a patient's reduced photo and records its path. ImportPatientPhoto lets
 * the user pick a file and hands it to ImportPhotoFile, which resolves the path, decodes the
 * image, shrinks it by a whole factor and has write_photo create the folders and save it through
 * SaveDibAsBmp. The record is written last, so it names the new file only after that file is
 * complete. Small owner classes unlock blocks and close file handles on every return.
 */
#include "photo_import.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "bmp_loading.h"
#include "dibkit/dib_toolkit.h"
#include "file_checks.h"
#include "packed_dib.h"
#include "patient_store.h"
#include "photo_records.h"
#include "radfiles/radfiles.h"
#include "settings_store.h"
#include "store_globals.h"
#include "wait_cursor.h"
#include "win/commdlg.h"
#include "win/files.h"
#include "win/memory.h"

namespace {

constexpr long kPhotoSide = 300;

std::string upper(std::string text) {
    // The cast matters because toupper is undefined for negative values, which accented characters
    // may have as plain char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A global block locked for the life of the object.
class LockedDib {
  public:
    // The header is null for a null handle or a failed lock, and the destructor then unlocks
    // nothing. The block itself is not freed.
    explicit LockedDib(HGLOBAL dib)
        : dib_(dib), header_(dib ? static_cast<BITMAPINFOHEADER*>(GlobalLock(dib)) : nullptr) {}
    // A copy would unlock the same block a second time.
    LockedDib(const LockedDib&) = delete;
    LockedDib& operator=(const LockedDib&) = delete;
    ~LockedDib() {
        if (header_) GlobalUnlock(dib_);
    }
    const BITMAPINFOHEADER* header() const { return header_; }

  private:
    HGLOBAL dib_;
    BITMAPINFOHEADER* header_;
};

// Owns a file handle. Callers call close themselves when its result matters; the destructor covers
// the early exits.
class WrittenFile {
  public:
    explicit WrittenFile(HANDLE handle) : handle_(handle) {}
    WrittenFile(const WrittenFile&) = delete;
    WrittenFile& operator=(const WrittenFile&) = delete;
    ~WrittenFile() { close(); }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool write(const void* bytes, std::size_t size) {
        DWORD written = 0;
        return WriteFile(handle_, bytes, static_cast<DWORD>(size), &written, nullptr) &&
               written == size;
    }
    bool close() {
        if (!valid()) return true;
        const bool closed = CloseHandle(handle_);
        // Forgetting the handle keeps the destructor from closing it again.
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

  private:
    HANDLE handle_;
};

// Both helpers store the lowest byte first, as the BMP format requires: 0x0436 becomes 36 04.
void put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}
void put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// One level: the folder above must be there.
bool make_folder(const std::string& folder) {
    // The last test accepts a folder that someone else created after the first one.
    return FileExists(folder.c_str()) || CreateDirectory(folder.c_str(), nullptr) ||
           GetFileAttributes(folder.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string patient_folder(long patient) {
    // The root is joined without a separator, so it must already end in a backslash.
    return std::string(ImageRootFolders.stills) + "IMAGE\\" + std::to_string(patient);
}

// Writes the photo; its path, or empty when it could not be written.
std::string write_photo(long patient, HGLOBAL photo) {
    const std::string images = std::string(ImageRootFolders.stills) + "IMAGE";
    const std::string folder = patient_folder(patient);
    // Parents come before children, since CreateDirectory makes a single level; the root itself is
    // not created.
    if (!make_folder(images) || !make_folder(folder) || !make_folder(folder + "\\PHOTOPAT"))
        return {};
    const std::string path = PhotoFilePath(patient);
    return SaveDibAsBmp(path.c_str(), photo) ? path : std::string();
}

} // namespace

HGLOBAL DecodePhotoFile(const std::string& path) {
    // The hourglass lasts until the function returns and so covers the decoding.
    WaitCursor hourglass;
    return upper(path).find("BMP") != std::string::npos ? LoadBmpFile(path.c_str())
                                                        : TIFFReadToDIB(path.c_str());
}

PhotoSize PhotoReduction(long width, long height) {
    const long longer = width > height ? width : height;
    // Rounding the factor up keeps the longer side within 300: 1000 by 800 gives (1000 + 299) /
    // 300 = 4, hence 250 by 200. Images that already fit keep their size, with factor 1.
    const long factor = longer > kPhotoSide ? (longer + kPhotoSide - 1) / kPhotoSide : 1;
    return {width / factor, height / factor};
}

std::string PhotoFilePath(long patient) {
    char name[32];
    // Patient 42 gets "PH00042.BMP" in the unpadded folder "42"; numbers over five digits are
    // written in full.
    std::snprintf(name, sizeof name, "PH%05ld.BMP", patient);
    return patient_folder(patient) + "\\PHOTOPAT\\" + name;
}

int SaveDibAsBmp(LPCSTR path, HGLOBAL dib) {
    if (!path || !dib) return 0;
    LockedDib locked(dib);
    const BITMAPINFOHEADER* header = locked.header();
    // Refuses the shorter, older header kind, whose fields are laid out differently.
    if (!header || header->biSize < sizeof(BITMAPINFOHEADER)) return 0;
    const std::uint64_t packed = packed_dib::total_size(*header);
    // The size computed from the header must not exceed the real block, or the write would read
    // past its end. The second limit keeps the file size within 31 bits.
    if (packed > GlobalSize(dib) || packed > 0x7FFFFFFF - 14) return 0;
    const std::uint64_t offset = 14 + packed_dib::bits_offset(*header);
    // Filled byte by byte, so structure padding cannot shift the fields. A 300 by 200 photo of 24
    // bits without colour table has 40 + 180000 packed bytes: file size 180054, pixels at 54.
    std::uint8_t file_header[14] = {'B', 'M'};
    put32(file_header + 2, static_cast<std::uint32_t>(14 + packed)); // file size
    put16(file_header + 6, 0);                                       // reserved
    put16(file_header + 8, 0);                                       // reserved
    put32(file_header + 10, static_cast<std::uint32_t>(offset));     // pixel data offset

    const std::string_view target(path);
    const std::size_t slash = target.rfind('\\');
    const std::string folder(slash == std::string_view::npos ? "." : target.substr(0, slash));
    char temporary[MAX_PATH + 16] = {};
    // With 0 as its number, GetTempFileName also creates the file, so each later failure has to
    // delete it.
    if (!GetTempFileName(folder.c_str(), "PHO", 0, temporary)) return 0;
    bool written;
    {
        // Opened without sharing, so the file must be closed before MoveFileEx can rename it; the
        // block's end sees to that even after a failed write.
        WrittenFile file(CreateFile(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        written = file.valid() && file.write(file_header, sizeof file_header) &&
                  file.write(header, static_cast<std::size_t>(packed)) && file.close();
    }
    if (written && MoveFileEx(temporary, path, MOVEFILE_REPLACE_EXISTING)) return 1;
    DeleteFile(temporary);
    return 0;
}

int ImportPhotoFile(long patient, LPCSTR path) {
    if (!path) return 0;
    // Reads at most kPhotoPathSize characters, even if no terminator comes earlier.
    std::string source(path, strnlen(path, kPhotoPathSize));
    source = upper(ResolvePhotoPath(source));
    HGLOBAL image = DecodePhotoFile(source);
    if (!image) return 0;
    // The source path stays the one recorded unless the reduced photo was really written.
    std::string recorded = source;
    LONG width = 0, height = 0;
    WORD bits = 0;
    if (GetDibSize(image, &width, &height, &bits)) {
        // A top-down image has a negative height, which would spoil the reduction.
        const PhotoSize size = PhotoReduction(width, height < 0 ? -height : height);
        if (HGLOBAL photo = ResizeDib(image, size.width, size.height)) {
            if (std::string written = write_photo(patient, photo); !written.empty())
                recorded = written;
            GlobalFree(photo);
        }
    }
    GlobalFree(image);
    return WritePhotoRecord(patient, PhotoPathForRecord(recorded));
}

int ImportPatientPhoto(HWND window) {
    const long patient = CurrentPatient.patient.number;
    if (patient == 0) return 0;
    char folder[kPhotoPathSize] = {};
    ReadSettingString("Photo", "Dir", folder, sizeof folder);
    const std::string initial = ResolvePhotoPath(folder);
    char file[kPhotoPathSize] = {};
    OPENFILENAME dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window;
    // The filter list ends with two nulls; the second is the literal's own terminator.
    dialog.lpstrFilter = "Images\0*.tif;*.jpg;*.gif;*.pcx;*.bmp\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.lpstrInitialDir = initial.empty() ? nullptr : initial.c_str();
    // OFN_NOCHANGEDIR keeps browsing from changing the program's current directory.
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // Cancelling leaves both the record and the remembered folder as they were.
    if (!GetOpenFileName(&dialog)) return 0;
    const std::string chosen = PhotoPathForRecord(file);
    // The import's result is not passed on: 1 below means only that a file was chosen.
    ImportPhotoFile(patient, chosen.c_str());
    const std::size_t slash = chosen.rfind('\\');
    // The backslash is kept, so "D:\PICS\A.TIF" leaves "D:\PICS\" and a file in a drive's root
    // still leaves a valid folder.
    if (slash != std::string::npos)
        WriteSetting("Photo", "Dir", chosen.substr(0, slash + 1).c_str());
    return 1;
}
