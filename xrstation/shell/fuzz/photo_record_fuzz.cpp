// A photo record as any program may have stored it: 1,044 bytes after the
// patient number, paths unterminated, '@' alone, dots, control bytes. The
// record read back holds no control byte in its paths and always ends, the
// paths taken from it stay within their slot, and the panel's image lookup
// over it never reads outside the record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "patient_photos.h"
#include "patient_store.h"
#include "photo_records.h"
#include "program_state.h"
#include "record_file_access.h"
#include "store_globals.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/window.h"

namespace {

namespace op = zwbtrdll::op;

constexpr std::int32_t kPatient = 42;

std::string photos_path() {
    return std::string(DataFolder) + "PHOTOS.DAT";
}

HWND prepare() {
    CreateDirectory("C:\\PHOTOFUZZ", nullptr);
    std::strcpy(DataFolder, "C:\\PHOTOFUZZ\\");
    std::strcpy(ImageRootFolders.stills, "C:\\PHOTOFUZZ\\");
    DeleteFile(photos_path().c_str());
    BtrieveStart("");
    if (WritePhotoRecord(kPatient, "") != 1) std::abort();
    CurrentPatient.patient.number = kPatient;
    return CreateWindow("STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
}

void store(PhotoRecord& record) {
    PositionBlock block{};
    if (OpenRecordFile(block, photos_path()) != 0) std::abort();
    std::int32_t key = kPatient;
    record.patient_number = kPatient;
    PhotoRecord old{};
    WORD length = sizeof old;
    if (BtrieveCall(op::kGetEqual, block.data(), &old, &length, &key, 0) != 0) std::abort();
    length = sizeof record;
    if (BtrieveCall(op::kUpdate, block.data(), &record, &length, &key, 0) != 0) std::abort();
    length = 0;
    BtrieveCall(op::kClose, block.data(), nullptr, &length, nullptr, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const HWND window = prepare();
    PhotoRecord record{};
    std::memcpy(&record, data, std::min(size, sizeof record));
    store(record);

    HGLOBAL block = LoadPhotoRecord(kPatient);
    if (!block) std::abort();
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block));
    if (GlobalSize(block) < kPhotoRecordBlockSize || bytes[1043] != 0 || bytes[1044] != 0)
        std::abort();
    for (std::size_t i = offsetof(PhotoRecord, paths); i < 1043; ++i)
        if (bytes[i] < ' ') std::abort();
    const auto* read = reinterpret_cast<const PhotoRecord*>(bytes);
    for (const auto& slot : read->paths) {
        const std::string path = RecordedPhotoPath(slot);
        if (path.size() > kPhotoPathSize || path.find('\0') != std::string::npos) std::abort();
        if (!path.empty() && path.back() == ' ') std::abort();
    }
    GlobalUnlock(block);
    GlobalFree(block);

    RefreshPhotoPanel(window);
    GetPhotoDib(window, 0);
    RefreshPhotoPanel(window);
    return 0;
}
