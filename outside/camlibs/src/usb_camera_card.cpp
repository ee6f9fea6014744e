/*
 * Plays a memory card out of an ordinary folder. Calls take directory entries, which path_of turns
 * back into file paths, and fail when the settings say that no card is in. Space is counted in
 * whole clusters, so a copy can fail for lack of room as on a real card. The settings are read
 * afresh at each use, while the entry array and the copy count live on between calls. GetImageFile
 * stands apart: it reads a picture from any path, card or not, and relies on read_cam_header for
 * the bounds.
 */
#include "usb_camera_card.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "camera_log.h"
#include "camlib_names.h"
#include "win/files.h"
#include "win/profile.h"
#include "zw/video_camera.h"

namespace camlib::card {
namespace {

namespace du = digicam_usb;

// Owns the memory behind the pointer given to the caller; the next listing with a card in refills
// it, so an older pointer must no longer be used then.
std::vector<du::CardFileEntry> g_entries; // the array handed out last
int g_copies_in = 0;

int setting(const char* key, int fallback) {
    return static_cast<int>(
        GetPrivateProfileInt(kModuleName, key, fallback, zw::video::settings_file_path().c_str()));
}
std::string folder() {
    char value[260] = {};
    GetPrivateProfileString(kModuleName, "CardFolder", "C:\\CAMCARD", value, sizeof value,
                            zw::video::settings_file_path().c_str());
    std::string f = value;
    if (!f.empty() && f.back() != '\\') f += '\\';
    return f;
}
bool card_in() {
    return setting("Card", 0) != 0;
}
// Values under 512 fall back to 4096, which also keeps the divisor in the rounding below from
// being 0.
DWORD cluster() {
    const int c = setting("CardCluster", 4096);
    return c >= 512 ? static_cast<DWORD>(c) : 4096;
}
DWORD capacity() {
    return static_cast<DWORD>(std::max(setting("CardCapacity", 8 * 1024 * 1024), 0));
}

// Reads a fixed-width field that need not end in a zero byte: it stops at the first zero or at the
// full width, then strips the blanks, so "PIC     " gives "PIC".
std::string field(const char* text, std::size_t most) {
    const auto* end = static_cast<const char*>(std::memchr(text, '\0', most));
    std::string s(text, end ? static_cast<std::size_t>(end - text) : most);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
// The file of an entry in the card's folder.
std::string path_of(const du::CardFileEntry& e) {
    const std::string name = field(e.name, 8), ext = field(e.extension, 3);
    // An empty path tells the callers to refuse the entry. A dot is refused only in the extension,
    // because the listing splits at the last dot and a name such as A.B may keep one.
    if (name.empty() || name.find_first_of("\\/:*?\"<>|") != std::string::npos ||
        ext.find_first_of("\\/:*?\"<>|.") != std::string::npos)
        return {};
    return folder() + name + (ext.empty() ? "" : "." + ext);
}

std::uint64_t used_bytes() {
    std::uint64_t used = 0;
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile((folder() + "*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // Rounds each file up to whole clusters: with 4096, a file of 5000 bytes takes 8192 and an
        // empty one takes 0.
        used += (std::uint64_t{found.nFileSizeLow} + cluster() - 1) / cluster() * cluster();
    } while (FindNextFile(find, &found));
    FindClose(find);
    return used;
}

std::uint64_t size_of(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // All ones means that the file cannot be found, since 0 is a valid size.
    if (!GetFileAttributesEx(path, GetFileExInfoStandard, &data)) return ~std::uint64_t{0};
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

std::vector<BYTE> read_all(const char* path) {
    HANDLE f = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    // The cap of 64 MiB cuts no picture that read_cam_header takes: the largest is 4096 rows of
    // 12288 bytes, 48 MiB, and the header.
    std::vector<BYTE> bytes(std::min<DWORD>(GetFileSize(f, nullptr), 64u << 20));
    DWORD got = 0;
    if (!ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) got = 0;
    CloseHandle(f);
    bytes.resize(got);
    return bytes;
}

} // namespace

bool read_cam_header(const BYTE* bytes, std::size_t size, BITMAPINFOHEADER& h) {
    if (size < sizeof h) return false;
    std::memcpy(&h, bytes, sizeof h);
    // The ranges are checked before any arithmetic, so negating the height and multiplying stride
    // by rows cannot overflow.
    if (h.biSize != 40 || h.biBitCount != 24 || h.biWidth < 1 || h.biWidth > 4096 ||
        h.biHeight == 0 || h.biHeight < -4096 || h.biHeight > 4096)
        return false;
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const std::size_t stride = (static_cast<std::size_t>(h.biWidth) * 3 + 3) / 4 * 4;
    const std::size_t rows = static_cast<std::size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    // The subtraction cannot wrap because of the first size check. Extra bytes after the rows are
    // accepted.
    return size - sizeof h >= stride * rows;
}

void SetCompactFlashDrive(int on) {
    log_call("SetCompactFlashDrive " + std::to_string(on));
}

WORD GetArrayOfCompactFlashFile(du::CardFileEntry** entries, WORD* count) {
    if (!entries || !count || !card_in()) return 0;
    g_entries.clear();
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile((folder() + "*.*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            std::string name = found.cFileName, ext;
            if (const auto dot = name.rfind('.'); dot != std::string::npos) {
                ext = name.substr(dot + 1);
                name.resize(dot);
            }
            // Files that do not fit 8.3 names are left out of the listing, and the limit keeps the
            // total within the WORD count.
            if (name.size() > 8 || ext.size() > 3 || g_entries.size() >= 0xFFFF) continue;
            du::CardFileEntry e{};
            std::memset(e.name, ' ', 8);
            for (std::size_t i = 0; i < name.size(); ++i)
                e.name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
            for (std::size_t i = 0; i < ext.size(); ++i)
                e.extension[i] =
                    static_cast<char>(std::toupper(static_cast<unsigned char>(ext[i])));
            e.attributes = (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) ? du::kCardHidden : 0;
            e.size = found.nFileSizeLow;
            g_entries.push_back(e);
        } while (FindNextFile(find, &found));
        FindClose(find);
    }
    // Sorted so that the order does not depend on how the file system lists the folder.
    std::sort(g_entries.begin(), g_entries.end(),
              [](const auto& a, const auto& b) { return std::memcmp(a.name, b.name, 12) < 0; });
    *entries = g_entries.data();
    *count = static_cast<WORD>(g_entries.size());
    return 1;
}

WORD CopyFileToCompactFlash(const char* source, du::CardFileEntry entry) {
    if (!source || !card_in()) return 0;
    const int remove_after = setting("RemoveCardAfter", 0);
    // With RemoveCardAfter=2, two copies succeed and the third writes Card=0 to the INI file and
    // fails. The card then stays out until that key is changed.
    if (remove_after > 0 && g_copies_in >= remove_after) {
        WritePrivateProfileString(kModuleName, "Card", "0",
                                  zw::video::settings_file_path().c_str());
        g_copies_in = 0;
        return 0;
    }
    const std::string target = path_of(entry);
    const std::uint64_t size = size_of(source);
    if (target.empty() || size == ~std::uint64_t{0}) return 0;
    const std::uint64_t old = size_of(target.c_str());
    // Overwriting gives back the old file's clusters, so replacing a file on a full card works if
    // the new one needs no more of them.
    const std::uint64_t freed =
        old == ~std::uint64_t{0} ? 0 : (old + cluster() - 1) / cluster() * cluster();
    if (used_bytes() - freed + (size + cluster() - 1) / cluster() * cluster() > capacity())
        return 0;
    // CopyFile refuses to overwrite a hidden or read-only file.
    SetFileAttributes(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!CopyFile(source, target.c_str(), FALSE)) return 0;
    // CopyFile carries over the source's attributes, so they are set again from the entry.
    SetFileAttributes(target.c_str(), (entry.attributes & du::kCardHidden) ? FILE_ATTRIBUTE_HIDDEN
                                                                           : FILE_ATTRIBUTE_NORMAL);
    ++g_copies_in;
    return 1;
}

WORD CopyFileFromCompactFlash(du::CardFileEntry entry, const char* destination) {
    const std::string from = path_of(entry);
    if (!destination || !card_in() || from.empty()) return 0;
    return CopyFile(from.c_str(), destination, FALSE) ? 1 : 0;
}

WORD EraseCompactFlash() {
    log_call("EraseCompactFlash");
    if (!card_in()) return 0;
    g_copies_in = 0;
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile((folder() + "*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return 1;
    do {
        const std::string path = folder() + found.cFileName;
        // DeleteFile fails on read-only files. It does not remove folders either, so subfolders
        // stay, and the answer is 1 regardless.
        SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFile(path.c_str());
    } while (FindNextFile(find, &found));
    FindClose(find);
    return 1;
}

void GetCompactFlashInfo(du::CardInfo* info) {
    if (!info) return;
    *info = {};
    if (!card_in()) return;
    const std::uint64_t used = used_bytes();
    info->capacity = capacity();
    info->cluster = cluster();
    // Files can exceed the configured capacity; the test keeps the unsigned difference from
    // wrapping.
    info->free_bytes = used < capacity() ? static_cast<DWORD>(capacity() - used) : 0;
}

WORD CompactFlashChangeFileAttributes(du::CardFileEntry entry, DWORD attributes) {
    const std::string path = path_of(entry);
    if (!card_in() || path.empty()) return 0;
    return SetFileAttributes(path.c_str(), (attributes & du::kCardHidden) ? FILE_ATTRIBUTE_HIDDEN
                                                                          : FILE_ATTRIBUTE_NORMAL)
               ? 1
               : 0;
}

// With null pixels only the header is filled in, so a caller can ask for the size first and then
// pass a buffer of stride times rows. On failure the caller's header is untouched.
WORD GetImageFile(BYTE* pixels, int, BITMAPINFOHEADER* header, const char* path) {
    if (!header || !path) return 0;
    const auto bytes = read_all(path);
    BITMAPINFOHEADER h{};
    if (!read_cam_header(bytes.data(), bytes.size(), h)) return 0;
    *header = h;
    if (pixels) {
        const std::size_t stride = (static_cast<std::size_t>(h.biWidth) * 3 + 3) / 4 * 4;
        const std::size_t rows =
            static_cast<std::size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
        std::memcpy(pixels, bytes.data() + sizeof h, stride * rows);
    }
    return 1;
}

} // namespace camlib::card
