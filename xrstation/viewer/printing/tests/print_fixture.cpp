/*
 * Puts the test printers, the output folder and the stored printer choices into a known state
 * before each test, and turns what a test device recorded into values to compare. A test chooses a
 * printer either as a DC with a set behaviour, which it hands to a job, or through the stored
 * settings. transfers() and texts() read the record of one device, so they must be called before
 * the next reset().
 */
#include "print_fixture.h"

#include "print_image.h"
#include "printer_choice.h"
#include "settings_store.h"
#include "win/files.h"
#include "win/memory.h"
#include "workstation_context.h"

namespace print_test {

void PrintTest::SetUp() {
    start(32);
    zw::printing::testing::reset();
    printing_test::install_printers();
    CreateDirectory(printing_test::kOutFolder, nullptr);
    // With the error code a folder that cannot be opened gives an empty walk instead of an
    // exception.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(printing_test::out_folder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
    WriteSetting("RVG", "Imprimante", nullptr);
    ClearDevMode("RVG");
    WriteSetting("STV", "Imprimante", nullptr);
    ClearDevMode("STV");
}

void PrintTest::TearDown() {
    zw::printing::testing::reset();
    ViewerTest::TearDown();
}

HDC printer_dc(const char* device, const zw::printing::testing::Behaviour& behaviour, int dpi, short orientation) {
    zw::printing::testing::set_behaviour(device, behaviour);
    HGLOBAL block = printing_test::settings_block(device, dpi, orientation);
    HDC dc = CreateDC(nullptr, device, nullptr, static_cast<DEVMODEA*>(GlobalLock(block)));
    GlobalUnlock(block);
    GlobalFree(block);
    return dc;
}

void choose_rvg_printer(const char* device, int dpi) {
    WriteSetting("RVG", "Imprimante", (std::string(device) + ", C:\\PRINTS").c_str());
    HGLOBAL block = printing_test::settings_block(device, dpi, DMORIENT_PORTRAIT);
    SaveDevMode(block, static_cast<int>(GlobalSize(block)), "RVG");
    GlobalFree(block);
}

std::vector<Transfer> transfers(const char* device) {
    std::vector<Transfer> out;
    for (const auto& c : zw::printing::testing::calls(device)) {
        if (c.name != "SetDIBitsToDevice" && c.name != "StretchDIBits") continue;
        // Arguments 0 to 3 fill the destination, 4 to 7 the source size, lines and bits per pixel;
        // std::stoi throws on one that is no number.
        auto n = [&](int i) { return std::stoi(c.args[static_cast<std::size_t>(i)]); };
        out.push_back({RECT{n(0), n(1), n(2), n(3)}, n(4), n(5), n(6), n(7), c.result});
    }
    return out;
}

std::vector<std::string> texts(const char* device) {
    std::vector<std::string> out;
    for (const auto& c : zw::printing::testing::calls(device))
        if (c.name == "Text") out.push_back(c.args[2]);
    return out;
}

} // namespace print_test
