// Pictures named in captions, loaded from every module a caption can
// choose, each present and absent; a caption library's code never runs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "bouton_paint_common.h"
#include "caption_resources.h"
#include "library_fixture.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/user.h"
#include "window_helpers.h"

namespace uikit32::test {
namespace {

// The top-left colour of bitmap 1 in each module.
constexpr COLORREF kOwn = RGB(0xFF, 0x00, 0xFF);
constexpr COLORREF kBitmapLibrary = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kPictureLibrary = RGB(0x00, 0xC0, 0x00);
constexpr COLORREF kRsc1 = RGB(0x00, 0x00, 0xC0);
constexpr COLORREF kRsc2 = RGB(0xC0, 0x00, 0x00);
constexpr COLORREF kCaptionModule = RGB(0x12, 0x34, 0x56);
// RGB leaves the top byte zero, so no pixel colour can equal this value. Loaded returns it when no
// bitmap came back.
constexpr COLORREF kNone = 0xFFFFFFFF;

class CaptionResourcesTest : public LibraryTest {
  protected:
    // Sets the four libraries to one fixed arrangement, whatever the test left behind, before the
    // base fixture tears down.
    void TearDown() override {
        for (const char* name : {"zwrs321.dll", "zwrs322.dll"}) PlacePictureLibrary(name, false);
        PlacePictureLibrary("zwbmp32.dll", true);
        PlacePictureLibrary("zwpict32.dll", true);
        LibraryTest::TearDown();
    }
    void Present(bool on) {
        for (const char* name : {"zwbmp32.dll", "zwpict32.dll", "zwrs321.dll", "zwrs322.dll"})
            PlacePictureLibrary(name, on);
        // The files are switched before the reattach, so that the library starts over with the new
        // set.
        ASSERT_TRUE(Reattach());
    }
    // The colour of the bitmap that entry `index` of the caption gives, on a
    // window made by `instance`.
    COLORREF Loaded(const char* caption, int index = 0,
                    HINSTANCE instance = GetModuleHandle(nullptr)) {
        HWND parent = MakeDialog(0);
        HWND control = CreateWindowEx(0, "EDIT", caption, WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                                      instance, nullptr);
        HBITMAP bitmap = LoadCaptionBitmaps(control, index, FALSE);
        COLORREF colour = bitmap ? TopLeftColour(bitmap) : kNone;
        // The loaded bitmap belongs to the caller, so it is deleted here once its colour has been
        // read. The control needs no call of its own, since it goes with its parent.
        if (bitmap) DeleteObject(bitmap);
        DestroyWindow(parent);
        return colour;
    }
};

// A library that is missing falls back to the program's own bitmap: "BMP:[@]#1" gives grey with
// zwbmp32.dll there and magenta without it. zwcapmod.dll is not among the libraries Present
// switches, so its rows expect the same colour in both passes.
TEST_F(CaptionResourcesTest, EveryModuleChoicePresentAndAbsent) {
    // Cleared first, so that a mark found after the loop can only come from the loads made in it.
    unsetenv("UIKIT32_CAPTION_MODULE_RAN");
    struct Case {
        const char* caption;
        COLORREF present, absent;
    } cases[] = {
        {"BMP:#1", kOwn, kOwn},
        {"BMP:[]#1", kOwn, kOwn},
        {"BMP:[@]#1", kBitmapLibrary, kOwn},
        {"BMP:[$x]#1", kBitmapLibrary, kOwn},
        {"BMP:[ab]#1", kPictureLibrary, kOwn},
        {"BMP:[zwrsc1.dll]#1", kRsc1, kOwn},
        {"BMP:[ZWRSC2.DLL]#1", kRsc2, kOwn},
        {"BMP:[zwcapmod.dll]#1", kCaptionModule, kCaptionModule},
        {"BMP:[zwcapmod.dll]NAMEDPIC", kCaptionModule, kCaptionModule},
        {"BMP:[nothere.dll]#1", kOwn, kOwn},
        {"BMP:#999", kNone, kNone},
        {"BMP:#0", kNone, kNone},
        {"BMP: #1", kNone, kNone},
        {"No picture", kNone, kNone},
    };
    for (bool present : {true, false}) {
        Present(present);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.caption) + (present ? " present" : " absent"));
            EXPECT_EQ(Loaded(c.caption), present ? c.present : c.absent);
        }
    }
    // Both passes took pictures from zwcapmod.dll, so an unset variable means that its entry point
    // was not run for them.
    EXPECT_EQ(getenv("UIKIT32_CAPTION_MODULE_RAN"), nullptr);
    // The mark does show when the module is loaded with its code.
    HMODULE with_code = LoadLibrary("zwcapmod.dll");
    ASSERT_TRUE(with_code);
    // Without this counter-check, the test above would also pass with a module whose entry never
    // leaves a mark.
    EXPECT_NE(getenv("UIKIT32_CAPTION_MODULE_RAN"), nullptr);
    FreeLibrary(with_code);
    unsetenv("UIKIT32_CAPTION_MODULE_RAN");
}

TEST_F(CaptionResourcesTest, EntriesStripAndTheCreatingModule) {
    // The bar separates entries: in "BMP:|#1" entry 0 is empty and entry 1 is bitmap 1. Index 4
    // lies past the four entries a caption can hold.
    EXPECT_EQ(Loaded("BMP:|#1", 0), kNone);
    EXPECT_EQ(Loaded("BMP:|#1", 1), kOwn);
    EXPECT_EQ(Loaded("BMP:#1", 4), kNone);
    // Loaded as a data file, the module gives its resources without running its entry, and its
    // handle can still be passed as the creating instance.
    HMODULE module = LoadLibraryEx("zwcapmod.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    // Not in the chosen module: the module that made the control.
    EXPECT_EQ(Loaded("BMP:NAMEDPIC", 0, module), kCaptionModule);

    HWND parent = MakeDialog(0);
    HWND c = CreateWindowEx(0, "EDIT", "Text BMP:#1", WS_CHILD, 0, 0, 9, 9, parent, nullptr, module,
                            nullptr);
    // With TRUE the call returns no bitmap, although #1 exists, and cuts the caption from "BMP:"
    // on. The blank before the tag stays.
    EXPECT_FALSE(LoadCaptionBitmaps(c, 0, TRUE));
    char text[64] = {};
    GetWindowText(c, text, sizeof text);
    EXPECT_STREQ(text, "Text ");

    struct Case {
        const char* caption;
        bool icon;
        const char* text_after;
    } icons[] = {
        {"ICO:#3^Shown", true, "Shown"},
        {"Kept ICO:#3", true, "Kept ICO:#3"}, // the caller strips it
        {"ICO:[@]#3^At", true, "At"},
        {"ICO:#77^Not", false, "ICO:#77^Not"},
        {"ICO:", false, "ICO:"},
    };
    // A loaded icon with text after "^" makes that text the whole caption. Without such text, or
    // when the icon is not found, the caption stays as it was.
    for (const auto& i : icons) {
        SCOPED_TRACE(i.caption);
        SetWindowText(c, i.caption);
        EXPECT_EQ(LoadCaptionIcon(c, FALSE) != HICON{}, i.icon);
        GetWindowText(c, text, sizeof text);
        EXPECT_STREQ(text, i.text_after);
    }
    SetWindowText(c, "Before ICO:#3");
    LoadCaptionIcon(c, TRUE);
    GetWindowText(c, text, sizeof text);
    EXPECT_STREQ(text, "Before ");
    FreeLibrary(module);
}

} // namespace
} // namespace uikit32::test
