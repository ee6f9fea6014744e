// trophy32klink loaded as the workstation loads it (entries by ordinal),
// against the Rvg32016.exe simulator running as a process of its own: the
// commands byte for byte, the clipboard at each image command, the monitor
// files the simulator writes, a server that is gone, and unloading.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "radio_info.h"
#include "sensor_driver.h"
#include "simcontrol/sim_control.h"
#include "win/bitmap_types.h"
#include "win/clipboard.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "win/wow_handles.h"
#include "zw/paths.h"
#include "zw/ui_script.h"

namespace {

namespace fs = std::filesystem;
using namespace sensor_driver;

// The tests know the server only by this window class: a window of the class stands for a running
// server, and its text carries the test instructions one way and the log the other.
constexpr char kClass[] = "Rvg32000SvrClass";

HWND server() {
    return FindWindow(kClass, nullptr);
}

// WM_SETTEXT is sent, not posted, so the server has dealt with the text before this returns, and
// the result is the server's own answer. The tests expect 1 for an accepted "sim ..." instruction.
LRESULT tell_server(const std::string& text) {
    return SendMessage(server(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Polls every 10 ms for up to 20 seconds, because the server is another process and its window
// goes some time after the close is asked for. False means the window was still there at the
// deadline.
bool wait_gone() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

fs::path program_folder() {
    return fs::canonical("/proc/self/exe").parent_path();
}

// The server beside the plug-in, as the installation puts it.
void install_server() {
    const fs::path server = program_folder() / "Rvg32016.exe";
    if (fs::exists(server)) return;
    // The plug-in in the program folder must itself be a symbolic link: the folder of its target
    // is the build folder, which also holds the server. With a plain file in its place
    // read_symlink throws.
    const fs::path build = fs::read_symlink(program_folder() / "trophy32klink.DLL").parent_path();
    fs::create_symlink(build / "Rvg32016.exe", server);
}

// Reads in binary so that the CR LF pairs of the log reach the comparisons unchanged. A file that
// cannot be opened gives an empty text.
std::string file_text(const char* windows_path) {
    std::ifstream in(*zw::to_linux_path(windows_path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool file_exists(const char* windows_path) {
    return fs::exists(*zw::to_linux_path(windows_path));
}

// The server's log: one "command -> answer" line per command.
std::vector<std::string> log_lines() {
    std::vector<std::string> lines;
    std::istringstream in(simcontrol::WindowTextUtf8(server()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An empty log gives an empty string, since back() may not be called on an empty vector.
std::string last_logged() {
    const auto lines = log_lines();
    return lines.empty() ? "" : lines.back();
}

// GHND makes a movable, zeroed block, so its bytes are reached through GlobalLock. The caller owns
// the block until it frees it or hands it to the clipboard.
HGLOBAL block_of(const std::vector<BYTE>& bytes) {
    HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    if (!bytes.empty()) {
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

// The length is the block's own GlobalSize, so comparing the result with the bytes a block was
// made from also compares the sizes. A block of size 0 is not locked at all.
std::vector<BYTE> bytes_of(HGLOBAL block) {
    std::vector<BYTE> bytes(GlobalSize(block));
    if (!bytes.empty()) {
        std::memcpy(bytes.data(), GlobalLock(block), bytes.size());
        GlobalUnlock(block);
    }
    return bytes;
}

// A small grey bitmap: header, 256 greys, 4 x 2 pixels.
std::vector<BYTE> grey_dib(BYTE value) {
    // 40 header bytes, 256 palette entries of 4 bytes (1024) and 2 rows of 4 one-byte pixels (8)
    // make 1072 bytes; rows of 4 bytes need no padding. Everything starts as `value`, so bitmaps
    // made with different values differ in their pixels.
    std::vector<BYTE> dib(40 + 1024 + 8, value);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 4;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 8;
    std::memcpy(dib.data(), &h, sizeof h);
    // Sets the three colour bytes of each palette entry to its index; the fourth byte keeps
    // `value`.
    for (int i = 0; i < 256; ++i) dib[40 + 4 * i] = dib[41 + 4 * i] = dib[42 + 4 * i] = BYTE(i);
    return dib;
}

// The bytes are copied while the clipboard is open, because the handle stays the clipboard's and
// must not be freed here. The result is empty both when the clipboard cannot be opened and when it
// holds no CF_DIB.
std::vector<BYTE> clipboard_dib(HWND opener) {
    std::vector<BYTE> bytes;
    if (!OpenClipboard(opener)) return bytes;
    if (HGLOBAL block = HGLOBAL(GetClipboardData(CF_DIB))) bytes = bytes_of(block);
    CloseClipboard();
    return bytes;
}

// EmptyClipboard makes `opener` the clipboard's owner and has to come before SetClipboardData.
// Once set, the new block belongs to the system, so it is not freed here.
void put_clipboard(HWND opener, const std::vector<BYTE>& dib) {
    ASSERT_TRUE(OpenClipboard(opener));
    EmptyClipboard();
    SetClipboardData(CF_DIB, block_of(dib));
    CloseClipboard();
}

// Gives each test a freshly loaded plug-in and an owner window in place of the workstation's, and
// takes the server down afterwards, so that answers set with "sim ..." do not reach the next test.
class Trophy32kLink : public ::testing::Test {
  protected:
    void SetUp() override {
        install_server();
        zw::ui::clear();
        // The log and the monitor files of earlier runs go first, so that what a test finds there
        // was written during that test.
        DeleteFile("C:\\RVG32016.LOG");
        for (const char* f : {"C:\\RVG32000\\MONITOR.DIB", "C:\\RVG32000\\MONITOR.TXT",
                              "C:\\RVG32000\\SLOT03.DIB", "C:\\RVG32000\\SLOT03.TXT"})
            DeleteFile(f);
        module = LoadLibrary("trophy32klink.DLL");
        ASSERT_TRUE(module);
        owner = CreateWindow("STATIC", "owner", WS_OVERLAPPED, 0, 0, 200, 100, HWND(), HMENU(),
                             HINSTANCE(), nullptr);
    }
    void TearDown() override {
        // Unloading comes first, so the plug-in can close its own server; the loop below then
        // closes what is left of the class. A test that unloads by itself must set `module` to
        // null.
        if (module) FreeLibrary(module);
        DestroyWindow(owner);
        for (HWND w; (w = server());) {
            PostMessage(w, WM_CLOSE, 0, 0);
            // A server that does not go within the time limit ends the loop instead of hanging the
            // whole run.
            if (!wait_gone()) break;
        }
    }
    // MAKEINTRESOURCE passes the ordinal where a name would stand. The cast is unchecked, so
    // `Proc` has to be the type that belongs to the ordinal.
    template <class Proc> Proc entry(Ordinal ordinal) {
        return reinterpret_cast<Proc>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
    }
    // Connects to the server, starting it if need be; the tests of entries that do not connect by
    // themselves call this first.
    DWORD open_session() {
        return entry<InitRVGMemoryProc>(kInitRVGMemory)(owner);
    }
    HINSTANCE module{};
    HWND owner{};
};

// A record and a table whose texts are known: kind 0x80, texts that fill
// their fields, a bar in a free text.
std::vector<BYTE> fixed_record() {
    RadioInfo r{};
    r.kind = 0x80;
    std::memcpy(r.tooth, "11", 2);
    std::memcpy(r.base_name, "ABCDEFGHI", 9);
    // 11 bytes: the ten characters of the date and its terminator.
    std::memcpy(r.date, "31/12/2020", 11);
    std::memset(r.text1, 'x', sizeof r.text1);
    std::memset(r.text2, ' ', sizeof r.text2);
    std::memcpy(r.text2, "a|b", 3);
    r.width = 4;
    r.height = 2;
    std::vector<BYTE> bytes(radio_info::kSize);
    std::memcpy(bytes.data(), &r, sizeof r);
    // Written by offset into the raw bytes after the struct has been copied in. Bytes 184 and 185
    // form the little-endian 16-bit value 0xFFFE, which the command shows sign-extended as
    // fffffffe; byte 186 gives the last field, 10.
    bytes[184] = 0xFE;
    bytes[185] = 0xFF;
    bytes[186] = 0x10;
    return bytes;
}

// fixed_record() as it stands in a command: ten fields between bars, numbers in hex and negative
// ones sign-extended (0x80 becomes ffffff80). The bar inside the free text has become a space, so
// it cannot be taken for a separator.
const std::string kRecordText =
    "ffffff80|4|2|ABCDEFGHI|31/12/2020|11|xxxxxxxxxxxxxxx|a b            |fffffffe|10";

TEST_F(Trophy32kLink, EveryEntryIsOneCommandByteForByte) {
    ASSERT_EQ(entry<SetRvgConfigProc>(kSetRvgConfig)(0xFFFF, 1, 0x3E0, 0x8005, 0x10000, 50), 1u)
        << "the first configuration starts the server";
    ASSERT_TRUE(server());
    // The command carries the 16-bit form of the window handle, so the expected text is built from
    // that and not from `owner` itself.
    const WORD owner16 = WOWHandle16(owner, WOW_TYPE_HWND);
    char owner_hex[16];
    std::snprintf(owner_hex, sizeof owner_hex, "%x", owner16);

    // As a table these 256 bytes become 512 question marks in the command: two characters per
    // byte, where '?' is 0x3F, that is '0' plus 15.
    std::vector<BYTE> all_ff(256, 0xFF);
    const std::vector<BYTE> record = fixed_record();
    const std::vector<BYTE> dib = grey_dib(9);
    HGLOBAL image = block_of(dib);
    // A handle with no bytes behind it: AddDibToStatus still sends its command for it and gets 1.
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);

    struct Step {
        std::function<DWORD()> call;
        std::string command;
        DWORD answer = 1;
    };
    // Nothing is called while this table is built; the loop below runs the steps in this order
    // within one session. The arguments show how widths are cut: 0xABCD8123 arrives as 8123, its
    // low 16 bits, while SnapFrame's 0x18000 arrives as ffff8000, cut to 16 bits and then
    // sign-extended.
    const Step steps[] = {
        {[&] { return open_session(); }, std::string("InitRVGMemory|") + owner_hex},
        {[&] { return entry<InitRVGAcquiryProc>(kInitRVGAcquiry)(0xABCD8123); }, "InitRVGAcquiry|8123"},
        {[&] { return entry<StartRVGAcquiryProc>(kStartRVGAcquiry)(); }, "StartRVGAcquiry"},
        {[&] { return entry<TestRVGAcquiryProc>(kTestRVGAcquiry)(); }, "TestRVGAcquiry", 0},
        {[&] { return entry<SetMonitorSourceProc>(kSetMonitorSource)(0x12345678); }, "SetMonitorSource|12345678"},
        {[&] { return entry<SetPatientNameProc>(kSetPatientName)("DUPONT|X Jean"); }, "SetPatientName|DUPONT X Jean"},
        {[&] { return entry<StopRVGAcquiryProc>(kStopRVGAcquiry)(); }, "StopRVGAcquiry"},
        {[&] { return entry<PrepareModePlancheProc>(kPrepareModePlanche)(); }, "PrepareModePlanche"},
        {[&] { return DWORD(entry<SnapFrameProc>(kSnapFrame)(0x18000).value != 0); }, "SnapFrame|ffff8000"},
        {[&] {
             // 0xF0001 is cut to 1, 0x89ABCDEF passes whole, 0xFFFF is sign-extended to ffffffff,
             // and 0x7FFF stays 7fff because its top bit is clear.
             return entry<DisplayDIBImageProc>(kDisplayDIBImage)(image, 0xF0001, 0x89ABCDEF, 0xFFFF, 0x7FFF,
                                                                 record.data(), all_ff.data(), 0x8000);
         },
         "DisplayDIBImage|1|89abcdef|ffffffff|7fff|" + kRecordText + "|" + std::string(512, '?') + "|ffff8000"},
        {[&] {
             return entry<DisplayImageProc>(kDisplayImage)(image, 2, 0, 0, 0, record.data(), all_ff.data(), 0);
         },
         "DisplayImage|2|0|0|0|" + kRecordText + "|" + std::string(512, '?') + "|0"},
        {[&] { return entry<AddDibToStatusProc>(kAddDibToStatus)(empty, 0x13, all_ff.data()); },
         "AddDibToStatus|13|" + std::string(512, '?')},
        {[&] { return entry<FreeRVGMemoryProc>(kFreeRVGMemory)(); }, "FreeRVGMemory"},
    };
    // Belongs to the SetRvgConfig call at the top, and must be checked before the steps add their
    // own lines. 0xFFFF and 0x8005 were sign-extended from 16 bits, 0x10000 passed whole, and 50
    // is 32 in hex.
    EXPECT_EQ(last_logged(), "SetRvgConfig|ffffffff|1|3e0|ffff8005|10000|32 -> 1");
    for (const Step& step : steps) {
        EXPECT_EQ(step.call(), step.answer) << step.command;
        // Compared right after the call, as only the newest line of the log is looked at.
        EXPECT_EQ(last_logged(), step.command + " -> " + std::to_string(step.answer));
    }
    // The caller's blocks stay the caller's, unchanged.
    EXPECT_EQ(bytes_of(image), dib);
    GlobalFree(image);
    GlobalFree(empty);
    // These two are checked by their results alone; no log line is compared for them.
    EXPECT_EQ(entry<AddPlancheImageProc>(kAddPlancheImage)(1, 2, 3, 4, 5), 1u);
    EXPECT_FALSE(entry<GetRVGBufferHandleProc>(kGetRVGBufferHandle)());
}

TEST_F(Trophy32kLink, TheMonitorGetsTheImageTheRecordAndTheTable) {
    ASSERT_EQ(open_session(), 1u);
    std::vector<BYTE> ramp(256);
    // A falling ramp instead of one value, so that a shifted or reversed table would show: entry 0
    // is 255 and entry 255 is 0.
    for (int i = 0; i < 256; ++i) ramp[i] = BYTE(255 - i);
    const std::vector<BYTE> record = fixed_record();
    const std::vector<BYTE> dib = grey_dib(77);
    HGLOBAL image = block_of(dib);
    // Another bitmap is put on the clipboard first, so the check after the command proves that it
    // was replaced.
    put_clipboard(owner, grey_dib(1));
    ASSERT_EQ(entry<DisplayDIBImageProc>(kDisplayDIBImage)(image, 3, 1, 2, 3, record.data(), ramp.data(), 0), 1u);
    EXPECT_EQ(clipboard_dib(owner), dib) << "a copy of the image is on the clipboard";
    const std::string monitor = file_text("C:\\RVG32000\\MONITOR.DIB");
    EXPECT_EQ(std::vector<BYTE>(monitor.begin(), monitor.end()), dib);
    const std::string fields = file_text("C:\\RVG32000\\MONITOR.TXT");
    EXPECT_NE(fields.find("mode=3\nfield252=1\nfield256=2\nfield260=3\nlast=0\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("record1=ffffff80\nrecord2=4\nrecord3=2\nrecord4=ABCDEFGHI\nrecord5=31/12/2020\n"
                          "record6=11\nrecord7=xxxxxxxxxxxxxxx\nrecord8=a b            \n"
                          "record9=fffffffe\nrecord10=10\n"),
              std::string::npos)
        << fields;
    // Only the two ends of the table are compared: its first three entries, and its last two with
    // the line end.
    EXPECT_NE(fields.find("table=255 254 253 "), std::string::npos);
    EXPECT_NE(fields.find(" 1 0\n"), std::string::npos);
    GlobalFree(image);

    // A sheet slot with an image, then cleared without one.
    HGLOBAL thumb = block_of(grey_dib(5));
    ASSERT_EQ(entry<AddDibToStatusProc>(kAddDibToStatus)(thumb, 3, ramp.data()), 1u);
    EXPECT_TRUE(file_exists("C:\\RVG32000\\SLOT03.DIB"));
    GlobalFree(thumb);
    EXPECT_EQ(entry<AddDibToStatusProc>(kAddDibToStatus)(HGLOBAL(), 3, ramp.data()), 1u);
    EXPECT_FALSE(file_exists("C:\\RVG32000\\SLOT03.DIB"));
    EXPECT_TRUE(clipboard_dib(owner).empty()) << "no image: the clipboard is emptied";
}

TEST_F(Trophy32kLink, SnapFrameHandsOverTheExposureOrNothing) {
    ASSERT_EQ(open_session(), 1u);
    auto snap = entry<SnapFrameProc>(kSnapFrame);
    HGLOBAL frame = snap(1);
    ASSERT_TRUE(frame);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(frame));
    EXPECT_EQ(h->biWidth, 640);
    EXPECT_EQ(h->biBitCount, 8);
    GlobalUnlock(frame);
    EXPECT_EQ(bytes_of(frame), clipboard_dib(owner)) << "a copy; the clipboard keeps its own";
    GlobalFree(frame);

    // Refused: never the image still on the clipboard.
    ASSERT_EQ(tell_server("sim answer SnapFrame 0"), 1);
    EXPECT_FALSE(snap(1));
    // The earlier exposure must really still be on the clipboard, or the null result above would
    // prove nothing.
    EXPECT_FALSE(clipboard_dib(owner).empty());

    // A block of size 0 on the clipboard gives none.
    ASSERT_EQ(tell_server("sim answer SnapFrame 1"), 1);
    ASSERT_EQ(tell_server("sim image empty"), 1);
    EXPECT_FALSE(snap(1));
    // The server did answer 1, so the null handle comes from the empty block and not from a
    // refusal.
    EXPECT_EQ(last_logged(), "SnapFrame|1 -> 1");
}

TEST_F(Trophy32kLink, TheServersAnswersAreTheResults) {
    ASSERT_EQ(open_session(), 1u);
    struct Case {
        const char* word;
        long answer;
        std::function<DWORD()> call;
        DWORD expected;
    };
    // The results keep the server's answers at full width: 0xFFFE stays 0xFFFE, while -1 and -2
    // come back as 0xFFFFFFFF and 0xFFFFFFFE. The null image, record and table of the last case
    // must be accepted too.
    const Case cases[] = {
        {"InitRVGAcquiry", 2, [&] { return entry<InitRVGAcquiryProc>(kInitRVGAcquiry)(0); }, 2},
        {"InitRVGAcquiry", 0xFFFE, [&] { return entry<InitRVGAcquiryProc>(kInitRVGAcquiry)(0); }, 0xFFFE},
        {"InitRVGAcquiry", 0, [&] { return entry<InitRVGAcquiryProc>(kInitRVGAcquiry)(0); }, 0},
        {"TestRVGAcquiry", -1, [&] { return entry<TestRVGAcquiryProc>(kTestRVGAcquiry)(); }, 0xFFFFFFFF},
        {"TestRVGAcquiry", -2, [&] { return entry<TestRVGAcquiryProc>(kTestRVGAcquiry)(); }, 0xFFFFFFFE},
        {"DisplayDIBImage", 0, [&] {
             return entry<DisplayDIBImageProc>(kDisplayDIBImage)(HGLOBAL(), 0, 0, 0, 0, nullptr, nullptr, 0);
         }, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(tell_server("sim answer " + std::string(c.word) + " " + std::to_string(c.answer)), 1);
        EXPECT_EQ(c.call(), c.expected) << c.word << " " << c.answer;
    }
    // The -2 set for TestRVGAcquiry in the table still holds here; read as a signed 16-bit number
    // the result is -2 again.
    EXPECT_EQ(as_i16(entry<TestRVGAcquiryProc>(kTestRVGAcquiry)()), -2);
}

TEST_F(Trophy32kLink, WithoutServerEveryEntryAnswersZeroAndTheClipboardStays) {
    // Never connected: only 2 and 19 connect.
    put_clipboard(owner, grey_dib(3));
    HGLOBAL image = block_of(grey_dib(4));
    std::vector<BYTE> table(256, 1);
    EXPECT_EQ(entry<DisplayDIBImageProc>(kDisplayDIBImage)(image, 0, 0, 0, 0, nullptr, table.data(), 0), 0u);
    EXPECT_EQ(entry<AddDibToStatusProc>(kAddDibToStatus)(image, 0, table.data()), 0u);
    EXPECT_EQ(entry<TestRVGAcquiryProc>(kTestRVGAcquiry)(), 0u);
    EXPECT_FALSE(server()) << "no entry but 2 and 19 starts the server";
    // The refused calls offered the bitmap of value 4; finding the one of value 3 shows that the
    // clipboard was left alone when there was nobody to send a command to.
    EXPECT_EQ(clipboard_dib(owner), grey_dib(3));

    // A server that went away during the session.
    ASSERT_EQ(open_session(), 1u);
    PostMessage(server(), WM_CLOSE, 0, 0);
    // The window must be gone before the calls below, or they could still reach the server while
    // it closes.
    ASSERT_TRUE(wait_gone());
    // Set anew after the session has ended, so the comparison at the end covers only the calls
    // made without a server.
    put_clipboard(owner, grey_dib(3));
    EXPECT_EQ(entry<DisplayDIBImageProc>(kDisplayDIBImage)(image, 0, 0, 0, 0, nullptr, table.data(), 0), 0u);
    EXPECT_FALSE(entry<SnapFrameProc>(kSnapFrame)(1));
    EXPECT_EQ(entry<InitRVGAcquiryProc>(kInitRVGAcquiry)(1), 0u);
    EXPECT_EQ(entry<FreeRVGMemoryProc>(kFreeRVGMemory)(), 0u);
    EXPECT_EQ(clipboard_dib(owner), grey_dib(3));
    GlobalFree(image);
}

TEST_F(Trophy32kLink, UnloadingClosesTheServer) {
    ASSERT_EQ(open_session(), 1u);
    FreeLibrary(module);
    // Keeps TearDown from freeing the module a second time.
    module = HINSTANCE();
    ASSERT_TRUE(wait_gone());
    const std::string log = file_text("C:\\RVG32016.LOG");
    // The order counts: the plug-in's XrayClose command is answered first, and the window is
    // closed after it.
    EXPECT_NE(log.find("XrayClose -> 1\r\nWM_CLOSE\r\n"), std::string::npos) << log;
}

TEST_F(Trophy32kLink, NoServerProgramGivesTheLaunchMessage) {
    const fs::path program = program_folder() / "Rvg32016.exe";
    // Removes only the link in the program folder, not the program it points to.
    fs::remove(program);
    // The answer is queued before the call, because the message box is shown inside it and would
    // otherwise have none waiting.
    zw::ui::push_answer({.result = IDOK});
    EXPECT_EQ(open_session(), 0u);
    // Put back before the ASSERT below, which can leave the test early.
    install_server();
    const auto shown = zw::ui::records();
    // The message box is searched for, so other recorded events do not disturb the test.
    const auto box = std::find_if(shown.begin(), shown.end(),
                                  [](const auto& r) { return r.kind == zw::ui::Kind::MessageBox; });
    ASSERT_NE(box, shown.end());
    EXPECT_EQ(box->text, "Erreur lancement serveur Rvg32000.");
    EXPECT_EQ(box->flags & MB_ICONERROR, unsigned(MB_ICONERROR));
    // A failed launch leaves no connection behind, so an entry that does not connect by itself
    // answers 0.
    EXPECT_EQ(entry<TestRVGAcquiryProc>(kTestRVGAcquiry)(), 0u);
}

} // namespace
