// Joining the desktop when the library is loaded: the socket and its
// server, this process's entry, the remote side of the windowing layer,
// the shared clipboard and the input-idle marker.
#include <chrono>
#include <cstdlib>

#include "desktop_log.h"
#include "desktop_paths.h"
#include "desktop_table.h"
#include "peer_server.h"
#include "peer_settings.h"
#include "remote_side.h"
#include "serving_gate.h"
#include "shared_clipboard_files.h"
#include "test_control/control_server.h"
#include "test_control/start_settings.h"
#include "zw/codepage.h"
#include "zw/desktop.h"
#include "zw/program_end.h"
#include "zw/remote_windows.h"

namespace zw::desktop {

namespace {

bool join() {
    const auto& paths = desktop_paths();
    if (!paths) {
        log_line("the desktop folder cannot be used: this process sees only its own windows");
        return false;
    }
    sweep_ended_processes(*paths);
    if (!start_peer_server(*paths)) {
        log_line("no socket in %s: this process sees only its own windows",
                 paths->processes.c_str());
        return false;
    }
    publish_process(*paths);
    install_remote_side(*paths);
    install_shared_clipboard(*paths);
    if (zw::control::control_requested() && !zw::control::start_control_server(*paths))
        log_line("the test control asked for cannot listen");
    zw::set_input_idle_observer([] { mark_input_idle(*desktop_paths()); });
    std::atexit([] { withdraw_process(*desktop_paths()); });
    // Requests under way are answered before static objects go; a command
    // that ends the program is answered too (its sender waits for it).
    zw::on_program_end([] { close_serving_gate(std::chrono::seconds(2)); });
    return true;
}

const bool g_joined = join();

std::string without_extension(std::string name) {
    auto slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

} // namespace

bool attached() {
    return g_joined;
}

bool program_module_known(const char* module_name) {
    const auto& paths = desktop_paths();
    if (!module_name || !*module_name || !paths) return false;
    std::string wanted = without_extension(module_name);
    for (const auto& p : running_processes(*paths))
        if (zw::equal_nocase_1252(p.program, wanted)) return true;
    return false;
}

} // namespace zw::desktop
