// Information records and their drawings as they cross the interface: in
// moveable global memory blocks, passed by handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "file_access.h"
#include "global_block.h"
#include "radio_info.h"
#include "radio_readers.h"
#include "radio_tiff.h"
#include "win/types.h"

namespace radfiles {

// A record block, worked on as a full 349-byte record and written back over
// the bytes the block has when the scope ends.
class RecordCopy {
  public:
    explicit RecordCopy(HGLOBAL h);
    ~RecordCopy();
    RecordCopy(const RecordCopy&) = delete;
    RecordCopy& operator=(const RecordCopy&) = delete;

    explicit operator bool() const { return static_cast<bool>(block_); }
    RadioInfo& operator*() { return record_; }
    RadioInfo* operator->() { return &record_; }
    // The block holds all 349 bytes (the level byte among them).
    bool full() const { return block_.size() >= radio_info::kSize; }

  private:
    LockedBlock block_;
    RadioInfo record_{};
};

// The record's drawing objects, as far as they can be read: the list's
// count, and the bytes of each object that can be locked (its leading size,
// modulo 65536, of them; objects claiming more bytes than their block holds
// are left out).
struct Drawings {
    std::uint16_t count = 0;
    std::vector<std::vector<std::uint8_t>> objects;

    std::vector<std::span<const std::uint8_t>> spans() const {
        return {objects.begin(), objects.end()};
    }
};
Drawings CollectDrawings(const RadioInfo& record);

// A copy of one object read from a file joins the record's list (created
// when the record has none), the top bit of its word at byte 16 cleared. 0
// when the list cannot be grown.
int AppendAnnotationObject(const BYTE* object, DWORD size, RadioInfo& record);

// The Model record's texts between the record's code page and the OEM code
// page the files keep them in.
void ToOem(std::uint8_t* bytes, std::size_t n);
void ToAnsi(std::uint8_t* bytes, std::size_t n);

// The Model record as files keep it: tooth digits, then the texts in the
// OEM code page.
Record32 OemModelRecord(const RadioInfo& record);

// A stored file's times with the record's date ("DD/MM/YYYY") as the
// last-write date, at the time of day the file had: a radiograph's date is
// its file's. Times stay as they are for a record with no valid date.
FileTimes WithRecordDate(const FileTimes& times, const RadioInfo& record);

// The pixel size of a packed bitmap held by handle, 0 x 0 when there is
// none or it cannot be read.
void DibPixelSize(HGLOBAL dib, unsigned& width, unsigned& height);

// A moveable block that readers fill in place: locked while they work,
// handed out unlocked, freed when nobody took it. Blocks are zero-filled
// unless the reader writes every byte itself (`zeroed` false).
class OutputBlock {
  public:
    explicit OutputBlock(bool zeroed = true) : zeroed_(zeroed) {}
    ~OutputBlock();
    OutputBlock(const OutputBlock&) = delete;
    OutputBlock& operator=(const OutputBlock&) = delete;

    // Gives one block; a second request gets nothing.
    BlockAllocator allocator();
    // The block, now the caller's.
    HGLOBAL keep();

  private:
    HGLOBAL h_ = nullptr;
    bool kept_ = false;
    bool zeroed_;
};

// A new moveable block holding a reader's pixels, with their size given
// back; 0 when it cannot be allocated.
HGLOBAL NewPixelBlock(const PixelBlock& pixels, WORD* width, WORD* height);

// What a pixel reader takes from the file at `path`, in a new block with
// its size given back; 0 when the file cannot be opened or read.
using PixelReader = bool (*)(ByteSource& file, PixelBlock& out);
HGLOBAL ReadPixelBlockFile(LPCSTR path, PixelReader read, WORD* width, WORD* height);

} // namespace radfiles
