// The library's controls beside the platform's own, in the same run:
// - a dialog of 40 skinned BOUTON and STATIQUE controls (rounded gradient
//   buttons, transparent statics and boxes over a gradient dialog) painted
//   beside the same dialog of BUTTON and STATIC controls; the counter
//   "x_platform" is the ratio of their times;
// - a 200 x 200 image dragged over a window and over the screen, in mouse
//   moves per second, beside BitBlt of that area; "x_BitBlt" is the time of
//   one move over the time of one BitBlt.
#include <benchmark/benchmark.h>

#include "aspects.h"
#include "bench_support.h"
#include "library_state.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/test_input.h"

namespace {

void SkinsOn() {
    using namespace uikit32;
    bench::DialogSkin(kAspectHGradient);
    AspectGlobalBouton = 1;
    AspectRecord& bouton = GlobalAspect(AspectKind::Bouton);
    bouton.type = 1; // vertical gradient
    bouton.color1 = RGB(255, 255, 255);
    bouton.color2 = RGB(64, 128, 192);
    bouton.rounded = 1;
    bouton.frame = 1;
    bouton.shadow = 1;
}

// Ten rows of four: push buttons, check boxes, statics with relief, frames.
HWND MakeDialog(const char* button_class, const char* static_class, bool own) {
    HWND dialog = uikit32::bench::MakeBenchDialog(400, 320);
    for (int i = 0; i < 40; ++i) {
        int x = 6 + (i % 4) * 98, y = 6 + (i / 4) * 31;
        HMENU id = HMENU(static_cast<std::uint32_t>(100 + i));
        LONG style = WS_CHILD | WS_VISIBLE;
        const char* cls = button_class;
        switch (i % 4) {
        case 0:
            style |= own ? 0x0A00 : BS_PUSHBUTTON;
            break;
        case 1:
            style |= own ? 0x0903 | 0x40 : BS_AUTOCHECKBOX;
            break;
        case 2:
            cls = static_class;
            style |= own ? 0x0265 : SS_CENTER | SS_SUNKEN;
            break;
        default:
            cls = static_class;
            style |= own ? 0x0255 : SS_CENTER | SS_ETCHEDFRAME;
            break;
        }
        CreateWindowEx(0, cls, "Texte", style, x, y, 92, 26, dialog, id, nullptr, nullptr);
    }
    return dialog;
}

void Repaint(HWND dialog) {
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void BM_SkinnedDialogBesidePlatformControls(benchmark::State& state) {
    SkinsOn();
    HWND own = MakeDialog("BOUTON", "STATIQUE", true);
    HWND platform = MakeDialog("BUTTON", "STATIC", false);
    uikit32::bench::TimeBeside(
        state, "x_platform", [&] { Repaint(own); }, [&] { Repaint(platform); });
    DestroyWindow(own);
    DestroyWindow(platform);
}

// --- Drag -----------------------------------------------------------------

constexpr int kImage = 200, kMoves = 64;
HBITMAP drag_image{};
bool drag_on_screen = false;

LRESULT DragBoardProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_LBUTTONDOWN) {
        // The board lies at the screen's top-left corner.
        POINT at{10, 10};
        if (drag_on_screen)
            ZwDragBitmap(drag_image, &at, 20, 20);
        else
            ZwDragBitmapInWindow(w, drag_image, &at, 20, 20);
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

// Argument 0 drags over the window, 1 over the screen.
void BM_DragMovesBesideBitBlt(benchmark::State& state) {
    drag_on_screen = state.range(0) == 1;
    WNDCLASS wc{};
    wc.lpfnWndProc = DragBoardProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "DragBenchBoard";
    static const bool registered = RegisterClass(&wc) != 0;
    (void)registered;
    HWND board = CreateWindowEx(0, "DragBenchBoard", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
    zw::test::pump();
    HDC dc = GetDC(board);
    // The dragged image and the plain copy's source: two bitmaps, since the
    // drag selects its image into a DC of its own (a bitmap lives in one DC
    // at a time).
    drag_image = CreateCompatibleBitmap(dc, kImage, kImage);
    HBITMAP source = CreateCompatibleBitmap(dc, kImage, kImage);
    HDC memory = CreateCompatibleDC(dc);
    RECT all{0, 0, kImage, kImage};
    HGDIOBJ old = SelectObject(memory, drag_image);
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    SelectObject(memory, source);
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    uikit32::bench::TimeBeside(
        state, "x_BitBlt",
        [&] {
            // Moves of 5 pixels, each overlapping the last place.
            zw::test::queue_drag(30, 30, 30 + 5 * kMoves, 30 + 2 * kMoves, kMoves);
            zw::test::pump();
        },
        [&] {
            for (int i = 0; i < kMoves; ++i)
                BitBlt(dc, 10 + 5 * i, 10 + 2 * i, kImage, kImage, memory, 0, 0, SRCCOPY);
        });
    state.counters["moves_per_s"] =
        benchmark::Counter(static_cast<double>(kMoves) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(source);
    DeleteObject(drag_image);
    ReleaseDC(board, dc);
    DestroyWindow(board);
}

BENCHMARK(BM_SkinnedDialogBesidePlatformControls)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragMovesBesideBitBlt)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
