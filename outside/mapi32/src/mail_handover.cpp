/*
 * Turns lists of paths and names into a started mail program in two stages. split_documents pairs
 * the lists by position; send_documents then checks each pair, copies the files into a fresh
 * message folder and runs xdg-email on the copies. Nothing is kept in memory between calls. What
 * carries over is the message folders on disk: a folder handed to the mail program is left in
 * place, and a later call sweeps it away once it is old enough.
 */
#include "mail_handover.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <system_error>

#include "win/files.h"
#include "win/system_info.h"
#include "zw/paths.h"

extern char** environ;

namespace mapi32 {

namespace {

// Shared by the code that creates message folders and the sweep that deletes them; if the two
// differed, old folders would pile up.
constexpr std::string_view kFolderPrefix = "ZMAPI-";
constexpr char kMailProgram[] = "xdg-email";

void say(const std::string& text) {
    OutputDebugString(("MAPI32: " + text + "\n").c_str());
}

// An empty text gives no parts, but empty parts between delimiters are kept so that positions
// still line up: "a;;b" gives "a", "" and "b".
std::vector<std::string> split(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    // An empty delimiter would be found at the same position forever, so it must not reach the
    // loop.
    if (delimiter.empty()) return {std::string(text)};
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(delimiter, from);
        parts.emplace_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) break;
        from = at + delimiter.size();
    }
    return parts;
}

// The colon counts as a separator too, so "C:X.TIF" gives "X.TIF"; a path ending in a separator
// gives an empty string.
std::string last_part(const std::string& path) {
    const std::size_t at = path.find_last_of("\\/:");
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::filesystem::path temp_folder() {
    char windows[260] = {};
    const DWORD n = GetTempPath(sizeof windows, windows);
    // GetTempPath answers the size it needs when the buffer is too small, so 260 or more means the
    // buffer holds no usable path. The empty path returned is the sign of failure for
    // send_documents.
    if (n == 0 || n >= sizeof windows) return {};
    return zw::to_linux_path(windows).value_or(std::filesystem::path());
}

// Runs xdg-email with one --attach per file and waits for it.
std::uint32_t run_mail_program(const std::vector<std::filesystem::path>& files) {
    std::vector<std::string> args{kMailProgram};
    for (const auto& f : files) {
        args.emplace_back("--attach");
        args.push_back(f.string());
    }
    std::vector<char*> argv;
    // The pointers aim into the strings of args, so args must be complete by now: a later
    // push_back could move them.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, kMailProgram, nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so rc is tested here and not errno.
    if (rc == ENOENT) {
        say("the mail program xdg-email is not installed (package xdg-utils)");
        return kNotSupported;
    }
    if (rc != 0) {
        say(std::string("xdg-email could not be started: ") + std::strerror(rc));
        return kFailure;
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs; EINTR therefore waits again.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return kFailure;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return kSuccess;
    // A program ended by a signal has no exit status and is reported as -1.
    say("xdg-email failed (exit status " +
        std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
    return kFailure;
}

} // namespace

std::vector<Attachment> split_documents(const char* delimiter, const char* paths,
                                        const char* names) {
    const std::string_view d = delimiter && *delimiter ? delimiter : ";";
    const std::vector<std::string> p = split(paths ? paths : "", d);
    const std::vector<std::string> n = split(names ? names : "", d);
    std::vector<Attachment> documents;
    // A name that is empty counts as missing, so names ";x" for two paths renames only the second.
    // Names beyond the last path are ignored.
    for (std::size_t i = 0; i < p.size(); ++i)
        documents.push_back({p[i], i < n.size() && !n[i].empty() ? n[i] : last_part(p[i])});
    return documents;
}

bool plain_file_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Read as unsigned so that Windows-1252 letters from 0x80 up, such as 0xE9, are not negative
    // and refused as control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

void remove_old_message_folders(const std::filesystem::path& temp) {
    std::error_code ec;
    if (temp.empty()) return;
    const auto limit = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& entry : std::filesystem::directory_iterator(temp, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kFolderPrefix) || !entry.is_directory(ec)) continue;
        const auto changed = entry.last_write_time(ec);
        // On an error last_write_time gives the earliest possible time, which would pass for old;
        // without the ec test a folder of unknown age would be deleted.
        if (!ec && changed < limit) std::filesystem::remove_all(entry.path(), ec);
    }
}

std::uint32_t send_documents(const std::vector<Attachment>& documents) {
    const std::filesystem::path temp = temp_folder();
    if (temp.empty()) {
        say("no temporary folder");
        return kFailure;
    }
    // Runs before the test for an empty list, so even a call without documents cleans up.
    remove_old_message_folders(temp);
    if (documents.empty()) return kAttachmentNotFound;

    std::vector<std::filesystem::path> sources;
    // Every document is checked before the folder is made, so a refused one leaves nothing on
    // disk.
    for (const Attachment& d : documents) {
        if (!plain_file_name(d.name)) {
            say("refused attachment name '" + d.name + "'");
            return kAttachmentOpenFailure;
        }
        const auto source = zw::to_linux_path(d.windows_path);
        std::error_code ec;
        if (!source || !std::filesystem::is_regular_file(*source, ec)) {
            say("attachment not found: " + d.windows_path);
            return kAttachmentNotFound;
        }
        sources.push_back(*source);
    }

    std::string pattern = (temp / (std::string(kFolderPrefix) + "XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    if (!::mkdtemp(pattern.data())) {
        say("no message folder in " + temp.string());
        return kFailure;
    }
    const std::filesystem::path folder(pattern);
    std::vector<std::filesystem::path> copies;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const std::filesystem::path copy = folder / zw::linux_name_from_windows(documents[i].name);
        std::error_code ec;
        if (!std::filesystem::copy_file(sources[i], copy,
                                        std::filesystem::copy_options::overwrite_existing, ec)) {
            say("attachment cannot be copied: " + documents[i].windows_path);
            // The mail program has not been started yet, so the partly filled folder can go at
            // once.
            std::filesystem::remove_all(folder, ec);
            return kAttachmentOpenFailure;
        }
        copies.push_back(copy);
    }
    return run_mail_program(copies);
}

} // namespace mapi32
