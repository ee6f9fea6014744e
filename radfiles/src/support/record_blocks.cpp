/*
 * Moves records, drawings and pixels between global memory handles and ordinary C++ objects.
 * Blocks are locked only for a scope and their contents copied out or in, with lengths checked
 * against the block's real size. New blocks go out as handles the caller then owns, while failure
 * paths free what was allocated on the way.
 */
#include "record_blocks.h"

#include <algorithm>
#include <cstring>

#include "image_ops.h"
#include "packed_dib.h"
#include "win/codepage.h"
#include "win/memory.h"

namespace radfiles {

RecordCopy::RecordCopy(HGLOBAL h) : block_(h) {
    // A block shorter than the record leaves the remaining fields zero.
    if (block_) std::memcpy(&record_, block_.data(), std::min(block_.size(), sizeof record_));
}

RecordCopy::~RecordCopy() {
    // Runs before the member block_ is destroyed, so the memory is still locked. Bytes beyond the
    // record's size are left alone.
    if (block_) std::memcpy(block_.data(), &record_, std::min(block_.size(), sizeof record_));
}

Drawings CollectDrawings(const RadioInfo& r) {
    Drawings d;
    LockedBlock list(HGLOBAL(r.annotations));
    if (!list || list.size() < 4) return d;
    std::int32_t count;
    std::memcpy(&count, list.data(), 4);
    if (count <= 0) return d;
    d.count = static_cast<std::uint16_t>(count);
    // A list of 20 bytes has room for (20 - 4) / 4 = 4 handles, even when its count says 10. The
    // reported count stays as stored.
    const std::size_t present =
        std::min<std::size_t>(static_cast<std::size_t>(count), (list.size() - 4) / 4);
    for (std::size_t i = 0; i < present; ++i) {
        std::uint32_t handle;
        std::memcpy(&handle, list.data() + 4 + 4 * i, 4);
        LockedBlock object{HGLOBAL(handle)};
        if (!object || object.size() < 4) continue;
        std::uint32_t size;
        std::memcpy(&size, object.data(), 4);
        // A leading size of 0x10020 counts as 0x20, so 32 bytes are taken.
        size &= 0xFFFF;
        if (size == 0 || size > object.size()) continue;
        d.objects.emplace_back(object.data(), object.data() + size);
    }
    return d;
}

int AppendAnnotationObject(const BYTE* object, DWORD size, RadioInfo& record) {
    // 18 bytes are the least that contain the word at byte 16, whose high byte is changed below.
    if (!object || size < 18) return 0;
    // The list: an i32 count, then that many object handles.
    HGLOBAL list = HGLOBAL(record.annotations);
    std::int32_t count = 0;
    if (list) {
        // This lock ends with its scope, before GlobalReAlloc, which may move the block and leave
        // the pointer stale.
        LockedBlock l(list);
        if (!l || l.size() < 4) return 0;
        std::memcpy(&count, l.data(), 4);
        count = std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>((l.size() - 4) / 4));
    }
    HGLOBAL copy = GlobalAlloc(GHND, size);
    if (!copy) return 0;
    {
        LockedBlock c(copy);
        if (!c) {
            GlobalFree(copy);
            return 0;
        }
        std::memcpy(c.data(), object, size);
        // Byte 17 is the high byte of that little-endian word, so the mask clears bit 15 alone.
        c.data()[17] &= 0x7F; // the viewer's flag in the word at byte 16
    }
    const SIZE_T need = 4 + 4 * SIZE_T(count + 1);
    HGLOBAL grown =
        list ? GlobalReAlloc(list, need, GMEM_MOVEABLE | GMEM_ZEROINIT) : GlobalAlloc(GHND, need);
    if (!grown) {
        GlobalFree(copy);
        return 0;
    }
    LockedBlock l(grown);
    if (!l) {
        GlobalFree(copy);
        if (!list) GlobalFree(grown);
        return 0;
    }
    ++count;
    std::memcpy(l.data(), &count, 4);
    const std::uint32_t handle = static_cast<std::uint32_t>(copy);
    // The count is already raised, so the first object's handle lands at 4 + 4 * 0 = byte 4,
    // written as 4 * count.
    std::memcpy(l.data() + 4 * count, &handle, 4);
    record.annotations = static_cast<std::uint32_t>(grown);
    return 1;
}

void ToOem(std::uint8_t* bytes, std::size_t n) {
    CharToOemBuff(reinterpret_cast<LPCSTR>(bytes), reinterpret_cast<LPSTR>(bytes),
                  static_cast<DWORD>(n));
}

void ToAnsi(std::uint8_t* bytes, std::size_t n) {
    OemToCharBuff(reinterpret_cast<LPCSTR>(bytes), reinterpret_cast<LPSTR>(bytes),
                  static_cast<DWORD>(n));
}

Record32 OemModelRecord(const RadioInfo& record) {
    Record32 model = MakeModelRecord(record);
    ToOem(model.data(), model.size());
    return model;
}

FileTimes WithRecordDate(const FileTimes& times, const RadioInfo& record) {
    // The record's ten date characters need a terminator to be passed as text.
    char date[11];
    std::memcpy(date, record.date, 10);
    date[10] = '\0';
    FileTimes dated = times;
    DateFromText(times.written, date, dated.written);
    return dated;
}

void DibPixelSize(HGLOBAL dib, unsigned& width, unsigned& height) {
    // Zeroed first, so each early return reports 0 x 0.
    width = height = 0;
    LockedBlock b(dib);
    if (!b || b.size() < sizeof(BITMAPINFOHEADER)) return;
    BITMAPINFOHEADER h;
    std::memcpy(&h, b.data(), sizeof h);
    if (h.biWidth <= 0 || h.biHeight == 0) return;
    width = static_cast<unsigned>(h.biWidth);
    height = static_cast<unsigned>(packed_dib::abs_height(h));
}

OutputBlock::~OutputBlock() {
    if (!h_) return;
    GlobalUnlock(h_);
    if (!kept_) GlobalFree(h_);
}

BlockAllocator OutputBlock::allocator() {
    // The function holds `this`: the OutputBlock must outlive it.
    return [this](std::uint64_t bytes) -> std::span<std::uint8_t> {
        if (h_ || bytes > kMaxBlockBytes) return {};
        h_ = GlobalAlloc(zeroed_ ? GHND : GMEM_MOVEABLE, static_cast<SIZE_T>(bytes));
        auto* p = h_ ? static_cast<std::uint8_t*>(GlobalLock(h_)) : nullptr;
        if (!p) return {};
        return {p, static_cast<std::size_t>(bytes)};
    };
}

HGLOBAL OutputBlock::keep() {
    // The block stays locked until this object is destroyed; only then does the caller hold it
    // unlocked.
    kept_ = h_ != nullptr;
    return h_;
}

HGLOBAL NewPixelBlock(const PixelBlock& b, WORD* width, WORD* height) {
    HGLOBAL h = NewBlock(b.data);
    if (h) {
        if (width) *width = static_cast<WORD>(b.width);
        if (height) *height = static_cast<WORD>(b.height);
    }
    return h;
}

HGLOBAL ReadPixelBlockFile(LPCSTR path, PixelReader read, WORD* width, WORD* height) {
    // Declared before the source that borrows its handle, so the file is closed last.
    FileHandle file(OpenForReading(path));
    if (!file.valid()) return nullptr;
    FileSource source(file.get());
    PixelBlock b;
    if (!read(source, b)) return nullptr;
    return NewPixelBlock(b, width, height);
}

} // namespace radfiles
