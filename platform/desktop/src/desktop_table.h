// The desktop's tables in files: the processes that take part, and the
// top-level windows they publish. Entries of processes that have ended are
// taken away by whoever comes across them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop_paths.h"
#include "record_files.h"

namespace zw::desktop {

// This process: pid, start time, program name.
const ProcessRecord& this_process();

// Writes this process's entry (its socket is made by the server).
bool publish_process(const DesktopPaths& paths);
// Removes this process's entries (its socket, entry, marker and windows).
void withdraw_process(const DesktopPaths& paths);
// The running processes of the desktop, this one included.
std::vector<ProcessRecord> running_processes(const DesktopPaths& paths);
// Clears what processes that have ended left behind.
void sweep_ended_processes(const DesktopPaths& paths);

// The program has waited for input once (WaitForInputIdle's marker).
void mark_input_idle(const DesktopPaths& paths);
bool reached_input_idle(const DesktopPaths& paths, std::uint32_t pid);

// Top-level windows of this process, as the other processes see them.
bool publish_window(const DesktopPaths& paths, const WindowRecord& record);
void withdraw_window(const DesktopPaths& paths, std::uint32_t handle);
// The other processes' live top-level windows, newest first.
std::vector<WindowRecord> other_windows(const DesktopPaths& paths);
// This process's published top-level windows, newest first.
std::vector<WindowRecord> own_windows(const DesktopPaths& paths);
std::vector<WindowRecord> published_windows(const DesktopPaths& paths, bool own);

} // namespace zw::desktop
