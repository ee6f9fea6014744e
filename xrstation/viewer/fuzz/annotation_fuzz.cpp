// Drawings come from radiograph files: any object blocks, with any sizes,
// types and counts, under any orientation code, must be bounded, hit,
// painted, re-oriented and copied without a read or write beyond their
// blocks. The input: the orientation code, the image and pane sizes, the
// selected object, then objects as a u16 block length and that many bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "annotation_bounds.h"
#include "annotation_list.h"
#include "annotation_paint.h"
#include "annotation_state.h"
#include "dibkit/dib_toolkit.h"
#include "fuzz_context.h"
#include "pane_geometry.h"
#include "pane_props.h"
#include "radio_info.h"
#include "radio_records.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

// Turns one fuzz input into a drawing list, hangs it on a single record and shows that record
// through an invisible pane. The paint, bounds and hit calls find the list through the pane's
// properties, while copying takes the list's handle and re-orienting and removing take the record.
// The calls that may change the list come last, so the reading calls see the input's objects as
// built. Nothing compares results: a run fails only by a crash or a sanitizer report.
constexpr std::size_t kParameters = 8;
constexpr std::size_t kMaxObjects = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kParameters) return 0;
    EnsureFuzzContext();
    Context->displayMode = display_mode::kSingle;
    // Bit 0 of this byte is the fit flag and bits 1 and 2 inflate the object count; the whole byte
    // serves again as the code for OrientAnnotationList.
    Context->fitToPane = data[7] & 1;
    Context->smallImageFrame = {10, 10, 200, 250};
    const LONG iw = 1 + (data[1] | data[2] << 8) % 700, ih = 1 + data[3] * 2;
    const int pane_w = 1 + data[4] * 2, pane_h = 1 + data[5] * 2;

    std::vector<std::uint32_t> handles;
    std::size_t at = kParameters;
    while (at + 2 <= size && handles.size() < kMaxObjects) {
        // A length beyond the input is cut to what is left: 500 claimed with 10 bytes remaining
        // gives a 10-byte object, so the copy stays inside the data.
        const std::size_t length = std::min<std::size_t>(data[at] | data[at + 1] << 8, size - at - 2);
        at += 2;
        // An empty object still gets one zero byte, because a movable block of size 0 would have
        // no memory to lock.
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
    const std::int32_t count = static_cast<std::int32_t>(handles.size()) + (data[7] >> 1 & 3);
    std::memcpy(l, &count, 4);
    // An empty vector may give a null pointer, which memcpy must not receive even for 0 bytes.
    if (!handles.empty()) std::memcpy(l + 4, handles.data(), 4 * handles.size());
    GlobalUnlock(drawings);

    HGLOBAL image = NewGreyDib(iw, ih, nullptr);
    HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, radio_info::kSize);
    if (RadioInfo* r = radio_records::LockRecord(list, 0)) {
        radio_info::sign(*r);
        r->image_marker = radio_info::kBitmapMarker;
        r->gamma = 100;
        r->working_image = image.value;
        r->orientation = data[0];
        r->annotations = static_cast<std::uint32_t>(drawings);
        GlobalUnlock(list);
    }
    HWND pane = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, pane_w, pane_h, HWND(), HMENU(),
                               GetModuleHandle(nullptr), nullptr);
    SetPaneProp(pane, pane_props::kList, list.value);
    SetPaneProp(pane, pane_props::kIndex, 0);
    // Gives 0 to 33, so the selection can also lie beyond the 32 objects a list can have.
    AnnotationTools.selected = data[6] % (kMaxObjects + 2);
    HDC screen_dc = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen_dc);
    HBITMAP bitmap = CreateCompatibleBitmap(screen_dc, pane_w, pane_h);
    HGDIOBJ previous = SelectObject(dc, bitmap);

    PaintPaneAnnotations(pane, dc);
    RECT r;
    // Goes one past the claimed count: 2 objects with an excess of 3 give a count of 5 and indices
    // 0 to 6.
    for (int i = 0; i <= count + 1; ++i) GetAnnotationBounds(pane, i, &r);
    HitTestAnnotations(pane, dc, data[4], data[5], data[6], &r);
    HGLOBAL copy = CopyAnnotationList(drawings);
    if (RadioInfo* rec = radio_records::LockRecord(list, 0)) {
        OrientAnnotationList(*rec, data[7]);
        RemoveAnnotationObject(*rec, 1 + data[6] % 4);
        // The handle is read back from the record, so that the list freed below is the right one
        // if either call replaced it.
        drawings = HGLOBAL(rec->annotations);
        GlobalUnlock(list);
    }
    FreeAnnotationList(copy);

    // The bitmap has to leave the context first, since GDI does not delete one that is still
    // selected.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen_dc);
    DestroyWindow(pane);
    FreeAnnotationList(drawings);
    // This state outlives the run, so it is reset to keep one input from affecting the next.
    AnnotationTools.selected = 0;
    GlobalFree(list);
    GlobalFree(image);
    return 0;
}
