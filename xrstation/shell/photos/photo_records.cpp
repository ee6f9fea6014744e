/*
 * Reads and writes two record files keyed by patient number, one holding photo paths and one
 * holding a visibility bit per practice. Each operation opens its file through a PhotoFile, makes
 * its calls and closes the file when that object goes out of scope. The mask functions share
 * PhotoMask: loading or saving replaces it, and IsPhotoShown tests it against CurrentPractice.
 * LoadPhotoRecord also loads the mask, but for CurrentPatient rather than its argument, so
 * CurrentPatient has to be set first.
 */
#include "photo_records.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "patient_store.h"
#include "practice_config.h"
#include "program_state.h"
#include "record_file_access.h"
#include "record_manager_gate.h"
#include "store_globals.h"
#include "win/memory.h"

std::uint8_t PhotoMask[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

namespace {

namespace op = zwbtrdll::op;
namespace st = zwbtrdll::status;

// Only the 4-byte patient number is the fixed part; the rest is variable-length, so one
// description serves both the 1044-byte path record and the 36-byte mask record. The key allows no
// duplicates, hence one record per patient.
constexpr RecordFileSpec kPhotoFileSpec =
    MakeFileSpec(4, 1024, kFileVariableLength, {{1, 4, kKeyModifiable | kKeyBinary}});

// A record longer than the buffer still fills it from its start, so that status counts as a read.
bool found(int status) {
    return status == st::kSuccess || status == st::kDataBufferTooShort;
}

// One of the two files, open for the life of the object.
class PhotoFile {
  public:
    explicit PhotoFile(const char* name) : path_(std::string(DataFolder) + name) {}
    PhotoFile(const PhotoFile&) = delete;
    PhotoFile& operator=(const PhotoFile&) = delete;
    // Closes only after a successful open, since the position block is meaningless to the record
    // manager before that.
    ~PhotoFile() {
        if (!open_) return;
        WORD length = 0;
        BtrieveCall(op::kClose, block_.data(), nullptr, &length, nullptr, 0);
    }
    int open() {
        const int status = OpenRecordFile(block_, path_);
        open_ = status == st::kSuccess;
        return status;
    }
    // Opens, creating the file when it is missing.
    int open_or_create() {
        int status = open();
        if (status == st::kFileNotFound) {
            // The creation gets a position block of its own, which leaves block_ unused for the
            // open that follows.
            PositionBlock creating{};
            status = CreateRecordFile(creating, path_, kPhotoFileSpec);
            if (status == st::kSuccess) status = open();
        }
        return status;
    }
    // The key is passed as a local copy and the length by value, so whatever the record manager
    // writes back into them does not reach the caller.
    int call(WORD operation, void* data, WORD length, std::int32_t number) {
        char key[4];
        std::memcpy(key, &number, sizeof key);
        return BtrieveCall(operation, block_.data(), data, &length, key, 0);
    }

  private:
    std::string path_;
    PositionBlock block_{};
    bool open_ = false;
};

// Zero when no stills root is set; both path conversions then leave the path as it is.
char root_drive() {
    return ImageRootFolders.stills[0];
}

bool same_letter(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) ==
           std::toupper(static_cast<unsigned char>(b));
}

// A slot that starts with a zero or a blank is empty. The cast keeps bytes above 0x7F from
// comparing as negative and so as empty.
bool slot_used(const char (&slot)[kPhotoPathSize]) {
    return static_cast<unsigned char>(slot[0]) > ' ';
}

// The patient's record read with a waiting lock, edited by `change` (told
// whether one was stored) and written back, or inserted when there was
// none; the file is made when missing. Failures are reported; 1 when stored.
template <class Record, class Change>
int rewrite_record(const char* name, std::int32_t number, Change change) {
    PhotoFile file(name);
    if (const int status = file.open_or_create(); status != st::kSuccess) {
        BtrieveError(status);
        return 0;
    }
    Record record{};
    // The lock is held from this read to the update, so no other station can change the record in
    // between. A patient without a record leaves nothing to lock.
    const int got = file.call(op::kGetEqual + op::kWaitLock, &record, sizeof record, number);
    const bool inserting = got == st::kKeyNotFound;
    if (!inserting && !found(got)) {
        BtrieveError(got);
        return 0;
    }
    change(record, !inserting);
    // Set after the change, so that a new, zeroed record gets its key whatever `change` did.
    record.patient_number = number;
    const int status =
        file.call(inserting ? op::kInsert : op::kUpdate, &record, sizeof record, number);
    if (status == st::kSuccess) return 1;
    // A failed update leaves the record locked; it is released before the error is reported.
    if (!inserting) file.call(op::kUnlock, &record, 0, number);
    BtrieveError(status);
    return 0;
}

} // namespace

// With a root on V:, "v:\a.jpg" is recorded as "@:\a.jpg" and ResolvePhotoPath gives back
// "V:\a.jpg". The record thus stays valid when the root moves to another drive letter.
std::string PhotoPathForRecord(std::string_view path) {
    std::string out(path);
    const char drive = root_drive();
    if (!out.empty() && drive && drive != '@' && same_letter(out[0], drive)) out[0] = '@';
    return out;
}

std::string ResolvePhotoPath(std::string_view path) {
    std::string out(path);
    if (!out.empty() && out[0] == '@' && root_drive()) out[0] = root_drive();
    return out;
}

std::string RecordedPhotoPath(const char (&slot)[kPhotoPathSize]) {
    std::string_view path(slot, kPhotoPathSize);
    // Without a zero byte, find gives npos and the whole 260 bytes are kept.
    path = path.substr(0, path.find('\0'));
    while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
    return ResolvePhotoPath(path);
}

HGLOBAL LoadPhotoRecord(long patient) {
    if (patient == 0) return nullptr;
    PhotoRecord record{};
    int status;
    {
        // The inner scope closes this file before LoadPhotoMask opens the other one. A missing
        // file is neither created nor reported here.
        PhotoFile file("PHOTOS.DAT");
        if (file.open() != st::kSuccess) return nullptr;
        status =
            file.call(op::kGetEqual, &record, sizeof record, static_cast<std::int32_t>(patient));
    }
    if (!found(status)) return nullptr;
    // Zeros are control bytes too, so a short path ends up padded with blanks over its whole slot,
    // and readers have to trim it.
    for (auto& slot : record.paths)
        for (char& c : slot)
            if (static_cast<unsigned char>(c) < ' ') c = ' ';
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kPhotoRecordBlockSize);
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
    if (!bytes) {
        if (block) GlobalFree(block);
        return nullptr;
    }
    std::memcpy(bytes, &record, sizeof record);
    // The last path ends with a terminator whatever the file held.
    bytes[sizeof record - 1] = 0;
    bytes[sizeof record] = 0;
    GlobalUnlock(block);
    LoadPhotoMask();
    return block;
}

int LoadPhotoMask() {
    // Filled first, so that each early return below leaves the photo shown to every practice.
    std::memset(PhotoMask, 0xFF, sizeof PhotoMask);
    PhotoFile file("PHOTOCAB.DAT");
    if (file.open() != st::kSuccess) return 0;
    PhotoMaskRecord record{};
    if (!found(file.call(op::kGetEqual, &record, sizeof record, CurrentPatient.patient.number)))
        return 0;
    std::memcpy(PhotoMask, record.mask, sizeof PhotoMask);
    return 1;
}

int SavePhotoMask(long patient, int, int hide) {
    const int practice = CurrentPractice.number;
    // The mask has 256 bits; a practice number outside them has no bit to change, and nothing is
    // written.
    if (practice < 1 || practice > 256) return 0;
    return rewrite_record<PhotoMaskRecord>(
        "PHOTOCAB.DAT", static_cast<std::int32_t>(patient),
        [hide, practice](PhotoMaskRecord& record, bool stored) {
            // Start from what is stored now, so that another practice's
            // choice made since this patient was shown is kept.
            if (stored)
                std::memcpy(PhotoMask, record.mask, sizeof PhotoMask);
            else
                std::memset(PhotoMask, 0xFF, sizeof PhotoMask);
            // Practice 10 gives byte 31 - 9 / 8 = 30 and bit 9 % 8 = 1, so hiding clears 0x02 in
            // byte 30 and leaves the other practices' bits alone.
            const MaskBit bit = PracticeMaskBit(practice);
            if (hide)
                PhotoMask[bit.byte] &= static_cast<std::uint8_t>(~bit.bit);
            else
                PhotoMask[bit.byte] |= bit.bit;
            std::memcpy(record.mask, PhotoMask, sizeof PhotoMask);
        });
}

int RemovePatientPhoto(long patient, int slot) {
    if (slot < 0 || slot >= kPhotoSlots) return 0;
    PhotoFile file("PHOTOS.DAT");
    if (file.open() != st::kSuccess) return 0;
    const auto number = static_cast<std::int32_t>(patient);
    PhotoRecord record{};
    if (!found(file.call(op::kGetEqual + op::kWaitLock, &record, sizeof record, number))) return 0;
    std::memset(record.paths[slot], 0, kPhotoPathSize);
    // Tested after the slot is cleared: with any path left the record is updated and the other
    // slots keep their places, otherwise it is deleted.
    const bool kept = std::any_of(std::begin(record.paths), std::end(record.paths), slot_used);
    return file.call(kept ? op::kUpdate : op::kDelete, &record, sizeof record, number) ==
                   st::kSuccess
               ? 1
               : 0;
}

int IsPhotoShown() {
    const int practice = CurrentPractice.number;
    // A practice without a bit in the mask sees the photo.
    if (practice < 1 || practice > 256) return 1;
    const MaskBit bit = PracticeMaskBit(practice);
    return (PhotoMask[bit.byte] & bit.bit) ? 1 : 0;
}

int WritePhotoRecord(long patient, std::string_view path) {
    return rewrite_record<PhotoRecord>(
        "PHOTOS.DAT", static_cast<std::int32_t>(patient), [path](PhotoRecord& record, bool) {
            // Clearing the slot and copying at most 259 bytes keeps a terminator; a longer path is
            // cut. The path is stored as given, without the '@' conversion, and slots 1 to 3 keep
            // what they held.
            std::memset(record.paths[0], 0, kPhotoPathSize);
            std::memcpy(record.paths[0], path.data(), std::min(path.size(), kPhotoPathSize - 1));
        });
}
