/*
 * Works out the desktop's file locations once per process and turns socket paths into Unix socket
 * addresses. The per-process names all start with the pid, and the first dot ends it, which lets a
 * directory listing be traced back to processes.
 */
#include "desktop_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "posix_io.h"
#include "zw/folders.h"

namespace zw::desktop {

std::filesystem::path DesktopPaths::socket_of(std::uint32_t pid) const {
    return processes / (std::to_string(pid) + ".sock");
}
std::filesystem::path DesktopPaths::control_socket_of(std::uint32_t pid) const {
    return processes / (std::to_string(pid) + ".control");
}
std::filesystem::path DesktopPaths::info_of(std::uint32_t pid) const {
    return processes / (std::to_string(pid) + ".info");
}
std::filesystem::path DesktopPaths::idle_marker_of(std::uint32_t pid) const {
    return processes / (std::to_string(pid) + ".idle");
}

const std::optional<DesktopPaths>& desktop_paths() {
    // Set up on the first call and never deleted, so exit handlers can still read the paths.
    static const auto* paths = [] {
        auto* p = new std::optional<DesktopPaths>;
        DesktopPaths d;
        d.root = zw::desktop_folder();
        d.processes = d.root / "processes";
        d.windows = d.root / "windows";
        d.clipboard = d.root / "clipboard";
        d.names = d.root / "names";
        std::error_code ec;
        std::filesystem::create_directories(d.root, ec);
        // The paths are handed out only if all three folders pass; names is just a path here.
        if (ensure_private_folder(d.processes) && ensure_private_folder(d.windows) &&
            ensure_private_folder(d.clipboard))
            *p = d;
        return p;
    }();
    return *paths;
}

bool socket_address(const std::filesystem::path& path, sockaddr_un& address, socklen_t& length) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::string text = path.string();
    // An equal size is too long as well, since the terminator needs a byte: with 108 bytes, 107
    // characters fit.
    if (text.size() >= sizeof address.sun_path) {
        // Kept open for the life of the process: the short path names it.
        static int folder_fd = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder_fd < 0) return false;
        text = "/proc/self/fd/" + std::to_string(folder_fd) + "/" + path.filename().string();
        if (text.size() >= sizeof address.sun_path) return false;
    }
    std::memcpy(address.sun_path, text.data(), text.size());
    // Counts the terminator, which the memset above has already put in place.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + text.size() + 1);
    return true;
}

} // namespace zw::desktop
