// The drawings printed over a radiograph come from its file: any object
// blocks (sizes, types, counts, implant polygons) under any orientation
// code must print without a read beyond their blocks or a run without end.
// The input: the orientation code, the image's width and height (u16 each),
// the printed rectangle's width and height (a byte each, doubled), then
// objects as a u16 block length and that many bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "annotation_list.h"
#include "dibkit/dib_toolkit.h"
#include "fuzz_context.h"
#include "print_annotations.h"
#include "radio_info.h"
#include "radio_records.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user.h"

namespace {

constexpr std::size_t kParameters = 7;
constexpr std::size_t kMaxObjects = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kParameters) return 0;
    EnsureFuzzContext();
    // Image sizes up to 4,096 (0 too: nothing is printed then).
    const int iw = (data[1] | data[2] << 8) % 4097, ih = (data[3] | data[4] << 8) % 4097;
    const int rw = 1 + data[5] * 2, rh = 1 + data[6] * 2;

    std::vector<std::uint32_t> handles;
    std::size_t at = kParameters;
    while (at + 2 <= size && handles.size() < kMaxObjects) {
        const std::size_t length = std::min<std::size_t>(data[at] | data[at + 1] << 8, size - at - 2);
        at += 2;
        HGLOBAL object = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length ? length : 1);
        if (!object) break;
        std::memcpy(GlobalLock(object), data + at, length);
        GlobalUnlock(object);
        handles.push_back(static_cast<std::uint32_t>(object));
        at += length;
    }
    HGLOBAL drawings = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4 + 4 * handles.size());
    auto* l = static_cast<std::uint8_t*>(GlobalLock(drawings));
    // A count claiming more than the block holds is also tried.
    const std::int32_t count = static_cast<std::int32_t>(handles.size()) + (data[0] >> 4 & 3);
    std::memcpy(l, &count, 4);
    if (!handles.empty()) std::memcpy(l + 4, handles.data(), 4 * handles.size());
    GlobalUnlock(drawings);

    HGLOBAL image = iw && ih ? NewGreyDib(iw, ih, nullptr) : HGLOBAL();
    HGLOBAL records = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, radio_info::kSize);
    if (RadioInfo* r = radio_records::LockRecord(records, 0)) {
        radio_info::sign(*r);
        r->image_marker = radio_info::kBitmapMarker;
        r->gamma = 100;
        r->working_image = image.value;
        r->orientation = data[0];
        r->annotations = static_cast<std::uint32_t>(drawings);
        GlobalUnlock(records);
    }

    HDC screen_dc = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen_dc);
    HBITMAP bitmap = CreateCompatibleBitmap(screen_dc, rw + 20, rh + 20);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT target{10, 10, 10 + rw, 10 + rh};
    const PrintedRecord record{records, 0};
    PrintAnnotations(dc, &target, &record);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen_dc);

    FreeAnnotationList(drawings);
    GlobalFree(records);
    if (image) GlobalFree(image);
    return 0;
}
