/*
 * Builds the drive table in three layers: drives.ini, then the environment variables, then this
 * process's program folder, a later layer winning over an earlier one. Readers share an immutable
 * snapshot that is rebuilt only when the file watch, the file's stamp, the environment, the root
 * or the program mapping shows a change. Updates touch the file layer alone: they lock the folder,
 * read, change and replace the file, then drop the cached snapshot. g_mutex guards the cache, the
 * watch and the program mapping inside the process, while the folder lock covers the
 * read-change-write sequence. The volume functions at the end work out serial, usage and file
 * system from one drive's settings.
 */
#include "drive_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>

#include "file_replace.h"
#include "file_watch.h"
#include "ini_document.h"
#include "win/files.h"
#include "zw/codepage.h"
#include "zw/folders.h"
#include "zw/paths.h"

namespace zw::files {

namespace {

struct TypeName {
    UINT type;
    const char* name;
};
constexpr TypeName kTypeNames[] = {
    {DRIVE_REMOVABLE, "removable"}, {DRIVE_FIXED, "fixed"},     {DRIVE_REMOTE, "remote"},
    {DRIVE_CDROM, "cdrom"},         {DRIVE_RAMDISK, "ramdisk"},
};

struct FaultName {
    TimeFault fault;
    const char* name;
};
constexpr FaultName kFaultNames[] = {{TimeFault::None, "exact"},
                                     {TimeFault::Ignored, "ignored"},
                                     {TimeFault::Fat, "fat"},
                                     {TimeFault::Fails, "fails"}};

UINT type_from_name(const std::string& s) {
    for (const auto& t : kTypeNames)
        if (zw::equal_nocase_1252(s, t.name)) return t.type;
    // A misspelt or unknown type still yields a usable drive.
    return DRIVE_FIXED;
}
const char* name_of_type(UINT type) {
    for (const auto& t : kTypeNames)
        if (t.type == type) return t.name;
    return "fixed";
}
TimeFault fault_from_name(const std::string& s) {
    for (const auto& f : kFaultNames)
        if (zw::equal_nocase_1252(s, f.name)) return f.fault;
    return TimeFault::None;
}
const char* name_of_fault(TimeFault fault) {
    for (const auto& f : kFaultNames)
        if (f.fault == fault) return f.name;
    return "exact";
}

std::string section_of(char letter) {
    return std::string("Drive ") + letter;
}

std::filesystem::path default_c_folder() {
    return zw::user_root() / "drive_c";
}

std::optional<std::uint64_t> number_or_none(const std::optional<std::string>& v) {
    // An empty value means "not set", which is how format_table writes an absent size.
    if (!v || v->empty()) return std::nullopt;
    return std::strtoull(v->c_str(), nullptr, 10);
}

bool flag(const std::optional<std::string>& v, bool fallback) {
    // The fallback serves only a missing or empty value. Other text is judged by itself, so
    // "Ready=no" gives false although Ready falls back to true.
    if (!v || v->empty()) return fallback;
    return *v == "1" || zw::equal_nocase_1252(*v, "yes") || zw::equal_nocase_1252(*v, "true");
}

// The table as the file says, with the default C: when the file has none.
DriveTable parse_table(const std::string& bytes) {
    DriveTable table;
    IniDocument doc = IniDocument::parse(bytes);
    // An empty WindowsFolder keeps the built-in default, whereas an empty TempFolder is taken as
    // it is, because empty there means the TEMP folder below the Windows folder.
    if (auto w = doc.value("Settings", "WindowsFolder"); w && !w->empty())
        table.windows_folder = zw::windows_name_from_linux(*w);
    if (auto t = doc.value("Settings", "TempFolder"))
        table.temp_folder = zw::windows_name_from_linux(*t);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string sec = section_of(letter);
        if (!doc.has_section(sec)) continue;
        DriveSettings d;
        std::filesystem::path folder = doc.value(sec, "Folder").value_or("");
        // A relative Folder hangs below the user root; a section without the key therefore names
        // the root itself.
        d.folder = folder.is_absolute() ? folder : zw::user_root() / folder;
        d.type = type_from_name(doc.value(sec, "Type").value_or("fixed"));
        d.label = zw::windows_name_from_linux(doc.value(sec, "Label").value_or(""));
        // Read as hexadecimal, matching the %08X in format_table. A missing serial becomes 0,
        // which volume_serial takes as "derive one".
        d.serial = static_cast<DWORD>(
            std::strtoul(doc.value(sec, "Serial").value_or("0").c_str(), nullptr, 16));
        d.file_system = doc.value(sec, "FileSystem").value_or("");
        d.ready = flag(doc.value(sec, "Ready"), true);
        d.write_protected = flag(doc.value(sec, "WriteProtected"), false);
        d.full = flag(doc.value(sec, "Full"), false);
        d.total_bytes = number_or_none(doc.value(sec, "TotalBytes"));
        d.free_bytes = number_or_none(doc.value(sec, "FreeBytes"));
        d.time_fault = fault_from_name(doc.value(sec, "FileTimes").value_or("exact"));
        if (auto c = number_or_none(doc.value(sec, "ClusterBytes")))
            if (*c >= 512 && *c <= (1u << 24) && (*c & (*c - 1)) == 0)
                d.cluster_bytes = static_cast<DWORD>(*c);
        d.compressed = flag(doc.value(sec, "Compressed"), false);
        table.drives[letter - 'A'] = d;
    }
    // C: is present after every parse. Removing it through an update therefore brings it back with
    // the default folder and settings.
    if (!table.drives['C' - 'A']) {
        DriveSettings c;
        c.folder = default_c_folder();
        table.drives['C' - 'A'] = c;
    }
    return table;
}

// Writes the whole file from the table's fields, so comments and keys that parse_table does not
// read are lost at the next update. A new setting has to be added to both functions, or an update
// drops it.
std::string format_table(const DriveTable& table) {
    char hex[16];
    std::string out =
        "; Drive table: one [Drive X] section per drive letter. Folder is a Linux folder\r\n"
        "; (relative to this file's folder when not absolute). Type: fixed, removable,\r\n"
        "; cdrom, remote or ramdisk. FileTimes: exact, ignored, fat or fails.\r\n\r\n";
    out += "[Settings]\r\nWindowsFolder=" + zw::cp1252_to_utf8(table.windows_folder) + "\r\n";
    out += "TempFolder=" + zw::cp1252_to_utf8(table.temp_folder) + "\r\n";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const auto& d = table.drives[letter - 'A'];
        if (!d) continue;
        std::snprintf(hex, sizeof hex, "%08X", d->serial);
        out += "\r\n[" + section_of(letter) + "]\r\n";
        out += "Folder=" + d->folder.string() + "\r\n";
        out += std::string("Type=") + name_of_type(d->type) + "\r\n";
        out += "Label=" + zw::cp1252_to_utf8(d->label) + "\r\n";
        out += std::string("Serial=") + hex + "\r\n";
        out += "FileSystem=" + d->file_system + "\r\n";
        out += std::string("Ready=") + (d->ready ? "1" : "0") + "\r\n";
        out += std::string("WriteProtected=") + (d->write_protected ? "1" : "0") + "\r\n";
        out += std::string("Full=") + (d->full ? "1" : "0") + "\r\n";
        // An unset size is written as an empty value, not as 0, so that it reads back as unset.
        out += "TotalBytes=" + (d->total_bytes ? std::to_string(*d->total_bytes) : std::string()) +
               "\r\n";
        out += "FreeBytes=" + (d->free_bytes ? std::to_string(*d->free_bytes) : std::string()) +
               "\r\n";
        out += std::string("FileTimes=") + name_of_fault(d->time_fault) + "\r\n";
        out += "ClusterBytes=" + std::to_string(d->cluster_bytes) + "\r\n";
        out += std::string("Compressed=") + (d->compressed ? "1" : "0") + "\r\n";
    }
    return out;
}

// Environment overrides, as one string to notice a change cheaply: the
// ZENLA_DRIVE_<letter> variables, in one pass over the environment.
std::string environment_overrides() {
    static constexpr std::string_view kPrefix = "ZENLA_DRIVE_";
    std::string sig;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view var(*entry);
        // The shortest entry that counts has a letter, '=' and one character of value after the
        // prefix. "ZENLA_DRIVE_D=" is skipped, just as drive_table ignores an empty variable when
        // it applies the overrides.
        if (!var.starts_with(kPrefix) || var.size() < kPrefix.size() + 3) continue;
        const char letter = var[kPrefix.size()];
        if (letter < 'A' || letter > 'Z' || var[kPrefix.size() + 1] != '=') continue;
        sig += var;
        sig += '\n';
    }
    return sig;
}

// The snapshot together with everything it was built from; a difference in any of these makes it
// stale. A size of -1 records that the file was absent.
struct Cache {
    bool valid = false;
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    off_t size = -1;
    std::string env;
    std::string root;
    unsigned local_generation = 0;
    std::shared_ptr<const DriveTable> table;
};

std::mutex g_mutex;
Cache g_cache;
// 0 means that no program folder is mapped.
char g_program_letter = 0;
std::filesystem::path g_program_folder;
// Raised whenever the program mapping changes, since nothing on disk would show that change.
unsigned g_local_generation = 1;
FileWatch g_watch;            // the folder of drives.ini
std::string g_watched_root;   // the root whose folder g_watch watches
std::string g_watch_refused;  // the root whose folder could not be watched

} // namespace

const DriveSettings* DriveTable::find(char letter) const {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (letter < 'A' || letter > 'Z') return nullptr;
    const auto& d = drives[letter - 'A'];
    // The pointer leads into this table, so a caller must hold on to the shared_ptr from
    // drive_table for as long as it uses the result.
    return d ? &*d : nullptr;
}

constexpr char kTableName[] = "drives.ini";

std::filesystem::path drive_table_file() {
    return zw::user_root() / kTableName;
}

std::shared_ptr<const DriveTable> drive_table() {
    std::string env = environment_overrides();
    std::filesystem::path root_path = zw::user_root();
    std::string root = root_path.string();
    std::filesystem::path file = root_path / kTableName;

    std::lock_guard lock(g_mutex);
    Cache& c = g_cache;
    // These inputs leave no trace in the file's stamp, so they are compared separately.
    const bool same_setting =
        c.valid && c.env == env && c.root == root && c.local_generation == g_local_generation;
    // Most calls end here: the file is watched, and nothing touched it.
    const bool watched = g_watch.active() && g_watched_root == root;
    const bool touched = watched && g_watch.may_have_changed();
    if (same_setting && watched && !touched) return c.table;
    // Watch before looking at the file, so that a change made meanwhile
    // shows at the next call.
    if (!watched && g_watch_refused != root) {
        g_watch.watch(file);
        g_watched_root = g_watch.active() ? root : std::string();
        // Remembering the refused root saves a new attempt on each call. update_drive_table clears
        // it once it has made sure that the folder exists.
        g_watch_refused = g_watch.active() ? std::string() : root;
    }
    struct stat st {};
    bool present = ::stat(file.c_str(), &st) == 0;
    // Without a watch the stamp decides. A reported touch forces a new read even when the stamp
    // matches, because a rewrite can leave size and time as they were.
    bool same =
        same_setting && !touched &&
        (present ? (c.size == st.st_size && c.dev == st.st_dev && c.ino == st.st_ino &&
                    c.mtime.tv_sec == st.st_mtim.tv_sec && c.mtime.tv_nsec == st.st_mtim.tv_nsec)
                 : c.size == -1);
    if (same) return c.table;

    std::string bytes;
    if (present) bytes = read_whole_file(file).value_or("");
    auto table = std::make_shared<DriveTable>(parse_table(bytes));
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string name = std::string("ZENLA_DRIVE_") + letter;
        const char* v = std::getenv(name.c_str());
        if (!v || !*v) continue;
        auto& d = table->drives[letter - 'A'];
        // The variable replaces only the folder; type, label and faults from the file stay. A
        // letter the file lacks starts from default settings.
        if (!d) d = DriveSettings{};
        d->folder = v;
    }
    // Applied last, so the program folder wins over both the file and the environment for its
    // letter.
    if (g_program_letter) {
        DriveSettings p;
        p.folder = g_program_folder;
        table->drives[g_program_letter - 'A'] = p;
    }
    // Reading creates the default C: folder only; a folder chosen elsewhere is not created here.
    if (const DriveSettings* cdrive = table->find('C');
        cdrive && cdrive->folder == default_c_folder())
        zw::ensure_folder(cdrive->folder);

    c.valid = true;
    // The stamp comes from the stat made before the file was read. If the file is replaced between
    // the two, the next stat differs and the table is read again.
    c.dev = present ? st.st_dev : 0;
    c.ino = present ? st.st_ino : 0;
    c.mtime = present ? st.st_mtim : timespec{};
    c.size = present ? st.st_size : -1;
    c.env = env;
    c.root = root;
    c.local_generation = g_local_generation;
    c.table = table;
    return table;
}

void update_drive_table(const std::function<void(DriveTable&)>& change) {
    // The folder has to exist before it can be locked and before the file can be put in it.
    std::filesystem::path root = zw::ensure_folder(zw::user_root());
    {
        // Held from the read to the replacement; otherwise two updates could start from the same
        // text and the later one would undo the earlier.
        FolderLock lock(root);
        std::string bytes = read_whole_file(drive_table_file()).value_or("");
        DriveTable table = parse_table(bytes);
        change(table);
        for (const auto& d : table.drives)
            if (d && d->ready) zw::ensure_folder(d->folder);
        replace_file(drive_table_file(), format_table(table));
    }
    // Taken only after the folder lock is released and the change has run, so the two locks are
    // not nested.
    std::lock_guard lock(g_mutex);
    g_cache.valid = false;
    g_watch_refused.clear(); // the folder exists now
}

void set_program_drive(char letter, const std::filesystem::path& folder) {
    std::lock_guard lock(g_mutex);
    g_program_letter = letter;
    g_program_folder = folder;
    // Makes the next drive_table call rebuild the snapshot, even though the file is unchanged.
    ++g_local_generation;
}

// A serial set in the table is returned as it stands; otherwise it is hashed from the letter and
// folder. The letter is hashed as given, so 'c' and 'C' give different serials and callers must
// keep to one case.
DWORD volume_serial(char letter, const DriveSettings& drive) {
    if (drive.serial) return drive.serial;
    // FNV-1a of the letter and folder: stable for one drive, different between drives.
    std::uint32_t h = 2166136261u;
    auto mix = [&](unsigned char b) { h = (h ^ b) * 16777619u; };
    mix(static_cast<unsigned char>(letter));
    for (char ch : drive.folder.string()) mix(static_cast<unsigned char>(ch));
    // 0 stands for "not set" in the settings, so a hash of 0 becomes 1.
    return h ? h : 1;
}

// Walks the whole tree on each call, so the cost grows with the number of files. With 32768-byte
// clusters a 1-byte file counts 32768, a 32769-byte file 65536 and an empty file 0. An error in
// the walk ends it with the sum so far; a file whose size cannot be read is left out.
std::uint64_t drive_used_bytes(const DriveSettings& drive) {
    const std::uint64_t cluster = drive.cluster_bytes ? drive.cluster_bytes : 32768;
    std::uint64_t used = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(drive.folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code size_ec;
        if (!it->is_regular_file(size_ec)) continue;
        const std::uint64_t size = it->file_size(size_ec);
        if (!size_ec) used += (size + cluster - 1) / cluster * cluster;
    }
    return used;
}

bool drive_lacks_room(const DriveSettings& drive, std::uint64_t old_size, std::uint64_t new_size) {
    // The cheap tests come first, so that the tree is walked only for a drive of limited size and
    // a file that grows.
    if (!drive.total_bytes || drive.free_bytes || new_size <= old_size) return false;
    const std::uint64_t cluster = drive.cluster_bytes ? drive.cluster_bytes : 32768;
    // Growth is counted in whole clusters. With 4096-byte clusters, going from 5000 to 8000 bytes
    // stays within 8192 and needs nothing, while going to 9000 needs 12288 - 8192 = 4096 more.
    const std::uint64_t growth =
        (new_size + cluster - 1) / cluster * cluster - (old_size + cluster - 1) / cluster * cluster;
    return growth && drive_used_bytes(drive) + growth > *drive.total_bytes;
}

std::string volume_file_system(const DriveSettings& drive) {
    // A name from the table wins over the one derived from the drive type.
    if (!drive.file_system.empty()) return drive.file_system;
    switch (drive.type) {
    case DRIVE_REMOVABLE:
        return "FAT";
    case DRIVE_CDROM:
        return "CDFS";
    default:
        return "FAT32";
    }
}

} // namespace zw::files
