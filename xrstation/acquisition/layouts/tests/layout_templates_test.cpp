// The free layout window's template 1000, the tile teeth dialog 1200 and
// their strings in both language libraries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tests/chart_fixture.h"
#include "dialog_utilities.h"
#include "shared_gdi.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/modules.h"
#include "win/resources.h"
#include "win/window.h"

namespace {

INT_PTR CALLBACK quiet(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// The zeroed buffer makes a missing control and an empty caption both come back as "", so a test
// of an empty text needs its own check that the control exists. Captions are cut at 127
// characters.
std::string text_of(HWND dialog, int id) {
    char text[128] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

TEST(LayoutTemplates, BothLanguagesHoldEveryControlAndString) {
    StartChartTestScreen();
    // Loaded before the first template is created, because a dialog naming an unregistered control
    // class normally fails to create as a whole, not just for that control.
    const HINSTANCE controls = LoadLibrary("uikit32.dll"); // the BOUTON and STATIQUE classes
    ASSERT_TRUE(controls);
    RegisterPlainClass("LayoutTemplatesOwner");
    const HWND owner = CreateWindow("LayoutTemplatesOwner", "", WS_POPUP, 0, 0, 1024, 768, HWND(),
                                    HMENU(), GetModuleHandle(nullptr), nullptr);
    const std::vector<int> window_ids{8,   121, 127, 130, 131, 132, 133, 134, 135, 136, 140,
                                      141, 143, 145, 151, 152, 161, 162, 163, 164, 170, 171,
                                      172, 181, 185, 186, 187, 188, 200, 302};
    // One list of ids serves both libraries, so a control added to or dropped from one language
    // alone fails here, with the trace naming the file.
    for (const char* file : {"XRRESEN.DLL", "XRRESFR.DLL"}) {
        SCOPED_TRACE(file);
        const HINSTANCE language = LoadLibrary(file);
        ASSERT_TRUE(language);
        const HWND window = CreateDialogParam(language, MAKEINTRESOURCE(1000), owner, quiet, 0);
        ASSERT_TRUE(window);
        for (int id : window_ids) EXPECT_TRUE(GetDlgItem(window, id)) << "control " << id;
        char name[32] = {};
        GetClassName(GetDlgItem(window, 133), name, sizeof name);
        // Window class names ignore case, so the spelling under which a class was registered must
        // not decide the result.
        EXPECT_STRCASEEQ(name, "LISTBOX");
        // Save shows its caption: the platform's push button, since the
        // control library's push buttons below id 15 carry its stock glyphs.
        GetClassName(GetDlgItem(window, 8), name, sizeof name);
        EXPECT_STRCASEEQ(name, "BUTTON");
        EXPECT_NE(text_of(window, 8), "");
        DestroyWindow(window);

        const HWND teeth = CreateDialogParam(language, MAKEINTRESOURCE(1200), HWND(), quiet, 0);
        ASSERT_TRUE(teeth);
        for (int id = 1201; id <= 1234; ++id) EXPECT_TRUE(GetDlgItem(teeth, id)) << "box " << id;
        for (int id = 1241; id <= 1272; ++id) {
            EXPECT_TRUE(GetDlgItem(teeth, id)) << "label " << id;
            // The empty text alone would also pass for a label that is absent, hence the existence
            // check before it.
            EXPECT_EQ(text_of(teeth, id), "") << "labels are written at run time";
        }
        for (int id : {1, 2}) EXPECT_TRUE(GetDlgItem(teeth, id));
        DestroyWindow(teeth);

        char format[128] = {};
        EXPECT_GT(LoadString(language, 31065, format, sizeof format), 0);
        // LoadString answers 0 for an absent string; the search then makes sure the translation
        // kept its conversion, without which the number would never appear.
        EXPECT_NE(std::string(format).find("%d"), std::string::npos);
        EXPECT_GT(LoadString(language, 31790, format, sizeof format), 0);
        EXPECT_NE(std::string(format).find("999"), std::string::npos);

        // The window's dialogs with the controls their procedures use.
        const std::vector<std::pair<int, std::vector<int>>> dialogs{
            {1001, {201, 202, 203, 204, 1, 2}},
            {1002, {20, 21, 23, 24, 26, 27, 2}},
            {1003, {33, 34, 35, 36, 31, 32, 2}},
            {1005, {50, 1, 2}},
            {1015, {60, 61, 62, 1, 2}},
            {1016, {1, 2}},
            {1017, {1, 2}},
        };
        // Each dialog is created modeless with the silent procedure, so the template is tested
        // alone: no message loop runs and nothing fills or closes the dialog.
        for (const auto& [id, controls_of] : dialogs) {
            const HWND d = CreateDialogParam(language, MAKEINTRESOURCE(id), owner, quiet, 0);
            ASSERT_TRUE(d) << "dialog " << id;
            for (int c : controls_of) EXPECT_TRUE(GetDlgItem(d, c)) << "dialog " << id << " control " << c;
            DestroyWindow(d);
        }
        // Formats: 31000 one number, 31007 a text then a number, 31008 two numbers.
        const std::vector<std::pair<int, std::vector<std::string>>> formats{
            {31000, {"%d"}}, {31007, {"%s", "%d"}}, {31008, {"%d", "%d"}}};
        for (const auto& [id, conversions] : formats) {
            ASSERT_GT(LoadString(language, id, format, sizeof format), 0) << id;
            // The conversions must appear in the listed order, since printf-style arguments are
            // matched by position. A translation of 31007 that put "%d" ahead of "%s" would read a
            // number as a text pointer.
            std::size_t at = 0;
            for (const auto& c : conversions) {
                at = std::string(format).find(c, at);
                EXPECT_NE(at, std::string::npos) << id << " " << c;
                // Going on would increment npos, which wraps to 0, and the next search would start
                // again from the beginning.
                if (at == std::string::npos) break;
                // Steps past the "%" just found. Without it the second "%d" of 31008 would match
                // the first one again, and a format with a single number would pass.
                ++at;
            }
        }
        for (int id : {31002, 31004, 31005, 31006, 31795, 31796})
            EXPECT_GT(LoadString(language, id, format, sizeof format), 0) << id;
        // List 3000: four buttons with their faces.
        const HRSRC faces = FindResource(language, MAKEINTRESOURCE(3000), RT_RCDATA);
        ASSERT_TRUE(faces);
        // The size is compared exactly, so an entry added to or lost from the list in either
        // language shows up even though its bytes are not read.
        EXPECT_EQ(SizeofResource(language, faces), 50u);
        // Freed only after the dialogs made from its templates are destroyed; the control library
        // likewise outlives every window that may use its classes.
        FreeLibrary(language);
    }
    DestroyWindow(owner);
    FreeLibrary(controls);
}

// Width a control's caption takes in its own font.
int caption_width(HWND control, const std::string& text) {
    const HDC dc = GetDC(control);
    // Measures in the font the control reports, so the fonts have to be applied to the dialog
    // beforehand. A control with no font set answers null; the selection then changes nothing and
    // the DC's default font is measured.
    const HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessage(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
    // The control's font must not stay selected in a DC that is given back, so the earlier one
    // returns first.
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

TEST(LayoutTemplates, EveryCaptionOfTheWindowShowsWholeInTheDialogFont) {
    StartChartTestScreen();
    const HINSTANCE controls = LoadLibrary("uikit32.dll");
    ASSERT_TRUE(controls);
    RegisterPlainClass("LayoutCaptionsOwner");
    const HWND owner = CreateWindow("LayoutCaptionsOwner", "", WS_POPUP, 0, 0, 1024, 768, HWND(), HMENU(),
                                    GetModuleHandle(nullptr), nullptr);
    // Must come before SharedFontHandle is asked for the dialog font, which every measurement
    // below depends on.
    CreateSharedGdiObjects(owner);
    // Room the control keeps beside its caption: the frame of a push button,
    // the box of a check box or radio button.
    constexpr int kPush = 10, kBox = 24;
    // Pairs a control id with the room to add to its caption. Controls whose text is written at
    // run time (152, 181, 187) are measured separately below.
    const std::vector<std::pair<int, int>> captions{
        {8, kPush},   {121, kPush}, {127, kPush}, {130, kPush}, {131, kPush}, {134, kPush}, {135, kPush},
        {140, kPush}, {141, kPush}, {145, kPush}, {151, kPush}, {170, kBox},  {171, kBox},  {172, kBox},
        {185, kPush}, {186, kPush}, {188, kPush}, {302, kPush}};
    for (const char* file : {"XRRESEN.DLL", "XRRESFR.DLL"}) {
        SCOPED_TRACE(file);
        const HINSTANCE language = LoadLibrary(file);
        ASSERT_TRUE(language);
        const HWND window = CreateDialogParam(language, MAKEINTRESOURCE(1000), owner, quiet, 0);
        ASSERT_TRUE(window);
        // Replaces the template's font before anything is measured; otherwise the widths would be
        // those of a font the check is not about.
        ApplyDialogFonts(window, SharedFontHandle(kDialogFont));
        const auto width_of = [&](int id) {
            RECT r{};
            GetClientRect(GetDlgItem(window, id), &r);
            return int(r.right - r.left);
        };
        for (auto [id, room] : captions) {
            const std::string text = text_of(window, id);
            // Caption plus room may equal the client width but not exceed it: a push button 60
            // pixels wide takes a caption of up to 50, a check box of that width only 36.
            EXPECT_LE(caption_width(GetDlgItem(window, id), text) + room, width_of(id)) << id << " \"" << text << "\"";
        }
        // Texts written at run time, at their widest: 32 tiles.
        char format[128] = {};
        // Each value replaces the first "%d" still present, so a format "%d/%d" with 32 and 32
        // becomes "32/32". A value with no conversion left is dropped, which lets 31065 pass 0 as
        // an unused second number.
        const auto formatted = [&](int string, int a, int b) {
            LoadString(language, string, format, sizeof format);
            std::string out = format;
            for (int value : {a, b})
                if (const auto at = out.find("%d"); at != std::string::npos) out.replace(at, 2, std::to_string(value));
            return out;
        };
        // Two-digit numbers give the longest text for up to 32 tiles. This control is given 4
        // pixels to spare; the next two may fill their width exactly.
        EXPECT_LE(caption_width(GetDlgItem(window, 181), formatted(31008, 32, 32)) + 4, width_of(181));
        EXPECT_LE(caption_width(GetDlgItem(window, 187), formatted(31065, 32, 0)), width_of(187));
        EXPECT_LE(caption_width(GetDlgItem(window, 152), "32"), width_of(152));
        DestroyWindow(window);
        FreeLibrary(language);
    }
    // The controls hold the shared font until their window is destroyed, so the fonts go only
    // after both language windows are gone.
    DeleteSharedGdiObjects();
    DestroyWindow(owner);
    FreeLibrary(controls);
}

TEST(LayoutTemplates, TheBitmapLibraryHoldsThePlacingCursorsAndTheFaces) {
    const HINSTANCE bitmaps = LoadLibrary("zwbmp32.dll");
    ASSERT_TRUE(bitmaps);
    // LoadCursor hands out shared cursors that are not to be destroyed, whereas each LoadBitmap
    // below creates a bitmap the caller must delete.
    for (int id : {15100, 15101}) EXPECT_TRUE(LoadCursor(bitmaps, MAKEINTRESOURCE(id))) << id;
    for (int id = 3460; id <= 3463; ++id) {
        const HBITMAP face = LoadBitmap(bitmaps, MAKEINTRESOURCE(id));
        EXPECT_TRUE(face) << id;
        if (face) DeleteObject(face);
    }
    FreeLibrary(bitmaps);
}

} // namespace
