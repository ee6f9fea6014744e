#include "tile_windows.h"

#include <cstdio>
#include <cstring>

#include "child_layout.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "frame_drawing.h"
#include "free_layout_state.h"
#include "language_code.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "tile_images.h"
#include "tile_rules.h"
#include "tile_teeth.h"
#include "win/any_handle.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/mul_div.h"
#include "win/paint.h"
#include "win/resources.h"
#include "win/user_draw.h"
#include "win/window.h"
#include "workstation_context.h"

namespace {

constexpr int kTileCursor = 15001;

LPCSTR prop(UINT atom) {
    return MAKEINTATOM(atom);
}

HWND area_of(HWND layoutWindow) {
    return layoutWindow ? GetDlgItem(layoutWindow, kTileAreaItem) : HWND();
}

bool template_mode() {
    return !Context || Context->layoutMode == 0;
}

SIZE client_size(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

void repaint_now(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void select_tile(HWND tile) {
    for (HWND other : FreeLayout.tiles)
        if (other && other != tile && GetProp(other, prop(kTileSelectedProperty))) {
            RemoveProp(other, prop(kTileSelectedProperty));
            repaint_now(other);
        }
    SetProp(tile, prop(kTileSelectedProperty), 1);
    repaint_now(tile);
}

void renumber_click(HWND tile, int index) {
    RenumberTile(CurrentStatusLayout, FreeLayout.tiles, FreeLayout.renumber, index);
    for (HWND t : FreeLayout.tiles)
        if (t) InvalidateRect(t, nullptr, TRUE);
    FreeLayout.modified = 1;
    ShowRenumberCounter();
}

void start_move(HWND tile, int index) {
    SetWindowPos(tile, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetCapture(tile);
    GetCursorPos(&FreeLayout.downCursor);
    GetWindowRect(tile, &FreeLayout.downRect);
    FreeLayout.moving = 1;
    FreeLayout.dx = FreeLayout.dy = 0;
    select_tile(tile);
    if (Modules.bitmaps)
        if (HCURSOR cursor = LoadCursor(Modules.bitmaps, MAKEINTRESOURCE(kTileCursor))) SetCursor(cursor);
}

void move_tile(HWND tile) {
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT area{};
    GetWindowRect(area_of(FreeLayout.layoutWindow), &area);
    const RECT& down = FreeLayout.downRect;
    const int w = down.right - down.left, h = down.bottom - down.top;
    const int x = ClampMovingTile(cursor.x + down.left - FreeLayout.downCursor.x, w, area.left, area.right);
    const int y = ClampMovingTile(cursor.y + down.top - FreeLayout.downCursor.y, h, area.top, area.bottom);
    POINT corner{x, y};
    MapWindowPoints(nullptr, GetParent(tile), &corner, 1);
    SetWindowPos(tile, nullptr, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOCOPYBITS | SWP_NOACTIVATE);
    FreeLayout.dx = x - down.left;
    FreeLayout.dy = y - down.top;
}

void end_move(HWND tile, int index) {
    if (FreeLayout.moving == 1) {
        StatusTile& t = CurrentStatusLayout.tiles[index];
        const SIZE area = client_size(area_of(FreeLayout.layoutWindow));
        const SIZE size = client_size(tile);
        t.x = std::int16_t(ClampReleasedTile(t.x + FreeLayout.dx, size.cx, area.cx));
        t.y = std::int16_t(ClampReleasedTile(t.y + FreeLayout.dy, size.cy, area.cy));
        NormalizeTilePosition(index);
    }
    FreeLayout.moving = -1;
    SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
    ReleaseCapture();
}

} // namespace

bool FillTileGradient(HDC dc, const RECT* rect, int ordinal, COLORREF from, COLORREF to) {
    using GradientProc = void(WINAPI*)(HDC, const RECT*, COLORREF, COLORREF);
    HMODULE library = GetModuleHandle("uikit32.dll");
    if (!library) return false;
    const auto fill = reinterpret_cast<GradientProc>(GetProcAddress(library, MAKEINTRESOURCE(ordinal)));
    if (!fill) return false;
    fill(dc, rect, from, to);
    return true;
}

int TileIndexOf(HWND tile) {
    if (!tile) return -1;
    for (int i = 0; i < kMaxLayoutTiles; ++i)
        if (FreeLayout.tiles[i] == tile) return i;
    return -1;
}

int RegisterTileClass(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TileWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kTileClass;
    return RegisterClass(&wc) != 0;
}

void UnregisterTileClass(HINSTANCE instance) {
    UnregisterClass(kTileClass, instance);
}

void SetInitialTileArea(HWND layoutWindow) {
    FreeLayout.layoutWindow = layoutWindow;
    FreeLayout.tileArea = area_of(layoutWindow);
    const SIZE size = client_size(FreeLayout.tileArea);
    FreeLayout.initialWidth = size.cx;
    FreeLayout.initialHeight = size.cy;
    FreeLayout.baseBigSide = TileBigSide(size.cx);
    FreeLayout.baseSmallSide = TileSmallSide(size.cx);
}

int CreateTileWindow(HWND layoutWindow, int index, int x, int y, int orientation, int create) {
    if (index < 0 || index >= kMaxLayoutTiles) return 0;
    HWND& window = FreeLayout.tiles[index];
    if (!create) {
        FreeTileThumbnail(index);
        if (window) DestroyWindow(window);
        window = HWND();
        return 1;
    }
    if (window) return 1;
    const HWND area = area_of(layoutWindow);
    RECT box{};
    if (!area || !GetWindowRect(area, &box)) return 0;
    const int big = TileBigSide(box.right - box.left);
    const int small = TileSmallSide(box.right - box.left);
    const int w = orientation ? big : small;
    const int h = orientation ? small : big;
    if (!(box.left < x && x < box.right - w && box.top < y && y < box.bottom - h)) return 0;
    POINT at{x, y};
    MapWindowPoints(nullptr, layoutWindow, &at, 1);
    window = CreateWindow(kTileClass, "", WS_CHILD | WS_VISIBLE, at.x, at.y, w, h, layoutWindow,
                          HMENU(), Modules.program, nullptr);
    if (!window) return 0;
    // Over the tile area, which clips its siblings.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    POINT in_area{x, y};
    MapWindowPoints(nullptr, area, &in_area, 1);
    StatusTile& t = CurrentStatusLayout.tiles[index];
    t.number = std::int16_t(index);
    t.x = std::int16_t(in_area.x);
    t.y = std::int16_t(in_area.y);
    t.landscape = std::int16_t(orientation ? 1 : 0);
    NormalizeTilePosition(index);
    return 1;
}

void NormalizeTilePosition(int index) {
    if (index < 0 || index >= kMaxLayoutTiles) return;
    if (!FreeLayout.initialWidth || !FreeLayout.initialHeight) return;
    const SIZE now = client_size(FreeLayout.tileArea);
    if (!now.cx || !now.cy) return;
    const StatusTile& t = CurrentStatusLayout.tiles[index];
    FreeLayout.normalX[index] = t.x * FreeLayout.initialWidth / now.cx;
    FreeLayout.normalY[index] = t.y * FreeLayout.initialHeight / now.cy;
}

int PlaceTilesInArea(HWND layoutWindow) {
    const HWND area = area_of(layoutWindow);
    RECT recorded{};
    if (!area || !GetRecordedChildRect(layoutWindow, area, &recorded)) return 0;
    const int rw = recorded.right - recorded.left, rh = recorded.bottom - recorded.top;
    if (!rw || !rh || !FreeLayout.initialWidth || !FreeLayout.initialHeight) return 0;
    const SIZE now = client_size(area);
    for (int i = 0; i < kMaxLayoutTiles; ++i) {
        const HWND tile = FreeLayout.tiles[i];
        if (!tile) continue;
        StatusTile& t = CurrentStatusLayout.tiles[i];
        t.x = std::int16_t(FreeLayout.normalX[i] * now.cx / FreeLayout.initialWidth);
        t.y = std::int16_t(FreeLayout.normalY[i] * now.cy / FreeLayout.initialHeight);
        POINT at{t.x, t.y};
        MapWindowPoints(area, layoutWindow, &at, 1);
        const int across = t.landscape ? FreeLayout.baseBigSide : FreeLayout.baseSmallSide;
        const int down = t.landscape ? FreeLayout.baseSmallSide : FreeLayout.baseBigSide;
        MoveWindow(tile, at.x, at.y, across * now.cx / rw, down * now.cy / rh, FALSE);
        InvalidateRect(tile, nullptr, TRUE);
    }
    return 1;
}

LRESULT CALLBACK TileWndProc(HWND tile, UINT message, WPARAM wParam, LPARAM lParam) {
    const int index = TileIndexOf(tile);
    switch (message) {
    case WM_LBUTTONDOWN:
        if (index < 0) return 0;
        if (FreeLayout.renumbering) {
            renumber_click(tile, index);
        } else if (template_mode()) {
            start_move(tile, index);
        } else {
            SetCapture(tile);
            FreeLayout.moving = 1;
            select_tile(tile);
            SelectTileImageInList(tile);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (FreeLayout.renumbering || GetCapture() != tile || FreeLayout.moving != 1) return 0;
        if (template_mode()) {
            move_tile(tile);
        } else {
            DragTileImage(tile, index, {short(LOWORD(lParam)), short(HIWORD(lParam))});
            FreeLayout.moving = -1;
        }
        return 0;
    case WM_LBUTTONUP:
        if (FreeLayout.renumbering || index < 0) return 0;
        if (template_mode()) {
            end_move(tile, index);
        } else {
            FreeLayout.moving = -1;
            SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
            ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if (!FreeLayout.renumbering && !template_mode())
            PostMessage(GetParent(tile), WM_COMMAND, 1, 0);
        return 0;
    case WM_RBUTTONDOWN:
        if (FreeLayout.renumbering) return 0;
        DialogBoxParam(Modules.language, MAKEINTRESOURCE(kTileTeethDialog), GetParent(tile),
                       TileTeethDlgProc, LPARAM(tile.value));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(tile, &ps);
        PaintTile(tile, dc);
        EndPaint(tile, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 0;
    case WM_DESTROY:
        RemoveAllProps(tile);
        return 0;
    }
    return DefWindowProc(tile, message, wParam, lParam);
}

void PaintTile(HWND tile, HDC dc) {
    const int index = TileIndexOf(tile);
    if (index < 0) return;
    RECT client{};
    GetClientRect(tile, &client);
    if (!PaintTileImage(tile, index, dc) &&
        !(GetDeviceCaps(dc, BITSPIXEL) >= 15 &&
          FillTileGradient(dc, &client, kHorizontalGradient, RGB(0xC8, 0xC8, 0xC8), RGB(0xE6, 0xE6, 0xE6))))
        FillRect(dc, &client, SharedBrush(15));

    if (GetProp(tile, prop(kTileSelectedProperty))) {
        FrameRect(dc, &client, SharedBrush(10));
    } else {
        RECT frame = client;
        --frame.right;
        --frame.bottom;
        DrawFrame3D(dc, &frame, 15, 8);
    }

    char number[8];
    const int n = std::snprintf(number, sizeof number, "%d", index + 1);
    RECT text = client;
    const bool renumbering = FreeLayout.renumbering != 0;
    SetBkMode(dc, TRANSPARENT);
    DrawShadowText(dc, number, n, &text, renumbering ? DT_RIGHT : DT_LEFT, renumbering ? 0 : 8, 15);

    const StatusTile& t = CurrentStatusLayout.tiles[index];
    if (!(t.teeth[0] | t.teeth[1] | t.teeth[2] | t.teeth[3])) return;
    char teeth[100];
    FormatTileTeeth(teeth, index);
    LOGFONT face{};
    if (HFONT dialog = SharedFontHandle(kDialogFont)) GetObject(dialog, sizeof face, &face);
    const int height = MulDiv(11, GetDeviceCaps(dc, LOGPIXELSY), 72);
    face.lfHeight = height < 16 ? 16 : height;
    face.lfWeight = 100;
    face.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    face.lfQuality = 6;
    if (std::strncmp(LanguageCode, "JPN", 3) == 0) std::snprintf(face.lfFaceName, LF_FACESIZE, "Tahoma");
    HFONT font = CreateFontIndirect(&face);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, SharedGdi.colours[0]);
    RECT line = client;
    DrawText(dc, teeth, -1, &line, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    DeleteObject(font);
}

INT_PTR CALLBACK TileTeethDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    static HWND tile;
    switch (message) {
    case WM_INITDIALOG: {
        tile = HWND(std::uint32_t(lParam));
        const int index = TileIndexOf(tile);
        if (index < 0) return TRUE;
        char title[160] = {};
        GetWindowText(dialog, title, 100);
        const std::size_t used = std::strlen(title);
        std::snprintf(title + used, sizeof title - used, " : Tile #%d", index + 1);
        SetWindowText(dialog, title);
        for (int id = kFirstToothLabel; id < kFirstToothLabel + 32; ++id)
            SetDlgItemText(dialog, id, ToothLabel(id).c_str());
        const StatusTile& t = CurrentStatusLayout.tiles[index];
        for (int id = kFirstToothBox; id < kFirstToothBox + 32; ++id) {
            int q = 0, bit = 0;
            ToothBoxBit(id, q, bit);
            CheckDlgButton(dialog, id, (t.teeth[q] >> bit) & 1);
        }
        CheckDlgButton(dialog, kHalfTurnBox, t.halfTurn ? 1 : 0);
        CheckDlgButton(dialog, kMirrorBox, t.mirror ? 1 : 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            const int index = TileIndexOf(tile);
            if (index >= 0) {
                StatusTile& t = CurrentStatusLayout.tiles[index];
                std::uint8_t teeth[4] = {};
                for (int id = kFirstToothBox; id < kFirstToothBox + 32; ++id) {
                    int q = 0, bit = 0;
                    ToothBoxBit(id, q, bit);
                    if (IsDlgButtonChecked(dialog, id)) teeth[q] |= std::uint8_t(1 << bit);
                }
                std::memcpy(t.teeth, teeth, 4);
                t.halfTurn = IsDlgButtonChecked(dialog, kHalfTurnBox) ? 1 : 0;
                t.mirror = IsDlgButtonChecked(dialog, kMirrorBox) ? 1 : 0;
                FreeLayout.modified = 1;
                InvalidateRect(tile, nullptr, TRUE);
            }
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    case WM_CLOSE:
    case WM_DESTROY:
        return 0;
    }
    return CommonDlgProc(dialog, message, wParam, lParam);
}

void PaintAreaGrid() {
    const HWND area = FreeLayout.tileArea;
    if (!area || !template_mode() || !FreeLayout.grid) return;
    HDC dc = GetDC(area);
    RECT r{};
    GetClientRect(area, &r);
    SetBkColor(dc, SharedGdi.colours[kButtonFace]);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x32, 0x32, 0x32));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int y = r.top + 10; y < r.bottom - 10; y += 10)
        for (int x = r.left + 10; x < r.right - 10; x += 10) {
            MoveToEx(dc, x, y, nullptr);
            LineTo(dc, x + 1, y);
        }
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(area, dc);
}

void ShowRenumberCounter() {
    const HWND window = FreeLayout.layoutWindow;
    if (!window) return;
    char text[64] = {};
    if (FreeLayout.renumber.counter >= 0) {
        char format[64] = {};
        LoadString(Modules.language, kRenumberCounterString, format, sizeof format);
        std::snprintf(text, sizeof text, format, FreeLayout.renumber.counter + 1);
    }
    SetDlgItemText(window, kRenumberCounter, text);
}

void EnableRenumberButton(int enable) {
    if (FreeLayout.layoutWindow)
        EnableWindow(GetDlgItem(FreeLayout.layoutWindow, kRenumberButton), enable ? TRUE : FALSE);
}
