/*
 * Steps shared by tests that run the program with an imaging device: they write its configuration
 * into the case's folders, then act on its windows and files by polling every 50 ms. Each
 * configuration file is written whole, so a later call replaces an earlier one's content.
 */
#include "device_road.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "command_output.h"
#include "viewer_case.h"

namespace fs = std::filesystem;

namespace device_road {

// The result is one line, such as "200 240 128" for width, height and grey; colour is reduced to a
// single 0 to 255 value first.
std::string size_and_grey(const fs::path& file, int x, int y) {
    return test_support::command_output(
        "/usr/bin/python3 -c \"import sys; from PIL import Image; "
        "i = Image.open(sys.argv[1]).convert('L'); w, h = i.size; "
        "print(w, h, i.getpixel((" + std::to_string(x) + ", " + std::to_string(y) + ")))\" '" +
        file.string() + "'");
}

// Waits about 60 s (1200 x 50 ms) for the name to exist; the file may still be growing when this
// returns true.
bool wait_for(const fs::path& file) {
    for (int tries = 0; tries < 1200 && !fs::exists(file); ++tries) usleep(50000);
    return fs::exists(file);
}

std::uint32_t panel_of(const ProgramCase& c) {
    auto field = viewer_e2e::find_window(c, "Edit", 198);
    if (!field) field = viewer_e2e::find_window(c, "EDIT", 198);
    return field ? field->parent : 0;
}

// The same text may be sent up to 400 times, until the window answers 1.
bool send_until_accepted(ProgramCase& c, const char* window_class, const std::string& text) {
    std::string answer;
    for (int tries = 0; tries < 400 && answer != "1\n"; ++tries) {
        c.zwsend({"settext", window_class, text}, &answer);
        if (answer != "1\n") usleep(50000);
    }
    return answer == "1\n";
}

bool window_class_gone(ProgramCase& c, const char* window_class) {
    for (int tries = 0; tries < 400; ++tries) {
        std::string out;
        // Only exit code 2 counts as gone; any other result keeps the wait going.
        if (c.zwsend({"text", window_class}, &out) == 2) return true;
        usleep(50000);
    }
    return false;
}

void install_rvg_pci(ProgramCase& c) {
    c.link_into_program("trophypcilink.DLL", "trophypcilink.DLL");
    c.link_into_program("trophypcihost.EXE", "trophypcihost.EXE");
    // The build's folder is found through the program's own library link, so the case must be
    // installed first.
    const fs::path bin = fs::read_symlink(c.program_folder() / "libzwcore.so").parent_path();
    const fs::path system = c.root() / "drive_c" / "WINDOWS" / "SYSTEM";
    fs::create_directories(system);
    fs::create_symlink(bin / "system" / "XRAY.DLL", system / "XRAY.DLL");
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "REGISTRY.REG", std::ios::binary)
        << "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\TROPHY\\RVG]\r\n\r\n";
}

// Types up to 3 also get the CARD and IO lines: type 2 has them, type 15 does not.
void configure_rvg(ProgramCase& c, int type, bool cable) {
    std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary)
        << "[Radios]\r\nRVGMODEL=" << type << "\r\nRVGPC=1\r\nNOCABLECCX=" << (cable ? 0 : 1)
        << (type <= 3 ? "\r\nCARD=1\r\nIO=300" : "") << "\r\nPATH=C:\\ZENLAW\\\r\n";
    viewer_e2e::set_setting(c, "Radios", "arcsup", "0");
}

void configure_thd_card(const ProgramCase& c, const std::string& extra_keys) {
    std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary)
        << "[Radios]\r\nRVGMODEL=6\r\nRVGPC=1\r\nIORVGPC=3E0\r\nPATH=C:\\ZENLAW\\\r\n" << extra_keys;
    // The same PORTS.INI as attach_video_printer writes: the last call wins.
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "PORTS.INI", std::ios::binary)
        << "[Ports]\r\ncard=3E3,2,thdcard.DLL\r\n";
}

void attach_video_printer(const ProgramCase& c) {
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "PORTS.INI", std::ios::binary)
        << "[Ports]\r\nprinter=378,3,videoprinter.DLL\r\n";
}

fs::path printer_page(const ProgramCase& c, int n) {
    // Page 7 is page007.png; the buffer holds up to seven digits.
    char name[16];
    std::snprintf(name, sizeof name, "page%03d.png", n);
    return c.root() / "drive_c" / "WINDOWS" / "VIDEOPRN" / name;
}

} // namespace device_road
