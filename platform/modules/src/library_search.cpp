/*
 * Turns a Windows library name into an existing Linux file. find_library_file branches on
 * has_path: a name with a folder or drive is resolved as one path and never searched for, while a
 * bare name is tried in each folder through find_in_folder. The search takes the name as given;
 * adding an extension is a separate step, with_default_extension.
 */
#include "library_search.h"

#include <system_error>

#include "module_registry.h"
#include "win/errors.h"
#include "zw/codepage.h"
#include "zw/paths.h"

namespace zw::modules {

bool has_path(std::string_view name) {
    return name.find_first_of("\\/:") != std::string_view::npos;
}

std::string base_name(std::string_view path) {
    auto cut = path.find_last_of("\\/:");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string with_default_extension(std::string_view name, std::string_view extension) {
    std::string out(name);
    std::string last = base_name(out);
    // Only the last component decides: "C:\A.B\FOO" still gains ".DLL", while "FOO." becomes
    // "FOO".
    if (!last.empty() && last.back() == '.') {
        out.pop_back();
        return out;
    }
    if (last.find('.') == std::string::npos) out += extension;
    return out;
}

std::optional<std::filesystem::path> find_in_folder(const std::filesystem::path& folder,
                                                    std::string_view windows_file_name) {
    if (folder.empty() || windows_file_name.empty()) return std::nullopt;
    std::error_code ec;
    // The exact spelling goes first: it saves reading the folder, and it wins when several files
    // differ only in case.
    auto exact = folder / linux_name_from_windows(windows_file_name);
    if (std::filesystem::is_regular_file(exact, ec)) return exact;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    for (const auto& entry : it) {
        std::string name = windows_name_from_linux(entry.path().filename().string());
        if (!zw::equal_nocase_1252(name, windows_file_name)) continue;
        // A folder with a matching name does not end the scan.
        if (entry.is_regular_file(ec)) return entry.path();
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> find_library_file(std::string_view windows_name) {
    if (windows_name.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return std::nullopt;
    }
    if (has_path(windows_name)) {
        auto resolved = resolve_windows_path(windows_name);
        std::error_code ec;
        if (resolved && resolved->exists &&
            std::filesystem::is_regular_file(resolved->linux_path, ec))
            return resolved->linux_path;
        SetLastError(ERROR_MOD_NOT_FOUND);
        return std::nullopt;
    }
    std::filesystem::path folders[3];
    folders[0] = program_file().parent_path();
    folders[1] = current_linux_directory();
    // Without a Linux path for the system folder this slot stays empty, and find_in_folder returns
    // nothing for an empty folder.
    if (auto sys = to_linux_path(system_directory())) folders[2] = *sys;
    for (const auto& folder : folders) {
        if (auto found = find_in_folder(folder, windows_name)) return found;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return std::nullopt;
}

} // namespace zw::modules
