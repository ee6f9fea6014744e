/*
 * Gives a test an empty workstation state on the emulated Windows layer and checks afterwards that
 * no global memory block is left over. SetUp notes the block count, then fills the program's
 * globals: image roots, a zeroed context, patient 42, no selected tooth and a mouth window. Tests
 * put a bitmap into the context's hand-over, call the store, and read the index back through
 * xrays, stills and all_xrays, which return copies. The context owns the index lists and the
 * handed-over bitmap until release_index and hand_over free them. TearDown calls both before it
 * compares the block count.
 */
#include "store_fixture.h"

#include <algorithm>
#include <cstring>

#include "acquisition.h"
#include "dibkit/dib_toolkit.h"
#include "language_code.h"
#include "patient_store.h"
#include "program_state.h"
#include "radfiles/radfiles.h"
#include "radio_records.h"
#include "settings_store.h"
#include "store_globals.h"
#include "tooth_index.h"
#include "win/bitmap_types.h"
#include "win/dialog.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/drive_control.h"
#include "zw/module.h"
#include "zw/paths.h"
#include "zw/test_input.h"
#include "zw/ui_script.h"

namespace store_test {

namespace fs = std::filesystem;

namespace {

constexpr char kRoot[] = "C:\\STORE\\";

// Registers the program folder and runs the linked libraries' entries, as a
// program's start does.
class AttachModules : public ::testing::Environment {
  public:
    void SetUp() override { zw::attach_linked_modules(); }
};
// The initialiser runs before main, so the environment is registered by the time the tests start.
// googletest owns and deletes the object.
const auto* const kAttach = ::testing::AddGlobalTestEnvironment(new AttachModules);

void free_handle(std::uint32_t handle) {
    if (handle) GlobalFree(HGLOBAL(handle));
}

void release_list(HGLOBAL list, int count) {
    if (!list) return;
    // The bitmaps go first, because their handles are stored in the list's own memory. A record
    // that cannot be locked is skipped, and its lock is not released.
    for (int i = 0; i < count; ++i)
        if (RadioInfo* r = radio_records::LockRecord(list, i)) {
            free_handle(r->thumbnail);
            free_handle(r->working_image);
            free_handle(r->unfiltered_copy);
            GlobalUnlock(list);
        }
    GlobalFree(list);
}

// A null list gives an empty vector. The copies outlive the lock, but the bitmap handles in them
// are dead once release_index has run.
std::vector<RadioInfo> records_of(HGLOBAL list, int count) {
    std::vector<RadioInfo> out;
    for (int i = 0; list && i < count; ++i)
        if (const RadioInfo* r = radio_records::LockRecord(list, i)) {
            out.push_back(*r);
            GlobalUnlock(list);
        }
    return out;
}

LRESULT plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

} // namespace

fs::path linux_of(const std::string& windows_path) {
    auto p = zw::to_linux_path(windows_path);
    return p ? *p : fs::path();
}

std::uint8_t grey_at(int x, int y) {
    // The value depends on x and y differently, so a flipped or shifted image shows up. The mask
    // wraps it into a byte: (299, 399) gives 2093 + 1197 + 164 = 3454, which becomes 126.
    return static_cast<std::uint8_t>((x * 7 + y * 3 + (x ^ y)) & 0xFF);
}

HGLOBAL grey_dib(int width, int height, std::int32_t pels_per_metre) {
    HGLOBAL dib = NewDib(width, height, 8);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    header->biXPelsPerMeter = pels_per_metre;
    header->biYPelsPerMeter = pels_per_metre;
    GlobalUnlock(dib);
    BYTE* rows = LockDibBits(dib);
    // Rows are padded to a multiple of four bytes: width 33 takes 36 bytes, width 300 stays 300.
    const int stride = (width + 3) & ~3;
    // The bitmap is stored bottom row first, so y = 0 of a 48-row image goes into row 47.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rows[(height - 1 - y) * stride + x] = grey_at(x, y);
    UnlockDib(dib);
    return dib;
}

void StoreTest::SetUp() {
    zw::test::reset();
    zw::ui::clear();
    // Counted before anything is allocated here, so whatever SetUp or the test allocates later
    // must be gone by the end of TearDown.
    blocks_ = zw::global_block_count();
    Modules.program = GetModuleHandle(nullptr);
    Modules.language = LoadLibrary("XRRESEN.DLL");
    ASSERT_TRUE(Modules.language);
    set_language("FRA");
    WriteProfileString("Intl", "sDecimal", ".");
    WriteSetting("Radios", "Aeffacer", nullptr);
    WriteSetting("Radios", "CoterZ", nullptr);

    roots_ = linux_of("C:\\STORE");
    fs::remove_all(roots_);
    fs::create_directories(roots_);
    fs::remove_all(linux_of("C:\\ARCHIVE"));
    ImageRoots roots{};
    std::strcpy(roots.xrays, kRoot);
    std::strcpy(roots.stills, kRoot);
    std::strcpy(roots.xrayArchive, "C:\\ARCHIVE\\");
    std::strcpy(roots.stillArchive, "C:\\ARCHIVE\\");
    ImageRootFolders = roots;

    context_ = std::make_unique<WorkstationContext>();
    // Null lists with zero counts let release_index run even if the test never stored anything.
    std::memset(context_.get(), 0, sizeof(WorkstationContext));
    // The lengths 2 and 5 include the terminating zero.
    std::memcpy(context_->fileMask, "*", 2);
    std::memcpy(context_->fileExtension, ".TIF", 5);
    Context = context_.get();

    // With -1 for both, a saved radiograph goes into the list without tooth, which xrays(-1, -1)
    // reads.
    SelectedTooth = {-1, -1};
    SensorType = 0;
    SensorFilterOn = 0;
    // Must agree with the "42" in xray_folder and windows_xray_file.
    CurrentPatient.patient.number = 42;

    WNDCLASS wc{};
    wc.lpfnWndProc = plain_proc;
    wc.hInstance = Modules.program;
    wc.lpszClassName = "StoreTestMouth";
    RegisterClass(&wc);
    mouth_ = CreateWindow("StoreTestMouth", "mouth", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, HWND(),
                          HMENU(), Modules.program, nullptr);
    // For a child window the menu argument is its control id, here 101. The child is destroyed
    // together with mouth_.
    CreateWindow("EDIT", "05/03/2024", WS_CHILD, 0, 0, 100, 20, mouth_, HMENU(101), Modules.program,
                 nullptr);
    MainWindows.mouth = mouth_;
}

void StoreTest::TearDown() {
    release_index();
    hand_over(nullptr);
    Context = nullptr;
    MainWindows.mouth = HWND();
    DestroyWindow(mouth_);
    FreeLibrary(Modules.language);
    Modules.language = HINSTANCE();
    // Not reset(): that would also take away the program folder's drive.
    zw::drives::remove('D');
    EXPECT_EQ(zw::global_block_count(), blocks_) << "blocks left over";
}

void StoreTest::release_index() {
    // The 32 lists are 4 quadrants of 8 teeth. Handles and counts are cleared after freeing, so a
    // second call, such as TearDown's after a relist, frees nothing twice.
    WorkstationContext& c = *context_;
    for (int i = 0; i < 32; ++i) {
        release_list(c.xrayLists[i], c.xrayCounts[i]);
        release_list(c.stillLists[i], c.stillCounts[i]);
        c.xrayLists[i] = nullptr;
        c.stillLists[i] = nullptr;
        c.xrayCounts[i] = 0;
        c.stillCounts[i] = 0;
    }
    release_list(c.xrayUntoothedList, c.xrayUntoothedCount);
    release_list(c.stillUntoothedList, c.stillUntoothedCount);
    c.xrayUntoothedList = nullptr;
    c.stillUntoothedList = nullptr;
    c.xrayUntoothedCount = 0;
    c.stillUntoothedCount = 0;
    if (const HGLOBAL strip = c.panoramicStrip; strip) GlobalFree(strip);
    c.panoramicStrip = nullptr;
    c.panoramicStripCount = 0;
}

std::vector<RadioInfo> StoreTest::xrays(int quadrant, int tooth) const {
    const WorkstationContext& c = *context_;
    // A negative quadrant selects the list without tooth. Otherwise quadrant must be 0 to 3 and
    // tooth 0 to 7: (1, 3) is list 11.
    if (quadrant < 0) return records_of(c.xrayUntoothedList, c.xrayUntoothedCount);
    return records_of(c.xrayLists[quadrant * 8 + tooth], c.xrayCounts[quadrant * 8 + tooth]);
}

std::vector<RadioInfo> StoreTest::stills(int quadrant, int tooth) const {
    const WorkstationContext& c = *context_;
    if (quadrant < 0) return records_of(c.stillUntoothedList, c.stillUntoothedCount);
    return records_of(c.stillLists[quadrant * 8 + tooth], c.stillCounts[quadrant * 8 + tooth]);
}

std::vector<RadioInfo> StoreTest::all_xrays() const {
    std::vector<RadioInfo> out;
    for (const RecordList& l : XrayLists(*context_)) {
        auto some = records_of(l.list, l.count);
        out.insert(out.end(), some.begin(), some.end());
    }
    return out;
}

void StoreTest::hand_over(HGLOBAL dib) {
    // The old bitmap is freed first, so never pass the handle that is already held.
    if (const HGLOBAL old = context_->acquiredDib; old) GlobalFree(old);
    context_->acquiredDib = dib;
}

fs::path StoreTest::xray_folder() const {
    return roots_ / "XRAY" / "42";
}

std::string StoreTest::windows_xray_file(const std::string& name) const {
    return std::string(kRoot) + "XRAY\\42\\" + name;
}

void StoreTest::store_radiograph(const char* name, const char* tooth, const char* text1) {
    HGLOBAL record = NewRadioInfo();
    auto* r = static_cast<RadioInfo*>(GlobalLock(record));
    // The text is padded with blanks, cut to the field's size and gets no terminator.
    std::memset(r->text1, ' ', sizeof r->text1);
    std::memcpy(r->text1, text1, std::min(std::strlen(text1), sizeof r->text1));
    std::memset(r->text2, ' ', sizeof r->text2);
    std::memcpy(r->tooth, tooth, 2);
    GlobalUnlock(record);
    HGLOBAL dib = grey_dib(48, 32);
    const std::string path = windows_xray_file(name);
    // An expectation rather than an assertion, so the two blocks below are freed even when the
    // write fails.
    EXPECT_TRUE(TIFFSaveMainRadio(path.c_str(), record, dib)) << path;
    GlobalFree(dib);
    GlobalFree(record);
}

void StoreTest::set_language(const char* code) {
    // The profile is written first, so that ReadLanguageCode runs with the new code in place.
    WriteProfileString("Intl", "sLanguage", code);
    ReadLanguageCode();
}

} // namespace store_test
