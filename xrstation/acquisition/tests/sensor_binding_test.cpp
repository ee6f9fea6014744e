// Binding the sensor plug-in and the video printer library: fake plug-ins
// (tests/fake_plugin.cpp) put into the program folder under the plug-ins'
// names, exporting chosen ordinals and logging every call.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_fixture.h"
#include "acquisition_session.h"
#include "sensor_binding.h"
#include "store_globals.h"
#include "win/bitmap_types.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/system_info.h"
#include "zw/module.h"

namespace {

using acq_test::AcquisitionTest;
using acq_test::kFakePrinter;
using acq_test::kFakeSensor;
using S = DriverSlot;

// A 4 x 2 grey image block whose pixels run from `low` to `high`.
HGLOBAL grey_block(BYTE low, BYTE high) {
    // The pixels follow a 40-byte header and 256 colour entries of four bytes, so they start at
    // 1064. Rows of four grey pixels need no filling, which makes 2 * 4 = 8 pixel bytes.
    constexpr DWORD kBits = 40 + 256 * 4;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kBits + 8);
    auto* base = static_cast<BYTE*>(GlobalLock(block));
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 4;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 8;
    std::memcpy(base, &h, sizeof h);
    std::memset(base + kBits, low, 8);
    // One pixel in the second row gets the high value. The fake plug-in logs size and pixel range,
    // so a block made with 10 and 20 appears as "4x2x8:10-20" only if the pixels were read at the
    // right place.
    base[kBits + 5] = high;
    GlobalUnlock(block);
    return block;
}

std::vector<int> filled_slots() {
    std::vector<int> filled;
    // Slots count from 1 up to and including kDriverSlotCount, and the result is in ascending
    // order. Tests compare it directly with lists of slot numbers.
    for (int s = 1; s <= kDriverSlotCount; ++s)
        if (DriverSlotEntry(static_cast<DriverSlot>(s))) filled.push_back(s);
    return filled;
}

// Runs the binding against fake plug-ins. A test installs them, selects a device either through
// the configuration file or by setting SensorType, and then checks the filled slots and the log.
// The log keeps growing, so tests clear it before the calls they want to see.
class SensorBinding : public AcquisitionTest {
  protected:
    void load(const std::string& radios) {
        // Replaces the whole configuration file, so a key left out is absent and not carried over
        // from an earlier load. Reading it also drops the old binding and makes the new one.
        write_program_file("xray.cfg", "[Radios]\r\n" + radios);
        LoadAcquisitionConfig();
    }
    // The fake log without the attach lines.
    static std::vector<std::string> calls() {
        auto lines = fake_log();
        // Detach lines stay in, so a test can still see when a library goes away.
        std::erase_if(lines, [](const std::string& l) { return l.ends_with(" attach"); });
        return lines;
    }
};

TEST_F(SensorBinding, PlugInFileByDeviceType) {
    // The index is the device type. Types 4 and 10 have a bare ".DLL", which BindSensorDriver
    // treats as having no plug-in; 17 lies beyond the list of devices and gets the same name as 0.
    const char* names[] = {"trophythdlink.DLL",
                           "trophy32klink.DLL",
                           "trophy32klink.DLL",
                           "trophy32klink.DLL",
                           ".DLL",
                           "trophypclink.DLL",
                           "trophythdlink.DLL",
                           "visualixlink.DLL",
                           "phosphorlink.DLL",
                           "sidexislink.DLL",
                           ".DLL",
                           "trophypcilink.DLL",
                           "QRNBRIDGE2.DLL",
                           "planmecaintralink.DLL",
                           "ZWVIST32.DLL",
                           "QRNBRIDGE3.DLL",
                           "trophythdlink.DLL",
                           "trophythdlink.DLL"};
    for (int type = 0; type <= 17; ++type) {
        // Set again on each pass, because the pass before ended as Windows NT.
        zw::set_windows_family(zw::WindowsFamily::Win9x);
        EXPECT_STREQ(SensorDriverName(type), names[type]) << type;
        zw::set_windows_family(zw::WindowsFamily::Nt);
        // These types keep their own name on Windows NT, the bare ".DLL" of 4 and 10 included. The
        // others all share RVG.DLL there.
        const bool own =
            type == 4 || type == 9 || type == 10 || type == 12 || type == 13 || type == 15;
        EXPECT_STREQ(SensorDriverName(type), own ? names[type] : "RVG.DLL") << type;
    }
}

// The lookups in their order: the level first, then the entries of card or
// parallel sensors, then those every plug-in has.
TEST_F(SensorBinding, LookupOrderPerDeviceType) {
    // Turns a plan into pairs of ordinal and slot. Comparing whole vectors checks the order of the
    // lookups along with their content.
    auto ordinals = [](int type) {
        std::vector<std::pair<int, int>> plan;
        for (const SlotBinding& b : SensorBindingPlan(type))
            plan.emplace_back(b.ordinal, static_cast<int>(b.slot));
        return plan;
    };
    const std::vector<std::pair<int, int>> common = {{2, 1}, {3, 2},  {4, 3},  {5, 4}, {6, 5},
                                                     {7, 6}, {10, 7}, {14, 8}, {18, 9}};
    auto with_common = [&](std::vector<std::pair<int, int>> first) {
        first.insert(first.end(), common.begin(), common.end());
        return first;
    };
    // One ordinal may fill two slots: 18 goes to slot 15 here and to slot 9 among the common
    // entries. The numbers of ordinal and slot are otherwise unrelated, so a new entry needs both.
    const auto card = with_common(
        {{34, 28}, {8, 10}, {41, 12}, {9, 11}, {16, 13}, {20, 17}, {42, 14}, {18, 15}, {19, 16}});
    for (int type : {1, 2, 3}) EXPECT_EQ(ordinals(type), card) << type;
    // Type 4 has a plan although BindSensorDriver binds nothing for it. Ordinal 20 goes to slot 18
    // here but to slot 17 for card sensors, so an ordinal's meaning depends on the device type.
    EXPECT_EQ(ordinals(4), with_common({{34, 28}, {20, 18}, {18, 15}, {21, 19}, {9, 11}}));
    for (int type = 5; type <= 16; ++type) EXPECT_EQ(ordinals(type), with_common({{34, 28}}));

    std::vector<std::pair<int, int>> printer;
    for (const SlotBinding& b : PrinterBindingPlan())
        printer.emplace_back(b.ordinal, static_cast<int>(b.slot));
    // Ordinals 16, 19 and 20 occur in the card plan too, with other slots. The two libraries
    // number their exports independently, so a plan must only be used with its own library.
    EXPECT_EQ(printer,
              (std::vector<std::pair<int, int>>{
                  {11, 20}, {12, 21}, {15, 22}, {16, 23}, {17, 24}, {19, 25}, {20, 26}, {21, 27}}));
}

TEST_F(SensorBinding, SlotsFilledFromTheExportsThere) {
    install("trophy32klink.DLL", kFakeSensor);
    install("trophythdlink.DLL", kFakeSensor);
    // With ordinal 18 as the sole export, type 2 fills slots 9 and 15 and type 6 only slot 9. With
    // the printer's ordinals exported, type 2 finds 16, 19 and 20 in its own plan and fills 13, 16
    // and 17, while type 6 uses none of them.
    struct Case {
        int type;
        const char* exports; // null: every export of the fake
        std::vector<int> slots;
    } cases[] = {
        {2, nullptr, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 28}},
        {6, nullptr, {1, 2, 3, 4, 5, 6, 7, 8, 9, 28}},
        {2, "18", {9, 15}},
        {6, "18", {9}},
        // The sensor's exports under the printer ordinals never fill a printer slot.
        {6, "11 12 15 16 17 19 20 21", {}},
        {2, "11 12 15 16 17 19 20 21", {13, 16, 17}},
    };
    for (const Case& c : cases) {
        // A null setting brings back all exports of the fake.
        fake_setting("SENSOR", "Exports", c.exports);
        SensorType = c.type;
        EXPECT_EQ(BindSensorDriver(), 1) << "a missing export is no failure";
        EXPECT_EQ(filled_slots(), c.slots) << c.type << " " << (c.exports ? c.exports : "all");
        // Unloading empties the slots, so no case sees what the one before it had filled.
        UnloadSensorDriver();
    }
}

TEST_F(SensorBinding, TypesWithoutPlugInBindNothing) {
    install(".DLL", kFakeSensor); // even a file of that name is never loaded
    // Types 4 and 10 have no plug-in name. Types 0 and 17 do have one, but no file of that name is
    // installed in this test.
    for (int type : {4, 10, 0, 17}) {
        SensorType = type;
        EXPECT_EQ(BindSensorDriver(), 0) << type;
        EXPECT_FALSE(SensorLibrary()) << type;
    }
    load("RVGMODEL=4\r\n");
    // The mode flag follows the outcome of the binding: type 4 in the configuration does not
    // switch parallel mode on when nothing was bound.
    EXPECT_EQ(ParallelModeOn, 0);
    load("RVGMODEL=10\r\nRVGPC=1\r\n");
    EXPECT_EQ(DriverModeOn, 0);
    // The complete log is checked, attach lines included, so this proves the ".DLL" file was not
    // even mapped.
    EXPECT_TRUE(fake_log().empty());
}

TEST_F(SensorBinding, WindowsNtLoadsRvgForTheTrophyTypes) {
    zw::set_windows_family(zw::WindowsFamily::Nt);
    install("sidexislink.DLL", kFakeSensor);
    load("RVGMODEL=3\r\nCARD=1\r\n");
    // The configuration asks for card 1, but the platform overrides it.
    EXPECT_EQ(CaptureCard, 0) << "no card on Windows NT";
    SensorType = 3;
    ASSERT_EQ(BindSensorDriver(), 1);
    EXPECT_EQ(zw::module_windows_name(SensorLibrary()), "RVG.DLL");
    UnloadSensorDriver();

    // Type 9 keeps its own file name on Windows NT. RVGPC is left out, although types such as 6
    // need it set to 1 before they are bound.
    load("RVGMODEL=9\r\n");
    EXPECT_EQ(DriverModeOn, 1) << "Sidexis binds whatever RVGPC says";
    EXPECT_EQ(fake_log().front(), "SENSOR attach") << "sidexislink.DLL, not RVG.DLL";
}

TEST_F(SensorBinding, BindingTwiceKeepsTheLibraryAndRefillsTheSlots) {
    install("trophythdlink.DLL", kFakeSensor);
    SensorType = 6;
    ASSERT_EQ(BindSensorDriver(), 1);
    HINSTANCE first = SensorLibrary();
    // Empties the slots but leaves the library loaded, so the second binding has only the lookups
    // to do.
    ClearSensorSlots();
    ASSERT_EQ(BindSensorDriver(), 1);
    EXPECT_EQ(SensorLibrary(), first);
    // Still one reference, so a single unload is enough to free the library however often it was
    // bound.
    EXPECT_EQ(zw::module_reference_count(first), 1);
    // These are the nine common slots and the level, the full set for type 6.
    EXPECT_EQ(filled_slots().size(), 10u);
    EXPECT_EQ(fake_log(), std::vector<std::string>{"SENSOR attach"});
}

// A message the plug-in lets run while it is in a call (its wait for the
// device) may end the program or reload the device configuration: the
// library is unbound at once, but stays mapped until the call returns, for
// the rest of the call runs in its code.
TEST_F(SensorBinding, LibraryUnloadedDuringItsCallIsFreedWhenTheCallReturns) {
    install("trophythdlink.DLL", kFakeSensor);
    for (const bool bound_again : {false, true}) {
        SCOPED_TRACE(bound_again ? "bound again during the call" : "unloaded during the call");
        SensorType = 6;
        ASSERT_EQ(BindSensorDriver(), 1);
        const HINSTANCE library = SensorLibrary();
        // Tells the fake which window to notify while it is in a call. The message comes back
        // through on_command before the call returns, which is how the test gets to run code in
        // the middle of it.
        fake_setting("SENSOR", "Notify", std::to_string(main.value).c_str());
        clear_fake_log();
        bool inside = false;
        on_command = [&](int ordinal) {
            // Only the first message for ordinal 6 acts. Anything the handler sets off must not
            // make it unload a second time.
            if (ordinal != 6 || inside) return;
            inside = true;
            UnloadSensorDriver();
            EXPECT_FALSE(SensorLibrary());
            EXPECT_FALSE(DriverSlotEntry(S::TestRVGAcquiry)) << "no new call reaches it";
            // The binding has given up the library, so the one reference left belongs to the
            // running call.
            EXPECT_EQ(zw::module_reference_count(library), 1) << "mapped while its call runs";
            if (bound_again) EXPECT_EQ(BindSensorDriver(), 1);
        };
        // The fake answers 0 here, and that result must still arrive after its library was
        // unbound.
        EXPECT_EQ(DrvTestRVGAcquiry(), 0);
        EXPECT_TRUE(inside);
        // The handler refers to variables of this loop pass, so it must be gone before they are.
        on_command = nullptr;
        fake_setting("SENSOR", "Notify", nullptr);
        if (bound_again) {
            EXPECT_EQ(SensorLibrary(), library);
            // The call's own reference was dropped on return. A count of 2 would mean it was kept,
            // and 0 that the new binding had lost its library.
            EXPECT_EQ(zw::module_reference_count(library), 1) << "the new binding's reference";
            // No detach line appears, so the library stayed mapped from the old binding to the new
            // one.
            EXPECT_EQ(calls(), std::vector<std::string>{"SENSOR 6"});
            UnloadSensorDriver();
        } else {
            EXPECT_EQ(zw::module_reference_count(library), 0) << "freed once the call returned";
            // The detach comes after the call in the log, once the call's reference is given up.
            EXPECT_EQ(calls(), (std::vector<std::string>{"SENSOR 6", "SENSOR detach"}));
        }
    }
}

TEST_F(SensorBinding, VideoPrinterFillsThePrinterGroupOnly) {
    install("trophythdlink.DLL", kFakeSensor);
    install("sonyprintlink.DLL", kFakePrinter);
    load("RVGMODEL=6\r\nRVGPC=1\r\nVIDEOPRINTER=2\r\n");
    ASSERT_TRUE(VideoPrinterLibrary());
    EXPECT_EQ(VideoPrinterPort, 2);
    auto filled = filled_slots();
    // The first nine entries are the common sensor slots. Of the rest, 20 to 27 belong to the
    // printer, and 28 is the sensor's level entry, which is merely numbered after them.
    EXPECT_EQ(std::vector<int>(filled.begin() + 9, filled.end()),
              (std::vector<int>{20, 21, 22, 23, 24, 25, 26, 27, 28}));

    // Each printer wrapper reaches its ordinal with its argument widths.
    clear_fake_log();
    std::uint16_t w = 0, h = 0;
    // The negative position must arrive as -385, which shows that its sign survives the passage to
    // the plug-in.
    DrvPrintRVGImage(HGLOBAL(), -385, 2, nullptr, HBITMAP());
    DrvGetRVGPrinterPageDimension(&w, &h);
    EXPECT_EQ(w, 900);
    EXPECT_EQ(h, 612);
    // The sheet's array and the still's table cross whole (pointer-sized).
    HGLOBAL sheet[20]{};
    // The first and last of the twenty places are filled. Both images in the log show that the
    // entire array arrived and not just its beginning.
    sheet[0] = grey_block(10, 20);
    sheet[19] = grey_block(30, 40);
    EXPECT_EQ(DrvImprimePlanche(sheet, HBITMAP()), 1);
    // The log writes the port in hexadecimal, so it reads 278 there.
    EXPECT_EQ(DrvSelectRVGPrinterPort(0x278), 1);
    const HGLOBAL none[4]{};
    // Two of the four rectangles are given and the others are zero. The log lists four pairs of
    // image and rectangle, so the empty ones cross as well.
    const RECT rectangles[4]{{0, 0, 7, 8}, {8, 0, 9, 8}};
    EXPECT_EQ(DrvPrintByTwing(none, rectangles, HBITMAP()), 1);
    EXPECT_EQ(DrvPrintRVGCompImage(HGLOBAL(), 2, 3, nullptr, HGLOBAL(), 6, -7, nullptr, HBITMAP()), 1);
    BYTE table[256];
    // A falling table is easily told from an untouched or rising one, and its 256 entries appear
    // in the log as two hex digits each.
    for (int i = 0; i < 256; ++i) table[i] = static_cast<BYTE>(255 - i);
    // The still reuses the sheet's last image, so the blocks may be freed only after this call.
    DrvPrintSTVImage(sheet[19], -4, 2, table, HBITMAP());
    GlobalFree(sheet[0]);
    GlobalFree(sheet[19]);
    EXPECT_EQ(DrvPrintRVGAFNORImage(HGLOBAL(), 2, 3, nullptr, HBITMAP(), HGLOBAL(), 7, 8, nullptr,
                                    HBITMAP()),
              1);
    auto log = calls();
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[0], "PRINTER 11 0 -385 2 0 0");
    EXPECT_EQ(log[1], "PRINTER 12");
    EXPECT_EQ(log[2], "PRINTER 15 img 4x2x8:10-20,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                      "img 4x2x8:30-40 0");
    EXPECT_EQ(log[3], "PRINTER 16 278");
    EXPECT_EQ(log[4], "PRINTER 17 0 0,0,7,8 0 8,0,9,8 0 0,0,0,0 0 0,0,0,0 0");
    EXPECT_EQ(log[5], "PRINTER 19 0 2 3 0 0 6 -7 0 0");
    std::string inverted = "lut ";
    for (int i = 0; i < 256; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", 255 - i);
        inverted += hex;
    }
    EXPECT_EQ(log[6], "PRINTER 20 img 4x2x8:30-40 -4 2 " + inverted + " 0");
    EXPECT_EQ(log[7], "PRINTER 21 0 2 3 0 0 0 7 8 0 0");

    // Ordinal 13 is never bound: a printer library with only 13 fills nothing.
    UnloadSensorDriver();
    fake_setting("PRINTER", "Exports", "13");
    // BindVideoPrinter looks at this port and loads nothing when it is 0, so it is set by hand
    // here, where no configuration is read.
    VideoPrinterPort = 1;
    // Success means the library was loaded. Missing exports do not make the binding fail, even if
    // no slot gets filled.
    EXPECT_EQ(BindVideoPrinter(), 1);
    EXPECT_TRUE(filled_slots().empty());
    UnloadVideoPrinter();

    // Unloading the printer alone empties its slots.
    fake_setting("PRINTER", "Exports", nullptr);
    EXPECT_EQ(BindVideoPrinter(), 1);
    EXPECT_FALSE(filled_slots().empty());
    UnloadVideoPrinter();
    EXPECT_TRUE(filled_slots().empty());
    std::uint16_t width = 0, height = 0;
    DrvGetRVGPrinterPageDimension(&width, &height);
    // The wrapper leaves its outputs alone when the slot is empty, so callers must preset them.
    EXPECT_EQ(width, 0) << "no printer: the page size stays";

    // No port, or Windows NT: no printer library.
    VideoPrinterPort = 0;
    EXPECT_EQ(BindVideoPrinter(), 0);
    zw::set_windows_family(zw::WindowsFamily::Nt);
    VideoPrinterPort = 1;
    EXPECT_EQ(BindVideoPrinter(), 0);
    EXPECT_FALSE(VideoPrinterLibrary());
}

TEST_F(SensorBinding, DriverModeTypesTakeTheCardPortForThePrinter) {
    install("trophypclink.DLL", kFakeSensor);
    install("trophythdlink.DLL", kFakeSensor);
    install("visualixlink.DLL", kFakeSensor);
    // Type 5 brings the printer port 3 without any VIDEOPRINTER key, and type 6 gets 1. If type 6
    // is not bound, the port is 0. Types 7 and 0 end with 0 even though the file names a port. The
    // last column follows its own rule: it is 3 for type 5 and 1 for the others.
    struct Case {
        const char* radios;
        unsigned printer;
        int pif;
    } cases[] = {{"RVGMODEL=5\r\nRVGPC=1\r\n", 3, 3},
                 {"RVGMODEL=6\r\nRVGPC=1\r\nVIDEOPRINTER=1\r\n", 1, 1},
                 {"RVGMODEL=6\r\nRVGPC=0\r\n", 0, 1}, // not bound: no card port
                 {"RVGMODEL=7\r\nRVGPC=1\r\nVIDEOPRINTER=3\r\n", 0, 1},
                 {"RVGMODEL=0\r\nVIDEOPRINTER=7\r\n", 0, 1}};
    for (const Case& c : cases) {
        // Each load also releases the libraries of the case before.
        load(c.radios);
        EXPECT_EQ(VideoPrinterPort, c.printer) << c.radios;
        EXPECT_EQ(AcqPifProgram, c.pif) << c.radios;
    }
}

TEST_F(SensorBinding, CardSensorGetsItsConfiguration) {
    install("trophy32klink.DLL", kFakeSensor);
    load("RVGMODEL=2\r\nCARD=3\r\nIO=3E0\r\nIRQ=21\r\nINTERLACE=1\r\nHERTZ=60\r\n"
         "VIDEOPRINTER=1\r\n");
    EXPECT_EQ(CardModeOn, 1);
    // Interrupt 21 is 0x15, and only its lower digit 5 has room above the port address. So 0x3E0,
    // 0x5000 and 0x8000 make the word 0xD3E0.
    EXPECT_EQ(AcquiryConfigWord, 0x3E0 | 5 << 12 | 0x8000);
    EXPECT_EQ(AcqPifProgram, 2);
    // The file asks for printer port 1, but for this card sensor it ends as 0.
    EXPECT_EQ(VideoPrinterPort, 0);
    // The plug-in receives the values unpacked, and the log writes them in hexadecimal: interrupt
    // 21 appears uncut as 15 and 60 hertz as 3c.
    EXPECT_EQ(calls(), std::vector<std::string>{"SENSOR 19 2 3 3e0 15 1 3c"});

    UnloadSensorDriver();
    clear_fake_log();
    load("RVGMODEL=1\r\nCARD=0\r\n");
    EXPECT_EQ(CardModeOn, 0);
    EXPECT_TRUE(calls().empty()) << "card 0: nothing bound";
    EXPECT_FALSE(SensorLibrary());
}

TEST_F(SensorBinding, EveryWrapperOnAnEmptySlotIsHarmless) {
    BYTE record[256] = {};
    // Each entry calls one wrapper with no plug-in bound and must yield 0. Wrappers without a
    // result add the 0 themselves, so for them the test is that the call returns at all. Some
    // handles are made-up numbers, which is fine because an empty slot means nobody looks at them.
    // A new wrapper belongs in this table.
    const std::pair<const char*, std::function<std::intptr_t()>> wrappers[] = {
        {"InitRVGMemory", [&] { return DrvInitRVGMemory(main); }},
        {"FreeRVGMemory", [] { return DrvFreeRVGMemory(); }},
        {"InitRVGAcquiry", [] { return std::intptr_t(DrvInitRVGAcquiry(0x300)); }},
        {"StartRVGAcquiry", [] { return DrvStartRVGAcquiry(), 0; }},
        {"TestRVGAcquiry", [] { return DrvTestRVGAcquiry(); }},
        {"GetRVGBufferHandle", [] { return std::intptr_t(DrvGetRVGBufferHandle().value); }},
        {"StopRVGAcquiry", [] { return DrvStopRVGAcquiry(), 0; }},
        {"GrabRVGPCIImage", [&] { return DrvGrabRVGPCIImage(main); }},
        {"SetMonitorSource", [] { return DrvSetMonitorSource(1), 0; }},
        {"SetPatientName", [] { return DrvSetPatientName("A B"), 0; }},
        {"DisplayDIBImage",
         [&] { return DrvDisplayDIBImage(HGLOBAL(), 1, 2, 3, 4, record, record); }},
        {"PrepareModePlanche", [] { return DrvPrepareModePlanche(); }},
        {"AddDibToStatus", [&] { return DrvAddDibToStatus(HGLOBAL(), 0, 0, 3, record); }},
        {"SnapFrame", [] { return std::intptr_t(DrvSnapFrame(1).value); }},
        {"SetRvgConfig", [] { return DrvSetRvgConfig(1, 1, 0x300, 5, 0, 50), 0; }},
        {"RefreshPlanche", [] { return DrvRefreshPlanche(); }},
        {"SendParallelImage",
         [&] { return DrvSendParallelImage(main, HGLOBAL(), 10, 10, record); }},
        {"ParallelAux", [] { return DrvParallelAux(); }},
        {"PrintRVGImage", [] { return DrvPrintRVGImage(HGLOBAL(1), 2, 3, nullptr, HBITMAP(5)), 0; }},
        {"GetRVGPrinterPageDimension",
         [] {
             // The page size is returned through pointers, so 7 and 8 stand in advance and must
             // still be there afterwards.
             std::uint16_t w = 7, h = 8;
             DrvGetRVGPrinterPageDimension(&w, &h);
             return std::intptr_t(w == 7 && h == 8 ? 0 : 1);
         }},
        {"ImprimePlanche", [] { return DrvImprimePlanche(nullptr, HBITMAP()); }},
        {"SelectRVGPrinterPort", [] { return DrvSelectRVGPrinterPort(1); }},
        {"PrintByTwing", [] { return DrvPrintByTwing(nullptr, nullptr, HBITMAP()); }},
        {"PrintRVGCompImage",
         [] {
             return DrvPrintRVGCompImage(HGLOBAL(1), 2, 3, nullptr, HGLOBAL(5), 6, 7, nullptr,
                                         HBITMAP(9));
         }},
        {"PrintSTVImage", [] { return DrvPrintSTVImage(HGLOBAL(1), 2, 3, nullptr, HBITMAP(5)), 0; }},
        {"PrintRVGAFNORImage",
         [] {
             return DrvPrintRVGAFNORImage(HGLOBAL(1), 2, 3, nullptr, HBITMAP(5), HGLOBAL(6), 7, 8,
                                          nullptr, HBITMAP(10));
         }},
    };
    for (const auto& [name, call] : wrappers) EXPECT_EQ(call(), 0) << name;
    // This wrapper stays out of the table because it answers 1 without a plug-in and writes a
    // preset. The 7 makes sure that the 128 was really written.
    BYTE level = 7;
    EXPECT_EQ(DrvGetImageLevel(&level), 1);
    EXPECT_EQ(level, 128) << "preset, level 0";
}

TEST_F(SensorBinding, WrappersPassTheirArgumentsAndReadTheirResults) {
    install("trophy32klink.DLL", kFakeSensor);
    SensorType = 2;
    ASSERT_EQ(BindSensorDriver(), 1);
    // The fake returns 65535 and the wrapper must read the low 16 bits as signed. Otherwise a
    // plug-in's -1 would look like a large positive answer.
    fake_setting("SENSOR", "R6", "65535"); // -1 in 16 bits
    fake_setting("SENSOR", "R4", "2");
    fake_setting("SENSOR", "Level", "150");
    clear_fake_log();
    EXPECT_EQ(DrvTestRVGAcquiry(), -1);
    EXPECT_EQ(DrvInitRVGAcquiry(0x2300), 2u);
    DrvSetPatientName("DUPONT Jean");
    // The arguments have different widths: -1 arrives as ffff, so the first is cut to 16 bits,
    // while 0x10000 in fifth place arrives whole. The last, 50, is logged as 32 in hexadecimal.
    DrvSetRvgConfig(-1, 1, 0x3E0, 5, 0x10000, 50);
    BYTE level = 0;
    EXPECT_EQ(DrvGetImageLevel(&level), 1);
    EXPECT_EQ(level, 150);
    // The final entry shows the preset going in as 80, which is 128, before the plug-in replaces
    // it with 150.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"SENSOR 6", "SENSOR 4 2300", "SENSOR 9 \"DUPONT Jean\"",
                                        "SENSOR 19 ffff 1 3e0 5 10000 32", "SENSOR 34 80"}));
    // A plug-in without the level entry leaves the preset.
    UnloadSensorDriver();
    // Ordinal 34 is missing from this list. The variable still holds 150 from before, so the 128
    // below must have been written anew.
    fake_setting("SENSOR", "Exports", "2 3 4 5 6");
    ASSERT_EQ(BindSensorDriver(), 1);
    EXPECT_EQ(DrvGetImageLevel(&level), 1);
    EXPECT_EQ(level, 128);
}

TEST_F(SensorBinding, ReconfigurationFreesMemoryThenUnloadsBothLibraries) {
    install("trophythdlink.DLL", kFakeSensor);
    install("sonyprintlink.DLL", kFakePrinter);
    load("RVGMODEL=6\r\nRVGPC=1\r\nVIDEOPRINTER=1\r\n");
    ASSERT_TRUE(SensorLibrary());
    ASSERT_TRUE(VideoPrinterLibrary());
    clear_fake_log();
    load("RVGMODEL=0\r\n");
    // Ordinal 3 frees the plug-in's memory and has to come first, since it runs in the library
    // that is unloaded next. The printer library goes last.
    EXPECT_EQ(fake_log(),
              (std::vector<std::string>{"SENSOR 3", "SENSOR detach", "PRINTER detach"}));
    EXPECT_FALSE(SensorLibrary());
    EXPECT_FALSE(VideoPrinterLibrary());
    EXPECT_TRUE(filled_slots().empty());

    // At exit only the unload: no memory freed by it. (Type 6 gives the
    // printer the card's port.)
    load("RVGMODEL=6\r\nRVGPC=1\r\n");
    ASSERT_TRUE(VideoPrinterLibrary());
    clear_fake_log();
    EXPECT_EQ(UnloadSensorDriver(), 1);
    // The sensor's unload takes the printer library with it, but ordinal 3 is not called on this
    // path.
    EXPECT_EQ(fake_log(), (std::vector<std::string>{"SENSOR detach", "PRINTER detach"}));
    // The sum checks all three mode flags at once.
    EXPECT_EQ(DriverModeOn + CardModeOn + ParallelModeOn, 0);
}

TEST_F(SensorBinding, StopAndReopen) {
    install("trophythdlink.DLL", kFakeSensor);
    load("RVGMODEL=6\r\nRVGPC=1\r\nIORVGPC=3E0\r\n");
    ASSERT_EQ(OpenAcquisitionSession(), 1);

    // With the plug-in loaded, only the stored word is sent again.
    AcquiryConfigWord = 0x1234;
    clear_fake_log();
    EXPECT_EQ(ReopenAcquisitionSession(), 1);
    EXPECT_EQ(calls(), std::vector<std::string>{"SENSOR 4 1234"});

    clear_fake_log();
    EXPECT_EQ(StopSensorDriver(), 1);
    // The order matters: the acquisition is stopped, its memory freed, and only then is the
    // library unloaded that both calls run in.
    EXPECT_EQ(fake_log(), (std::vector<std::string>{"SENSOR 14", "SENSOR 3", "SENSOR detach"}));
    EXPECT_EQ(AcquisitionSessionOpen, 0);
    EXPECT_EQ(DriverModeOn, 0);
    clear_fake_log();
    // Stopping again still answers 1, so callers need not know whether a plug-in is loaded.
    EXPECT_EQ(StopSensorDriver(), 1);
    EXPECT_TRUE(fake_log().empty()) << "nothing loaded: nothing done";

    // Without: the configuration is read again and the session opened.
    EXPECT_EQ(ReopenAcquisitionSession(), 1);
    EXPECT_EQ(AcquisitionSessionOpen, 1);
    auto log = calls();
    // Asserted because the next lines index the log. Further calls may follow the two that are
    // checked.
    ASSERT_GE(log.size(), 2u);
    // Ordinal 2 has an argument that changes from run to run, so only the start of the line is
    // compared.
    EXPECT_TRUE(log[0].starts_with("SENSOR 2 "));
    // The word is 13e0 and no longer 1234, so it was worked out again from the port 3E0 in the
    // file.
    EXPECT_EQ(log[1], "SENSOR 4 13e0");
}

} // namespace
