// Programs that run the workstation's code in process and read files of
// the program's own folder (device configuration, plug-ins,
// language libraries, pictures). The build's folder may hold files a
// demonstration installation left there, such as a device configuration, so
// the test program runs again from a folder of its own on drive C: of its
// test root (ZW_PRIVATE_PROGRAM_FOLDER, e.g. "ACQPROG" for "C:\ACQPROG"),
// where it finds links to every library and picture of the build and
// nothing else, and may add files freely without touching the build's
// folder or other tests.
#include "private_program_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#ifndef ZW_PRIVATE_PROGRAM_FOLDER
#error "ZW_PRIVATE_PROGRAM_FOLDER names the folder of drive C: the program runs from"
#endif

namespace fs = std::filesystem;

namespace {
// Libraries and pictures are what a program folder holds of the build;
// configuration files are each test's own business.
bool belongs_in_program_folder(const fs::path& p) {
    std::string name = p.filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.ends_with(".dll") || name.ends_with(".so") || name.ends_with(".bmp") ||
           name.find(".so.") != std::string::npos;
}

} // namespace

// The private folder made afresh and the program re-run from it; returns
// only when that could not be done.
void zw_rerun_from_private_folder(char** argv) {
    // Run by hand: a root of its own under the temporary folder.
    if (const char* r = std::getenv("ZENLA_ROOT"); !r || !*r) {
        const fs::path own = fs::temp_directory_path() /
                             ("zenla-" ZW_PRIVATE_PROGRAM_FOLDER "-" + std::to_string(getpid()));
        setenv("ZENLA_ROOT", own.c_str(), 1);
        setenv("ZENLA_DESKTOP", (own / "desktop").c_str(), 1);
        setenv("ZENLA_DISPLAY", "headless", 1);
    }
    const char* root = std::getenv("ZENLA_ROOT");
    const fs::path self = fs::canonical("/proc/self/exe");
    const fs::path folder = fs::path(root) / "drive_c" / ZW_PRIVATE_PROGRAM_FOLDER;
    std::error_code ec;
    if (fs::weakly_canonical(folder, ec) == self.parent_path()) return;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(self.parent_path()))
        if (entry.is_regular_file() && belongs_in_program_folder(entry.path()))
            fs::create_symlink(entry.path(), folder / entry.path().filename());
    const fs::path copy = folder / self.filename();
    fs::create_hard_link(self, copy, ec);
    if (ec) fs::copy_file(self, copy);
    execv(copy.c_str(), argv);
    std::cerr << "cannot run " << copy << "\n";
}
