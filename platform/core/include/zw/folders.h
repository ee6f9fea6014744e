// The Linux folders the platform keeps its state in.
#pragma once

#include <filesystem>

namespace zw {

// The per-user root: drives, the Windows folder and settings live below it.
// ZENLA_ROOT when set, else $XDG_DATA_HOME/zenla, else ~/.local/share/zenla.
std::filesystem::path user_root();

// The desktop folder where the processes of one user's desktop meet (named
// mutexes, window table, clipboard, registered names). ZENLA_DESKTOP when
// set, else $XDG_RUNTIME_DIR/zenla-desktop, else /tmp/zenla-desktop-<uid>.
// Two desktop folders never see each other, so tests run side by side.
std::filesystem::path desktop_folder();

// Creates the folder (and its parents) when missing; returns it.
const std::filesystem::path& ensure_folder(const std::filesystem::path& folder);

}  // namespace zw
