/*
 * Builds and takes down the workstation state shared by the panel tests, and makes small 8-bit
 * bitmaps whose pixel values reveal a turn or a mirroring. SetUp fills globals such as
 * ToolWindowParent, SelectedTooth and Modules.bitmaps, and TearDown resets them before the base
 * fixture closes. The bitmap helpers translate between bottom-up packed rows and top-down Pixels,
 * so a test can turn an expected grid and compare it with what pixels_of reads from a real bitmap.
 */
#include "panel_fixture.h"

#include <filesystem>

#include "acquisition.h"
#include "dibkit/dib_toolkit.h"
#include "patient_folders.h"
#include "patient_store.h"
#include "program_state.h"
#include "settings_store.h"
#include "win/memory.h"
#include "win/modules.h"
#include "win/user.h"
#include "workstation_context.h"
#include "zw/paths.h"

namespace acq_test {

namespace fs = std::filesystem;

void PanelTest::SetUp() {
    AcquisitionTest::SetUp();
    bitmaps = LoadLibrary("zwbmp32.dll");
    Modules.bitmaps = bitmaps;
    ASSERT_EQ(InitWorkstationContext(), 1);
    ToolWindowParent = main;
    SelectedTooth = {-1, -1};
    for (const char* key : {"arcsup", "arcinf", "MesDDisGauche", "MesDDisDroite", "Bip"})
        WriteSetting("Radios", key, nullptr);
    WriteSetting("XAcquisition", "Orientation", nullptr);
    WriteSetting("XACQCMD", "Position", nullptr);
    // The tree is deleted and recreated before the patient's folder is set, so a file left by an
    // earlier test can't be found by xray_file_exists.
    fs::remove_all(*zw::to_linux_path("C:\\ZENLAW"));
    fs::create_directories(*zw::to_linux_path("C:\\ZENLAW"));
    CurrentPatient.patient.number = kPatient;
    ASSERT_EQ(SetPatientXrayFolders(kPatient), 1);
}

void PanelTest::TearDown() {
    // The panel is closed first, while the context and the picture library still exist.
    ShowAcquisitionPanel(0, ToolWindowParent);
    // Context is tested because googletest runs TearDown even after an ASSERT in SetUp has failed.
    if (Context && Context->acquiredDib) {
        GlobalFree(Context->acquiredDib);
        Context->acquiredDib = HGLOBAL();
    }
    FreeWorkstationContext();
    ToolWindowParent = HWND();
    SelectedTooth = {-1, -1};
    CurrentPatient.patient.number = 0;
    Modules.bitmaps = HINSTANCE();
    if (bitmaps) FreeLibrary(bitmaps);
    AcquisitionTest::TearDown();
}

HWND PanelTest::open_panel() {
    ShowAcquisitionPanel(0, ToolWindowParent);
    ShowAcquisitionPanel(1, ToolWindowParent);
    return Context->acquisitionPanelWindow;
}

std::string PanelTest::xray_file(const char* name) {
    return std::string(Context->patientXrayFolder) + "\\" + name;
}

bool PanelTest::xray_file_exists(const char* name) {
    return fs::exists(*zw::to_linux_path(xray_file(name)));
}

// The caller frees the bitmap. For 5 x 3 the stride is 8, so pixel (2, 0) lies at byte 2 * 8 + 2 =
// 18 and holds 3.
HGLOBAL marked_dib(int width, int height) {
    HGLOBAL dib = NewDib(width, height, 8);
    BYTE* rows = LockDibBits(dib);
    const int stride = (width + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rows[(height - 1 - y) * stride + x] = static_cast<BYTE>(1 + y * width + x);
    UnlockDib(dib);
    return dib;
}

Pixels pixels_of(HGLOBAL dib) {
    LONG width = 0, height = 0;
    WORD bits = 0;
    if (!GetDibSize(dib, &width, &height, &bits) || bits != 8) return {};
    const BYTE* rows = LockDibBits(dib);
    if (!rows) return {};
    const int stride = (static_cast<int>(width) + 3) & ~3;
    Pixels p(static_cast<std::size_t>(height), std::vector<int>(static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                rows[(height - 1 - y) * stride + x];
    UnlockDib(dib);
    return p;
}

Pixels marked_pixels(int width, int height) {
    HGLOBAL dib = marked_dib(width, height);
    Pixels p = pixels_of(dib);
    GlobalFree(dib);
    return p;
}

// {{1, 2}, {3, 4}} becomes {{4, 3}, {2, 1}}.
Pixels half_turned(const Pixels& p) {
    Pixels out = p;
    const std::size_t h = p.size(), w = p.empty() ? 0 : p[0].size();
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) out[y][x] = p[h - 1 - y][w - 1 - x];
    return out;
}

Pixels mirrored(const Pixels& p) {
    Pixels out = p;
    for (auto& row : out) std::reverse(row.begin(), row.end());
    return out;
}

// A grid of h rows and w columns gives w rows of h: {{1, 2, 3}, {4, 5, 6}} becomes {{3, 6}, {2,
// 5}, {1, 4}}.
Pixels turned_counter_clockwise(const Pixels& p) {
    const std::size_t h = p.size(), w = p.empty() ? 0 : p[0].size();
    Pixels out(w, std::vector<int>(h));
    // The right column becomes the top row.
    for (std::size_t y = 0; y < w; ++y)
        for (std::size_t x = 0; x < h; ++x) out[y][x] = p[x][w - 1 - y];
    return out;
}

} // namespace acq_test
