/*
 * Draws the strip at the top of the main window with the current practice's name and today's date,
 * and makes the buttons for choosing among several practices. GetPracticeBandRect works out the
 * place afresh at each call, and painting, redrawing and the colour click all start from it, so
 * they agree on the area. With several practices it measures the current practice's button, so
 * CreatePracticeButtons has to run first. The colours are read from the settings at each paint,
 * which is why a changed colour is written there before the redraw.
 */
#include "practice_band.h"

#include <cstdio>
#include <string>

#include "amounts.h"
#include "dialog_items.h"
#include "foreign_practice.h"
#include "frame_drawing.h"
#include "practice_config.h"
#include "program_state.h"
#include "shared_gdi.h"
#include "startup_config.h"
#include "text_utilities.h"
#include "uikit32/uikit32.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/user.h"

namespace {

constexpr char kButtonClass[] = "bouton";
constexpr DWORD kButtonStyle = 0x0600;

int practice_count() {
    return CurrentPractice.count;
}

// The practice's name entry without its trailing blanks (the leading one
// stays).
std::string name_entry(int practice) {
    // Practice numbers start at 1 and the table at 0, hence the minus one.
    std::string name(CurrentPractice.names[practice - 1]);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// The first colour lies at both ends of the band and the second in its middle. The type plays no
// part in the drawing here; it is read so that it can be written back unchanged with an edited
// colour.
struct BandColours {
    int type = 0;
    COLORREF first = 0, second = 0;
};

BandColours band_colours() {
    BandColours c;
    ReadCabColorFromIni(CurrentPractice.number, &c.type, &c.first, &c.second);
    return c;
}

// The bold shared font at three quarters of the band's height.
HFONT make_band_font(int band_height) {
    LOGFONT lf{};
    if (HFONT bold = SharedFontHandle(kBoldFont)) GetObject(bold, sizeof lf, &lf);
    // A band 40 pixels high gives 40 - 10 = 30. The zero width below lets GDI choose the width
    // that suits the new height instead of keeping the shared font's.
    lf.lfHeight = band_height - band_height / 4;
    lf.lfWidth = 0;
    lf.lfWeight = 500;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    return CreateFontIndirect(&lf);
}

void fill_band(HDC dc, const RECT& band) {
    const BandColours c = band_colours();
    if (GetDeviceCaps(dc, BITSPIXEL) > 8) {
        // Two mirrored gradients meet in the middle. For a band from 0 to 101 the halves are 0 to
        // 50 and 50 to 101, so an odd width leaves no gap.
        const int middle = band.left + (band.right - band.left) / 2;
        RECT left = band, right = band;
        left.right = middle;
        right.left = middle;
        fill_rect_Hgradient(dc, &left, c.first, c.second);
        fill_rect_Hgradient(dc, &right, c.second, c.first);
    } else {
        // One flat colour: the shared pen and brush of the practice's entry.
        HGDIOBJ old_pen = SelectSharedPen(dc, CurrentPractice.number);
        HGDIOBJ old_brush = SelectSharedBrush(dc, CurrentPractice.number);
        Rectangle(dc, band.left, band.top, band.right, band.bottom);
        if (old_pen) SelectObject(dc, old_pen);
        if (old_brush) SelectObject(dc, old_brush);
    }
}

} // namespace

void GetPracticeBandRect(HWND main, RECT* rect) {
    RECT client;
    GetClientRect(main, &client);
    // With fewer than two practices there are no buttons to measure, so the panel's top edge sets
    // the height, or the whole client area when there is no panel.
    if (practice_count() < 2) {
        int bottom = client.bottom;
        if (PatientPanel && IsWindow(PatientPanel)) {
            RECT panel;
            GetWindowRect(PatientPanel, &panel);
            POINT top{panel.left, panel.top};
            ScreenToClient(main, &top);
            bottom = top.y;
        }
        *rect = {0, 0, client.right, bottom};
        return;
    }
    // Practice 3 has button 1101 - 1 + 3 = 1103.
    RECT button{0, 0, 0, 0};
    GetItemRectInParent(main, kFirstPracticeButton - 1 + CurrentPractice.number, &button);
    *rect = {button.right, 0, client.right, button.bottom};
}

void RedrawPracticeBand(HWND main) {
    RECT band;
    GetPracticeBandRect(main, &band);
    // No erase is needed, since the paint covers the whole band; erasing first would only make it
    // flicker.
    InvalidateRect(main, &band, FALSE);
    UpdateWindow(main);
}

std::string PracticeBandText() {
    const int number = CurrentPractice.number;
    std::string name = TrimBlanks(CurrentPractice.names[number - 1]);
    // Only the last digit is shown: practice 3 gives "3:" and practice 12 gives "2:".
    std::string text = practice_count() < 2 ? name : std::to_string(number % 10) + ":" + name;
    if (AltDatabaseInUse()) text += " *";
    return text;
}

void PaintPracticeBand(HWND main, HDC dc) {
    RECT band;
    GetPracticeBandRect(main, &band);
    // A panel that touches the top of the client area leaves a band of no height, and a font made
    // for it would be meaningless.
    if (band.right <= band.left || band.bottom <= band.top) return;
    fill_band(dc, band);
    RECT frame = band;
    InflateRect(&frame, -1, -1);
    DrawFrame3DPens(dc, &frame, kGrey, kWhite);

    HFONT font = make_band_font(band.bottom - band.top);
    HGDIOBJ old_font = SelectObject(dc, font);
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    char today[80] = "";
    const int length = GetTodayText(0, today);
    RECT text_rect = band;
    DrawShadowText(dc, today, length, &text_rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, kWhite,
                   kBlack);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const std::string name = PracticeBandText();
    // The name starts two average characters in from the left. The metrics are those of the band's
    // font, so it must still be selected here.
    text_rect.left += 2 * tm.tmAveCharWidth;
    DrawShadowText(dc, name.c_str(), static_cast<int>(name.size()), &text_rect,
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE, kWhite, kBlack);
    SetBkMode(dc, old_mode);
    // The font has to leave the device context before it is deleted, as GDI does not free a
    // selected object properly.
    SelectObject(dc, old_font);
    DeleteObject(font);
}

void CreatePracticeButtons(HWND main) {
    const int count = practice_count();
    if (count < 2) return;
    const int side = SharedGdi.char_height * 3 / 2;
    // Nine buttons at most, so the number after the ampersand stays a single digit. With a
    // character height of 16 the side is 24, and the third button stands at x = 48.
    for (int i = 0; i < count && i < 9; ++i) {
        std::string text = "BB: &" + std::to_string(i + 1) + "   \n\n " + name_entry(i + 1);
        CreateWindowEx(0, kButtonClass, text.c_str(), WS_CHILD | WS_VISIBLE | kButtonStyle,
                       i * side, 0, side, side, main,
                       HMENU(static_cast<std::uint32_t>(kFirstPracticeButton + i)), Modules.program,
                       nullptr);
    }
}

int EditPracticeBandColour(HWND main, POINT point) {
    RECT band;
    GetPracticeBandRect(main, &band);
    if (!PtInRect(&band, point)) return 0;
    // In a band from 100 to 400 a third is 100, so a click at x = 250 edits colour 2 and one at
    // 150 or 350 colour 1.
    const int third = (band.right - band.left) / 3;
    const bool second = point.x >= band.left + third && point.x < band.left + 2 * third;
    BandColours c = band_colours();
    // A reference into the structure, so the chosen colour is already in place when both are
    // written.
    COLORREF& edited = second ? c.second : c.first;
    if (!PickColour(main, &edited)) return 0;
    // The shared table is updated for colour 1 only; colour 2 goes just to the settings.
    if (!second) PracticeColours[CurrentPractice.number - 1][0] = c.first;
    WriteCabColorToIni(CurrentPractice.number, c.type, c.first, c.second);
    RedrawPracticeBand(main);
    return 1;
}
