// xrsetup: makes the current user's demonstration installation when there
// is none, and says what it did.
//
//   xrsetup                          the installation, and the device
//                                    configuration beside this program
//   xrsetup --program-folder FOLDER  the device configuration in FOLDER
//   xrsetup --no-devices             no device configuration
#include <cstdio>
#include <string>
#include <vector>

#include "demo_installation.h"
#include "win/modules.h"
#include "win/process_environment.h"
#include "win/types.h"

namespace {

std::string own_folder() {
    char path[MAX_PATH] = "";
    GetModuleFileName(HMODULE(), path, sizeof path);
    std::string folder(path);
    return folder.substr(0, folder.rfind('\\') + 1);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::vector<std::string> args = zw::split_command_line(GetCommandLine());
    std::string devices_folder = own_folder();
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--no-devices") {
            devices_folder.clear();
        } else if (args[i] == "--program-folder" && i + 1 < args.size()) {
            devices_folder = args[++i];
            if (devices_folder.back() != '\\') devices_folder += '\\';
        } else {
            std::fprintf(stderr, "usage: xrsetup [--program-folder FOLDER | --no-devices]\n");
            return 2;
        }
    }
    std::string message;
    bool ok = MakeDemoInstallation(message);
    std::fprintf(ok ? stdout : stderr, "xrsetup: %s\n", message.c_str());
    if (ok && !devices_folder.empty()) {
        ok = MakeDemoDeviceConfig(devices_folder, message);
        std::fprintf(ok ? stdout : stderr, "xrsetup: %s\n", message.c_str());
    }
    return ok ? 0 : 1;
}
