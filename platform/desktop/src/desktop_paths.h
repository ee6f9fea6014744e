// Where the desktop keeps its shared state inside the desktop folder
// (zw::desktop_folder()):
//
//   processes/<pid>.sock    the process's socket
//   processes/<pid>.control its test-control socket (only when asked for)
//   processes/<pid>.info    its identity (start time, program name)
//   processes/<pid>.idle    made once the program waits for input
//   windows/<handle>        one record per top-level window
//   clipboard/              the clipboard's lock, index and data
//   names                   registered window messages and clipboard formats
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace zw::desktop {

struct DesktopPaths {
    std::filesystem::path root;
    std::filesystem::path processes;
    std::filesystem::path windows;
    std::filesystem::path clipboard;
    std::filesystem::path names;

    std::filesystem::path socket_of(std::uint32_t pid) const;
    std::filesystem::path control_socket_of(std::uint32_t pid) const;
    std::filesystem::path info_of(std::uint32_t pid) const;
    std::filesystem::path idle_marker_of(std::uint32_t pid) const;
};

// The paths of this process's desktop folder, its folders made private on
// first use; nullopt when the folder cannot be made.
const std::optional<DesktopPaths>& desktop_paths();

// A socket address for a path of the processes folder. A path too long for
// sockaddr_un goes through the folder's descriptor (/proc/self/fd/N/...).
bool socket_address(const std::filesystem::path& path, sockaddr_un& address, socklen_t& length);

} // namespace zw::desktop
