// Printers of WIN.INI, settings blocks (read within the caller's bytes,
// checked field by field), DocumentProperties, and the metrics a printer DC
// reports for its settings.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "device_settings.h"
#include "printing_test_support.h"
#include "win/message_box.h"
#include "win/profile.h"
#include "zw/paths.h"

using namespace printing_test;
using zw::printing::PrintSettings;

namespace {

// Builds settings blocks byte by byte and follows them through the reader, DocumentProperties and
// CreateDC. global_copy and block_with put a block of an exact size in global memory, settings_of
// reads it back, and the SettingsBlocks tests compare the result with the defaults or the values
// put in. The Printers tests set up WIN.INI with set_devices where they need other printers than
// the fixture's, then check the lookup, the device caps and a document whose settings change
// between pages. The exact allocation size matters, as several cases cut a block short.
HGLOBAL global_copy(const void* bytes, std::size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(h), bytes, size);
    GlobalUnlock(h);
    return h;
}

// A settings block of `size` bytes in a global block, zero but for the
// public fields given.
HGLOBAL block_with(std::size_t size, DWORD fields, short orientation, short paper, short quality,
                   short copies) {
    // The buffer holds at least a whole DEVMODEA, so copying dm fits even when size is 1;
    // global_copy then takes only the first size bytes.
    std::vector<std::uint8_t> bytes(std::max(size, sizeof(DEVMODEA)), 0);
    DEVMODEA dm{};
    dm.dmFields = fields;
    dm.dmOrientation = orientation;
    dm.dmPaperSize = paper;
    dm.dmPrintQuality = quality;
    dm.dmCopies = copies;
    std::memcpy(bytes.data(), &dm, sizeof dm);
    return global_copy(bytes.data(), size);
}

// Returns the settings by value, so the caller may free the block at once.
PrintSettings settings_of(HGLOBAL h) {
    PrintSettings s = zw::printing::settings_of_block(static_cast<DEVMODEA*>(GlobalLock(h)));
    GlobalUnlock(h);
    return s;
}

// Marks the four public fields as present; a value whose bit is missing from dmFields has to be
// ignored.
constexpr DWORD kAll = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_COPIES;

// Runs each row through a real global block. A field is taken only if the block reaches it,
// dmFields marks it and its value is accepted; otherwise its default stands: portrait, A4, 600
// dpi, one copy. A bad field does not spoil its neighbours, since each is compared on its own.
TEST(SettingsBlocks, EveryFieldIsCheckedAndMissingOnesTakeTheDefaults) {
    struct Case {
        const char* what;
        std::size_t size;
        DWORD fields;
        short orientation, paper, quality, copies;
        short want_orientation, want_paper;
        int want_dpi, want_copies;
    };
    // The short sizes follow the layout of DEVMODEA: dmFields takes bytes 40 to 43, dmOrientation
    // 44 and 45, dmPaperSize 46 and 47. So 46 bytes hold the orientation but not the paper, and 42
    // bytes hold half of dmFields, which then counts as marking nothing.
    const Case cases[] = {
        {"all zero", 156, 0, 0, 0, 0, 0, DMORIENT_PORTRAIT, DMPAPER_A4, 600, 1},
        {"all valid", 156, kAll, DMORIENT_LANDSCAPE, DMPAPER_LETTER, 300, 3, DMORIENT_LANDSCAPE,
         DMPAPER_LETTER, 300, 3},
        {"not marked in dmFields", 156, 0, DMORIENT_LANDSCAPE, DMPAPER_LETTER, 300, 3,
         DMORIENT_PORTRAIT, DMPAPER_A4, 600, 1},
        {"out of range", 156, kAll, 7, 99, 1200, -2, DMORIENT_PORTRAIT, DMPAPER_A4, 600, 1},
        {"zero values", 156, kAll, 0, 0, 0, 0, DMORIENT_PORTRAIT, DMPAPER_A4, 600, 1},
        {"draft quality", 156, DM_PRINTQUALITY, 0, 0, DMRES_DRAFT, 0, DMORIENT_PORTRAIT, DMPAPER_A4,
         300, 1},
        {"high quality", 156, DM_PRINTQUALITY, 0, 0, DMRES_HIGH, 0, DMORIENT_PORTRAIT, DMPAPER_A4,
         600, 1},
        // The block ends inside the fields: only what it holds is read.
        {"ends after orientation", 46, kAll, DMORIENT_LANDSCAPE, DMPAPER_LETTER, 300, 3,
         DMORIENT_LANDSCAPE, DMPAPER_A4, 600, 1},
        {"ends inside dmFields", 42, kAll, DMORIENT_LANDSCAPE, DMPAPER_LETTER, 300, 3,
         DMORIENT_PORTRAIT, DMPAPER_A4, 600, 1},
        {"one byte", 1, kAll, DMORIENT_LANDSCAPE, DMPAPER_LETTER, 300, 3, DMORIENT_PORTRAIT,
         DMPAPER_A4, 600, 1},
    };
    for (const Case& c : cases) {
        HGLOBAL h = block_with(c.size, c.fields, c.orientation, c.paper, c.quality, c.copies);
        PrintSettings s = settings_of(h);
        GlobalFree(h);
        EXPECT_EQ(s.orientation, c.want_orientation) << c.what;
        EXPECT_EQ(s.paper, c.want_paper) << c.what;
        EXPECT_EQ(s.dpi, c.want_dpi) << c.what;
        EXPECT_EQ(s.copies, c.want_copies) << c.what;
        // No row is longer than the public 156 bytes, so there is no private part to take a target
        // from.
        EXPECT_EQ(s.target, "") << c.what;
    }
}

// Starts from one valid block with a target and damages it in a different way for each check, so
// an empty target can only come from that damage.
TEST(SettingsBlocks, ThePrivatePartIsReadOnlyWhenWholeAndTerminated) {
    PrintSettings wanted;
    wanted.target = "C:\\PRINTS\\RADIOS";
    auto bytes = zw::printing::block_of_settings("Laser", wanted);
    ASSERT_EQ(bytes.size(), zw::printing::full_block_size());
    EXPECT_LT(bytes.size(), 1960u);

    HGLOBAL whole = global_copy(bytes.data(), bytes.size());
    EXPECT_EQ(settings_of(whole).target, wanted.target);
    GlobalFree(whole);
    // Cut short: the private part is not there, whatever dmDriverExtra says.
    HGLOBAL cut = global_copy(bytes.data(), bytes.size() - 1);
    EXPECT_EQ(settings_of(cut).target, "");
    GlobalFree(cut);
    // A target without its terminator is not a target.
    auto unterminated = bytes;
    // The target begins 8 bytes into the private part, which follows the public DEVMODEA. Filling
    // all kTargetChars bytes leaves no zero within the field, so a reader that looked for one
    // further on would leave it.
    std::memset(unterminated.data() + sizeof(DEVMODEA) + 8, 'x', zw::printing::kTargetChars);
    HGLOBAL h = global_copy(unterminated.data(), unterminated.size());
    EXPECT_EQ(settings_of(h).target, "");
    GlobalFree(h);
    // A pointer that is not a global block: the public part, plus the
    // private part when dmDriverExtra announces it.
    EXPECT_EQ(
        zw::printing::settings_of_block(reinterpret_cast<const DEVMODEA*>(bytes.data())).target,
        wanted.target);
    // A plain DEVMODEA on the stack has nothing of its own behind it. With dmDriverExtra at 0 the
    // reader has to stop at the end of the struct.
    DEVMODEA public_only{};
    std::memcpy(&public_only, bytes.data(), sizeof public_only);
    public_only.dmDriverExtra = 0;
    EXPECT_EQ(zw::printing::settings_of_block(&public_only).target, "");
}

// Adds nothing to PrintingTest but a suite name for the tests below.
class Printers : public PrintingTest {};

// Each entry reads as a driver followed by ports, separated by commas. Blanks around the parts are
// dropped, so " PDF , C:\A , lp:front " gives the driver PDF and two ports, while "PDF" alone
// gives an empty port list and still counts as a printer.
TEST_F(Printers, TheDevicesSectionListsPrintersAndTheirPorts) {
    set_devices({{"Laser", "PDF,C:\\PRINTS"},
                 {"Two ports", " PDF , C:\\A , lp:front "},
                 {"No port", "PDF"}},
                "two PORTS,PDF,C:\\A");
    auto list = zw::printing::installed_printers();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].name, "Two ports");
    EXPECT_EQ(list[1].driver, "PDF");
    EXPECT_EQ(list[1].ports, (std::vector<std::string>{"C:\\A", "lp:front"}));
    EXPECT_TRUE(list[2].ports.empty());
    // The default was written as "two PORTS" and the lookup below asks for "LASER": names match
    // without regard to case, and the result carries the spelling of the section.
    EXPECT_EQ(zw::printing::default_printer()->name, "Two ports");
    EXPECT_EQ(zw::printing::find_printer("LASER")->name, "Laser");

    // A device name not in [devices] opens nothing, nor does a default
    // printer that is no longer installed count as one.
    EXPECT_FALSE(CreateDC(nullptr, "Inkjet", nullptr, nullptr));
    EXPECT_FALSE(CreateDC("winspool", "Inkjet", nullptr, nullptr));
    set_devices({{"Laser", "PDF,C:\\PRINTS"}}, "Gone,PDF,C:\\PRINTS");
    EXPECT_FALSE(zw::printing::default_printer());
    // The driver name given to CreateDC does not matter; the display stays.
    HDC dc = CreateDC("winspool", "laser", nullptr, nullptr);
    EXPECT_TRUE(dc);
    DeleteDC(dc);
    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(display, TECHNOLOGY), DT_RASDISPLAY);
    DeleteDC(display);
}

// Deletes the section and the default device, so the printer, its port and its role as default
// must all be supplied by the printing layer. Contrast the end of the test, where the section
// exists but is empty.
TEST_F(Printers, AWinIniWithoutDevicesGetsAPdfPrinterThatPrints) {
    WriteProfileString("devices", nullptr, nullptr); // no section at all: a fresh installation
    WriteProfileString("windows", "device", nullptr);
    // Starts without the folder, so printing succeeds only if it gets created on the way.
    std::filesystem::remove_all(*zw::to_linux_path("C:\\ZENLA"));
    auto list = zw::printing::installed_printers();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Zenla PDF");
    EXPECT_EQ(list[0].ports, (std::vector<std::string>{"C:\\ZENLA\\PDF"}));
    ASSERT_TRUE(zw::printing::default_printer());
    EXPECT_EQ(zw::printing::default_printer()->name, "Zenla PDF");
    EXPECT_EQ(print_test_document("Zenla PDF", "Premier essai", 1), 1);
    EXPECT_EQ(zw::printing::last_document(), "C:\\ZENLA\\PDF\\Premier essai.pdf");
    // An empty section is an installation without printers: it stays so.
    set_devices({}, "");
    EXPECT_TRUE(zw::printing::installed_printers().empty());
    EXPECT_FALSE(zw::printing::default_printer());
}

// Creates a DC from a settings block for each resolution and orientation and compares what
// GetDeviceCaps reports with fixed numbers.
TEST_F(Printers, DeviceCapsFollowResolutionAndOrientation) {
    struct Case {
        int dpi;
        short orientation;
        int horzres, vertres, physical_width, physical_height, offset, horzsize, vertsize;
    };
    // The printable area is the paper less the offset on both sides: 4960 - 2 * 100 = 4760 and
    // 7016 - 2 * 100 = 6816. The sizes in millimetres describe that area, rounded: 4760 * 25.4 /
    // 600 = 201.5 gives 202, and 6816 gives 288.5, hence 289. Landscape swaps width and height and
    // keeps the offset.
    const Case cases[] = {
        {600, DMORIENT_PORTRAIT, 4760, 6816, 4960, 7016, 100, 202, 289},
        {300, DMORIENT_PORTRAIT, 2380, 3408, 2480, 3508, 50, 202, 289},
        {600, DMORIENT_LANDSCAPE, 6816, 4760, 7016, 4960, 100, 289, 202},
        {300, DMORIENT_LANDSCAPE, 3408, 2380, 3508, 2480, 50, 289, 202},
    };
    for (const Case& c : cases) {
        HGLOBAL block = settings_block("Laser", c.dpi, c.orientation);
        HDC dc = CreateDC(nullptr, "Laser", nullptr, static_cast<DEVMODEA*>(GlobalLock(block)));
        // The block is unlocked and freed before any caps are read, so the DC must have taken its
        // settings during CreateDC.
        GlobalUnlock(block);
        GlobalFree(block);
        ASSERT_TRUE(dc);
        const std::string what = std::to_string(c.dpi) +
                                 (c.orientation == DMORIENT_PORTRAIT ? " portrait" : " landscape");
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzres) << what;
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertres) << what;
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi) << what;
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpi) << what;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.physical_width) << what;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.physical_height) << what;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), c.offset) << what;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), c.offset) << what;
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.horzsize) << what;
        EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.vertsize) << what;
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24) << what;
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER) << what;
        EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_BANDING, 0) << what;
        EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_DIBTODEV, 0) << what;
        DeleteDC(dc);
    }
    // Banding belongs to the device, not to the settings: Laser must not report it above, Bander
    // must.
    HDC bander = CreateDC(nullptr, "Bander", nullptr, nullptr);
    EXPECT_NE(GetDeviceCaps(bander, RASTERCAPS) & RC_BANDING, 0);
    DeleteDC(bander);
}

// Takes the stock font's LOGFONT, changes size and precision, and checks that the new font has the
// size asked for in device pixels.
TEST_F(Printers, TheSystemFontRecreatedForTrueTypeScalesToTheDevice) {
    zw::gdi::use_test_font(false);
    HDC dc = CreateDC(nullptr, "Laser", nullptr, nullptr); // 600 dpi
    LOGFONTA lf{};
    GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    // A negative height asks for the character height, which leaves out the internal leading; that
    // is why the check subtracts tmInternalLeading from tmHeight to get 73.
    lf.lfHeight = -73;
    lf.lfWidth = 31;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 73);
    EXPECT_EQ(tm.tmAveCharWidth, 31);
    // The font must leave the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

// Passes one block from DocumentProperties on to CreateDC and compares both views of it, then
// tries the inputs that must be refused.
TEST_F(Printers, DocumentPropertiesHandsOutBlocksThatCreateDcReadTheSame) {
    char name[] = "Laser";
    const LONG size = DocumentProperties(HWND(), HANDLE(), name, nullptr, nullptr, 0);
    ASSERT_GT(size, 0);
    EXPECT_LT(size, 1960);

    // Through a printer handle and a caller's block whose orientation it keeps.
    HANDLE printer = HANDLE();
    ASSERT_TRUE(OpenPrinter(name, &printer, nullptr));
    // Only orientation and quality are marked, so the paper of 0 must not be taken; the output
    // below shows A4 in its place.
    HGLOBAL in = block_with(static_cast<std::size_t>(size), DM_ORIENTATION | DM_PRINTQUALITY,
                            DMORIENT_LANDSCAPE, 0, 300, 0);
    HGLOBAL out = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
    auto* dm_out = static_cast<DEVMODEA*>(GlobalLock(out));
    // The device name is null here, so the printer can only come from the handle.
    EXPECT_EQ(DocumentProperties(HWND(), printer, nullptr, dm_out,
                                 static_cast<DEVMODEA*>(GlobalLock(in)),
                                 DM_IN_BUFFER | DM_OUT_BUFFER),
              IDOK);
    GlobalUnlock(in);
    EXPECT_STREQ(reinterpret_cast<const char*>(dm_out->dmDeviceName), "Laser");
    EXPECT_EQ(dm_out->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(dm_out->dmPrintQuality, 300);
    EXPECT_EQ(dm_out->dmPaperSize, DMPAPER_A4);
    HDC dc = CreateDC(nullptr, "Laser", nullptr, dm_out);
    // Landscape at 300 dpi: 3508 - 2 * 50 = 3408 pixels across, on paper 2480 high.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3408);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 2480);
    DeleteDC(dc);
    GlobalUnlock(out);
    EXPECT_TRUE(ClosePrinter(printer));
    // The first close erased the handle's entry, so the second finds nothing.
    EXPECT_FALSE(ClosePrinter(printer));

    // An output block too small for the device's block is refused untouched.
    HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 200);
    EXPECT_LT(DocumentProperties(HWND(), HANDLE(), name, static_cast<DEVMODEA*>(GlobalLock(small)),
                                 nullptr, DM_OUT_BUFFER),
              0);
    auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(small));
    EXPECT_TRUE(std::all_of(bytes, bytes + 200, [](std::uint8_t b) { return b == 0; }));
    // The block was locked twice, once for the call and once to read the bytes, so it takes two
    // unlocks.
    GlobalUnlock(small);
    GlobalUnlock(small);
    GlobalFree(small);

    // Unknown printers.
    char unknown[] = "Inkjet";
    EXPECT_LT(DocumentProperties(HWND(), HANDLE(), unknown, nullptr, nullptr, 0), 0);
    EXPECT_FALSE(OpenPrinter(unknown, &printer, nullptr));
    GlobalFree(in);
    GlobalFree(out);
}

// Changes from the default 600 dpi portrait to 300 dpi landscape after the first page, within one
// document, and reads both page sizes back from the PDF.
TEST_F(Printers, ResetDcBetweenPagesTurnsThePage) {
    HDC dc = CreateDC(nullptr, "Laser", nullptr, nullptr);
    DOCINFOA info{sizeof(DOCINFOA), "Turned", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    HGLOBAL landscape = settings_block("Laser", 300, DMORIENT_LANDSCAPE);
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(landscape));
    EXPECT_FALSE(ResetDC(dc, dm)); // not inside a page
    ASSERT_GT(EndPage(dc), 0);
    // Success returns the same DC, which goes on with the open document under the new settings.
    EXPECT_EQ(ResetDC(dc, dm), dc);
    GlobalUnlock(landscape);
    GlobalFree(landscape);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3408);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    ToolResult sizes =
        run_tool({"pdfinfo", "-f", "1", "-l", "2", (out_folder() / "Turned.pdf").string()});
    // Sizes in points do not depend on the resolution: 4960 * 72 / 600 = 595.2 for the first page,
    // and 2480 * 72 / 300 = 595.2 for the height of the second.
    EXPECT_NE(sizes.out.find("Page    1 size:  595.2 x 841.92 pts"), std::string::npos)
        << sizes.out;
    EXPECT_NE(sizes.out.find("Page    2 size:  841.92 x 595.2 pts"), std::string::npos)
        << sizes.out;
}

} // namespace
