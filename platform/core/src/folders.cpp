/*
 * Picks the user's data folder and desktop folder from environment variables, the first usable one
 * winning, with a /tmp name carrying the user id as the last resort. Picking creates nothing;
 * ensure_folder does that.
 */
#include "zw/folders.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace zw {

namespace {

// An empty variable counts as unset, so the next candidate is tried.
const char* env_or_null(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

}  // namespace

std::filesystem::path user_root() {
    if (const char* root = env_or_null("ZENLA_ROOT")) return root;
    if (const char* data = env_or_null("XDG_DATA_HOME")) return std::filesystem::path(data) / "zenla";
    if (const char* home = env_or_null("HOME")) return std::filesystem::path(home) / ".local/share/zenla";
    return std::filesystem::path("/tmp") / ("zenla-" + std::to_string(getuid()));
}

std::filesystem::path desktop_folder() {
    if (const char* desk = env_or_null("ZENLA_DESKTOP")) return desk;
    if (const char* run = env_or_null("XDG_RUNTIME_DIR")) return std::filesystem::path(run) / "zenla-desktop";
    return std::filesystem::path("/tmp") / ("zenla-desktop-" + std::to_string(getuid()));
}

// Creation errors are dropped, so a failure shows only when the folder is used. The result refers
// to the argument and lives no longer than it.
const std::filesystem::path& ensure_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace zw
