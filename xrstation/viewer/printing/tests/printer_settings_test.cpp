// Stored printer settings, the printer list and the printer DCs made from
// the stored choice.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "configparser_view.h"
#include "print_fixture.h"
#include "printer_choice.h"
#include "settings_store.h"
#include "win/combo_box.h"
#include "win/list_box.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/window.h"
#include "workstation_context.h"
#include "zw/paths.h"
#include "zw/test_printing.h"

using namespace print_test;
using zw::printing::testing::Behaviour;

namespace {

class PrinterSettings : public PrintTest {};

// The caller owns the handle and frees it, which the tests do as soon as SaveDevMode has returned.
// The vector must hold at least one byte.
HGLOBAL block_of(const std::vector<unsigned char>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// Reads a section back as bytes; an empty vector means LoadDevMode gave no block. The size starts
// at 7 so that a refusal has to set it to 0 itself: starting at 0, the check could not tell a
// written 0 from an untouched variable.
std::vector<unsigned char> load(const char* section) {
    WORD size = 7;
    HGLOBAL block = LoadDevMode(section, &size);
    if (!block) {
        EXPECT_EQ(size, 0);
        return {};
    }
    // The block's own size has to agree with the reported one exactly, so neither spare nor
    // missing bytes go unnoticed. The block belongs to the caller and is freed below.
    EXPECT_EQ(GlobalSize(block), size);
    const auto* p = static_cast<const unsigned char*>(GlobalLock(block));
    std::vector<unsigned char> out(p, p + size);
    GlobalUnlock(block);
    GlobalFree(block);
    return out;
}

// The stored keys 00 to 49 that are present.
std::map<std::string, std::string> stored(const char* section) {
    std::map<std::string, std::string> keys;
    for (int n = 0; n <= 49; ++n) {
        char key[16], value[256] = "";
        std::snprintf(key, sizeof key, "32ImpConfig%02d", n);
        if (ReadSettingString(section, key, value, sizeof value)) keys[key] = value;
    }
    return keys;
}

// The same as another reader (python's configparser) sees the file.
std::map<std::string, std::string> stored_as_read_outside(const char* section) {
    char windows[MAX_PATH] = "";
    GetWindowsDirectory(windows, sizeof windows);
    const std::string file = std::string(windows) + "\\" + SettingsFileName();
    return test_support::configparser_section(*zw::to_linux_path(file), section);
}

// The first `nonzero` bytes run 1, 8, 15 and so on, the rest are 0. Values wrap at 256, so byte 73
// (73 * 7 + 1 = 512) is 0 as well; what matters is that the last patterned byte is not 0 for the
// counts used here, because trailing zeros decide how many keys are written.
std::vector<unsigned char> pattern(int size, int nonzero) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size), 0);
    for (int i = 0; i < nonzero; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i * 7 + 1);
    return bytes;
}

// Key 00 holds the byte count in decimal, the keys from 01 on hold up to 40 bytes each as 80
// digits. Zeros at the end are not written, and loading restores them from the count.
TEST_F(PrinterSettings, BlocksRoundTripThroughHexadecimalKeys) {
    struct Case {
        int size, nonzero;
        std::vector<std::size_t> digits; // of keys 01, 02...
    };
    // 220 bytes with 120 patterned need 120 / 40 = 3 full keys; the other 100 bytes are implied.
    // 41 bytes spill one byte, two digits, into key 02. 1960 is 49 * 40, the most the keys 01 to
    // 49 can hold.
    const Case cases[] = {
        {220, 120, {80, 80, 80}},
        {424, 0, {2}},  // all zero: the count and one byte "00"
        {41, 41, {80, 2}},
        {1960, 1960, std::vector<std::size_t>(49, 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const auto bytes = pattern(c.size, c.nonzero);
        HGLOBAL block = block_of(bytes);
        ASSERT_EQ(SaveDevMode(block, c.size, "RVG"), 1);
        GlobalFree(block);
        const auto keys = stored("RVG");
        EXPECT_EQ(keys.at("32ImpConfig00"), std::to_string(c.size));
        for (std::size_t k = 0; k < c.digits.size(); ++k) {
            char name[16];
            std::snprintf(name, sizeof name, "32ImpConfig%02zu", k + 1);
            EXPECT_EQ(keys.at(name).size(), c.digits[k]) << name;
        }
        EXPECT_EQ(keys.count("32ImpConfig" + std::to_string(c.digits.size() + 1)), 0u);
        EXPECT_EQ(load("RVG"), bytes);
    }
    // The loop left 1960 bytes in 49 keys, so this save must also remove old ones: three keys are
    // needed now and key 04 has to be gone.
    HGLOBAL block = block_of(pattern(220, 120));
    SaveDevMode(block, 220, "RVG");
    GlobalFree(block);
    auto outside = stored_as_read_outside("RVG");
    EXPECT_EQ(outside.at("32ImpConfig00"), "220");
    EXPECT_EQ(outside.at("32ImpConfig01").substr(0, 6), "01080f"); // lowercase, two digits a byte
    EXPECT_EQ(outside.count("32ImpConfig04"), 0u);
}

// 400 bytes fill the keys 01 to 10, 120 bytes only 01 to 03. Saving must delete the surplus keys,
// or a later load could pick up the tail of the older block.
TEST_F(PrinterSettings, AShorterBlockSavedOverALongerOneReturnsAlone) {
    HGLOBAL longer = block_of(pattern(400, 400));
    SaveDevMode(longer, 400, "RVG");
    GlobalFree(longer);
    std::vector<unsigned char> shorter(120, 0xEE);
    HGLOBAL block = block_of(shorter);
    SaveDevMode(block, 120, "RVG");
    GlobalFree(block);
    EXPECT_EQ(stored("RVG").count("32ImpConfig04"), 0u);
    EXPECT_EQ(stored("RVG").count("32ImpConfig10"), 0u);
    EXPECT_EQ(load("RVG"), shorter);
    // A count edited upwards by hand now finds no old keys to mix in.
    WriteSetting("RVG", "32ImpConfig00", "400");
    // With the count raised to 400, the three remaining keys still give the first 120 bytes and
    // the other 280 read as zeros, not as bytes of the longer block.
    auto read = load("RVG");
    ASSERT_EQ(read.size(), 400u);
    EXPECT_EQ(std::vector<unsigned char>(read.begin(), read.begin() + 120), shorter);
    EXPECT_EQ(std::count(read.begin() + 120, read.end(), 0), 280);
}

// Each case has to be refused as a whole: no block and a size of 0, which load checks, rather than
// the part that could be read.
TEST_F(PrinterSettings, DamagedSettingsAreRejected) {
    const std::string k80(80, 'a');
    struct Case {
        const char* what;
        std::map<std::string, std::string> keys;
    };
    // Each entry breaks one rule while the rest fits. 1961 is one byte more than 49 * 40; "AB00"
    // has the right length for its count of 2, so only the case of its letters is wrong; 40 digits
    // are 20 bytes against a count of 10. In the last entry key 02 starts at byte 40 and its 11
    // bytes would end at 51, past the count of 50.
    const Case cases[] = {
        {"no count", {{"32ImpConfig01", "ff"}}},
        {"a zero count", {{"32ImpConfig00", "0"}, {"32ImpConfig01", "ff"}}},
        {"a negative count", {{"32ImpConfig00", "-40"}, {"32ImpConfig01", "ff"}}},
        {"a huge count", {{"32ImpConfig00", "2000000000"}, {"32ImpConfig01", "ff"}}},
        {"more than 49 keys hold", {{"32ImpConfig00", "1961"}, {"32ImpConfig01", "ff"}}},
        {"a key of 82 digits", {{"32ImpConfig00", "80"}, {"32ImpConfig01", k80 + "00"}}},
        {"upper-case digits", {{"32ImpConfig00", "2"}, {"32ImpConfig01", "AB00"}}},
        {"not a digit", {{"32ImpConfig00", "2"}, {"32ImpConfig01", "0g"}}},
        {"an odd digit count", {{"32ImpConfig00", "2"}, {"32ImpConfig01", "abc"}}},
        {"more bytes than counted", {{"32ImpConfig00", "10"}, {"32ImpConfig01", std::string(40, '1')}}},
        {"a last key overflowing", {{"32ImpConfig00", "50"}, {"32ImpConfig02", std::string(22, '1')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases write different keys, so those of the case before must go first. The last one
        // has no key 01 and would otherwise inherit the 40 digits of its predecessor.
        ClearDevMode("STV");
        for (const auto& [key, value] : c.keys) WriteSetting("STV", key.c_str(), value.c_str());
        EXPECT_TRUE(load("STV").empty());
    }
}

// The place of a key's bytes follows from its number, (n - 1) * 40, not from the keys found before
// it. Key 01 fills bytes 0 to 39, the absent key 02 leaves 40 to 79 at zero, and the single byte
// of key 03 still lands at 80.
TEST_F(PrinterSettings, AMissingKeyLeavesItsBytesZeroAndShiftsNothing) {
    WriteSetting("STV", "32ImpConfig00", "120");
    WriteSetting("STV", "32ImpConfig01", std::string(80, '1').c_str());
    WriteSetting("STV", "32ImpConfig03", "ff");
    auto read = load("STV");
    ASSERT_EQ(read.size(), 120u);
    EXPECT_EQ(read[39], 0x11);
    EXPECT_EQ(read[40], 0);
    EXPECT_EQ(read[80], 0xFF);
    EXPECT_EQ(read[81], 0);
}

// Filled by combo_probe, which as a window procedure has no other place for its results; the test
// clears both before use.
std::vector<UINT> probe_messages;
std::vector<std::string> probe_items;
// Stands in for a combo box and notes what it is sent. List box messages are noted too, so that a
// fill using them in place of the combo box ones fails the checks on the first message and on the
// number of additions.
LRESULT CALLBACK combo_probe(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == CB_RESETCONTENT || m == CB_ADDSTRING || m == LB_RESETCONTENT || m == LB_ADDSTRING) {
        probe_messages.push_back(m);
        if (m == CB_ADDSTRING) probe_items.emplace_back(reinterpret_cast<const char*>(lp));
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

// Everything after the driver name is a port. Twin has two and gives two items, Portless has none
// and still gives one, with nothing after the comma: four items from three printers.
TEST_F(PrinterSettings, ThePrinterListHasOneItemPerPortInProfileOrder) {
    printing_test::set_devices({{"Laser", "PDF,C:\\PRINTS"},
                                {"Twin", "PDF,C:\\A,C:\\B"},
                                {"Portless", "PDF"}},
                               "Laser,PDF,C:\\PRINTS");
    const std::vector<std::string> expected{"Laser, C:\\PRINTS", "Twin, C:\\A", "Twin, C:\\B", "Portless, "};

    HWND list = CreateWindowEx(0, "LISTBOX", "", WS_POPUP, 0, 0, 200, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
    // An item already in the list shows that filling empties it first; otherwise it would turn up
    // in the comparison.
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("left over"));
    ASSERT_EQ(FillPrinterList(list), 1);
    std::vector<std::string> items;
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        char text[128] = "";
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    EXPECT_EQ(items, expected);
    DestroyWindow(list);

    WNDCLASS wc{};
    wc.lpfnWndProc = combo_probe;
    wc.lpszClassName = "ZwComboProbe";
    RegisterClass(&wc);
    HWND combo = CreateWindowEx(0, "ZwComboProbe", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    probe_messages.clear();
    probe_items.clear();
    ASSERT_EQ(FillPrinterList(combo), 1);
    // The reset has to come before the first addition, or it would wipe items just added.
    EXPECT_EQ(probe_messages.front(), static_cast<UINT>(CB_RESETCONTENT));
    EXPECT_EQ(std::count(probe_messages.begin(), probe_messages.end(), static_cast<UINT>(CB_ADDSTRING)), 4);
    EXPECT_EQ(probe_items, expected);
    DestroyWindow(combo);
}

// A DC that could not be made counts as 0 dpi, so it fails the comparison with 300 or 600.
int dpi_of(HDC dc) {
    return dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
}

// The resolution shows which settings were used: 300 is stored with the choice, 600 is what the
// printer gives when the stored settings are left aside. The steps build on each other, since each
// changes only part of what the one before stored.
TEST_F(PrinterSettings, PrinterDcsFollowTheChosenPrinterAndItsStoredSettings) {
    Behaviour recording;
    recording.record = true;
    zw::printing::testing::set_behaviour("Recorder", recording);

    EXPECT_FALSE(CreateRvgPrinterDC()); // nothing chosen

    choose_rvg_printer("Recorder", 300);
    HDC dc = CreateRvgPrinterDC();
    EXPECT_EQ(dpi_of(dc), 300);
    DeleteDC(dc);
    auto created = zw::printing::testing::calls("Recorder");
    ASSERT_FALSE(created.empty());
    EXPECT_EQ(created.front().name, "CreateDC");

    // Without a port the stored settings are not read.
    WriteSetting("RVG", "Imprimante", "Recorder");
    dc = CreateRvgPrinterDC();
    EXPECT_EQ(dpi_of(dc), 600);
    DeleteDC(dc);

    // Settings stored for another printer are not used.
    choose_rvg_printer("Laser", 300);
    WriteSetting("RVG", "Imprimante", "Recorder, C:\\PRINTS");
    dc = CreateRvgPrinterDC();
    EXPECT_EQ(dpi_of(dc), 600);
    DeleteDC(dc);

    // A printer gone: the default printer, unless settings were stored for it.
    ClearDevMode("RVG");
    WriteSetting("RVG", "Imprimante", "Gone, C:\\PRINTS");
    dc = CreateRvgPrinterDC();
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    DeleteDC(dc);
    // The same missing printer, but now with settings stored under its name: no DC is made, where
    // the case above fell back to the default printer.
    HGLOBAL gone = printing_test::settings_block("Gone", 300, DMORIENT_PORTRAIT);
    SaveDevMode(gone, static_cast<int>(GlobalSize(gone)), "RVG");
    GlobalFree(gone);
    EXPECT_FALSE(CreateRvgPrinterDC());
}

TEST_F(PrinterSettings, ThePropertySheetStoresWhatTheUserConfirms) {
    // The answers have to be set before the sheet is opened, as the call below does not return
    // until the sheet is done.
    zw::test::answer_printer_properties({"dpi=300", "orientation=landscape"});
    ASSERT_EQ(EditPrinterSettings(HWND(), "RVG", "Recorder"), 1);
    WriteSetting("RVG", "Imprimante", "Recorder, C:\\PRINTS");
    HDC dc = CreateRvgPrinterDC();
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    EXPECT_GT(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
    DeleteDC(dc);

    // Cancelled: the stored settings stay as they were.
    zw::test::cancel_printer_properties();
    // Cancelling also returns 1, so the result does not tell a confirmed sheet from a cancelled
    // one; only the stored block does.
    ASSERT_EQ(EditPrinterSettings(HWND(), "RVG", "Recorder"), 1);
    EXPECT_EQ(load("RVG").size(), zw::printing::full_block_size());

    // Settings of another printer are deleted when its sheet opens.
    zw::test::cancel_printer_properties();
    // The Recorder settings disappear although this sheet is cancelled: opening it for Laser is
    // enough.
    ASSERT_EQ(EditPrinterSettings(HWND(), "RVG", "Laser"), 1);
    EXPECT_TRUE(load("RVG").empty());
    EXPECT_TRUE(stored("RVG").count("32ImpConfig00") == 0);
}

} // namespace
