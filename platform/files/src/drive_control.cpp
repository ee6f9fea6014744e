/*
 * Edits the drive table on disk, one entry or one field at a time. Setters that adjust an existing
 * drive share one helper, which skips letters without an entry, while set and remove replace or
 * clear the whole slot. These edits run inside update_drive_table, which rewrites the table file,
 * so they outlast the process. Reading goes through the snapshot from drive_table instead, which
 * also carries the environment and program-folder mappings that the file does not hold.
 */
#include "zw/drive_control.h"

#include <cctype>

#include "drive_table.h"
#include "file_metadata.h"
#include "zw/paths.h"

namespace zw::drives {

namespace {

// Either case is accepted: 'c' and 'C' both give 2. Anything but a letter gives -1, which callers
// must test before indexing the array.
int index_of(char letter) {
    int c = std::toupper(static_cast<unsigned char>(letter));
    return (c >= 'A' && c <= 'Z') ? c - 'A' : -1;
}

// Changes a mapped drive's settings.
void change(char letter, const std::function<void(DriveSettings&)>& f) {
    int i = index_of(letter);
    if (i < 0) return;
    files::update_drive_table([&](files::DriveTable& t) {
        // The test runs on the table just parsed from the file, so a drive that exists only
        // through an environment variable or the program folder is left alone.
        if (t.drives[i]) f(*t.drives[i]);
    });
}

} // namespace

std::optional<DriveSettings> get(char letter) {
    int i = index_of(letter);
    if (i < 0) return std::nullopt;
    return files::drive_table()->drives[i];
}

void set(char letter, const DriveSettings& settings) {
    int i = index_of(letter);
    if (i < 0) return;
    files::update_drive_table([&](files::DriveTable& t) { t.drives[i] = settings; });
}

void remove(char letter) {
    int i = index_of(letter);
    if (i < 0) return;
    files::update_drive_table([&](files::DriveTable& t) { t.drives[i].reset(); });
}

void set_type(char letter, UINT drive_type) {
    change(letter, [&](DriveSettings& d) { d.type = drive_type; });
}
void set_ready(char letter, bool ready) {
    change(letter, [&](DriveSettings& d) { d.ready = ready; });
}
void set_write_protected(char letter, bool on) {
    change(letter, [&](DriveSettings& d) { d.write_protected = on; });
}
void set_full(char letter, bool on) {
    change(letter, [&](DriveSettings& d) { d.full = on; });
}
void set_cluster_bytes(char letter, DWORD bytes) {
    change(letter, [&](DriveSettings& d) { d.cluster_bytes = bytes; });
}
void set_capacity(char letter, std::optional<std::uint64_t> total_bytes,
                  std::optional<std::uint64_t> free_bytes) {
    // Both figures are replaced together; passing nullopt for one clears it.
    change(letter, [&](DriveSettings& d) {
        d.total_bytes = total_bytes;
        d.free_bytes = free_bytes;
    });
}
void set_time_fault(char letter, TimeFault fault) {
    change(letter, [&](DriveSettings& d) { d.time_fault = fault; });
}
void swap_medium(char letter, const std::filesystem::path& folder, const std::string& label,
                 DWORD serial) {
    // One update carries all four fields, so no reader meets the new folder with the old serial.
    change(letter, [&](DriveSettings& d) {
        d.folder = folder;
        d.label = label;
        d.serial = serial;
        d.ready = true;
    });
}

void set_windows_folder(const std::string& windows_path) {
    files::update_drive_table([&](files::DriveTable& t) { t.windows_folder = windows_path; });
}
void set_temp_folder(const std::string& windows_path) {
    files::update_drive_table([&](files::DriveTable& t) { t.temp_folder = windows_path; });
}

// The program drive lives in process memory, not in the file, so it needs its own clearing.
void reset() {
    files::update_drive_table([](files::DriveTable& t) { t = files::DriveTable{}; });
    files::set_program_drive(0, {});
}

std::filesystem::path table_file() {
    return files::drive_table_file();
}

void force_attribute_fallback(bool on) {
    files::set_force_fallback(on);
}

} // namespace zw::drives
