/*
 * Turns a patient's layouts into the bytes of one file and back, and makes the texts and names the
 * dialog shows and compares. Reading collects the whole file and then parses it, so parsing works
 * on plain bytes without touching the disk. Writing goes the other way: the bytes are built in
 * memory, written under a temporary name and moved into place. Nothing is kept between calls, so
 * each write must be given the full set of layouts.
 */
#include "pentagon_file.h"

#include <cstdio>
#include <cstring>

#include "date_order.h"
#include "win/files.h"
#include "win/time.h"

namespace {

// CREATE_ALWAYS empties a temporary file left by an earlier attempt. A write that stores fewer
// bytes than asked counts as failed.
bool write_new_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    HANDLE f = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    // CloseHandle stands first so that the handle is closed even when the write failed.
    return CloseHandle(f) && ok;
}

std::string folder_of(const std::string& videoFolder) {
    return videoFolder + kPentagonFolder;
}

} // namespace

std::string PentagonFilePath(const std::string& videoFolder) {
    return folder_of(videoFolder) + "\\" + kPentagonFileName;
}

std::vector<PentagonLayout> ParsePentagonFile(std::span<const std::uint8_t> bytes) {
    std::vector<PentagonLayout> layouts;
    if (bytes.size() < sizeof(PentagonHeader)) return layouts;
    PentagonHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    std::size_t at = sizeof header;
    // Both limits hold: with a count of 3 but 3,000 bytes, the third record would end at 132 + 3 *
    // 1,248 = 3,876, so two are returned.
    for (int i = 0; i < header.count && at + sizeof(PentagonLayout) <= bytes.size(); ++i) {
        PentagonLayout& layout = layouts.emplace_back();
        std::memcpy(&layout, bytes.data() + at, sizeof layout);
        // Guarantees an ended text even if the file's time field holds no zero.
        layout.time[sizeof layout.time - 1] = 0;
        at += sizeof layout;
    }
    return layouts;
}

std::vector<PentagonLayout> ReadPentagonFile(const std::string& path) {
    HANDLE f = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                          HANDLE());
    if (f == INVALID_HANDLE_VALUE) return {};
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[8192];
    DWORD got = 0;
    // At the end of a file ReadFile succeeds with 0 bytes, hence the second test.
    while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    CloseHandle(f);
    return ParsePentagonFile(bytes);
}

std::vector<std::uint8_t> PentagonFileBytes(PentagonHeader header,
                                            std::span<const PentagonLayout> layouts) {
    header.count = static_cast<std::uint16_t>(layouts.size());
    // Two layouts make 132 + 2 * 1,248 = 2,628 bytes.
    std::vector<std::uint8_t> bytes(sizeof header + layouts.size() * sizeof(PentagonLayout));
    std::memcpy(bytes.data(), &header, sizeof header);
    if (!layouts.empty())
        std::memcpy(bytes.data() + sizeof header, layouts.data(), layouts.size_bytes());
    return bytes;
}

bool WritePentagonFile(const std::string& videoFolder, const PentagonHeader& header,
                       std::span<const PentagonLayout> layouts) {
    const std::string folder = folder_of(videoFolder);
    const DWORD attributes = GetFileAttributes(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES && !CreateDirectory(folder.c_str(), nullptr))
        return false;
    const std::string path = PentagonFilePath(videoFolder);
    std::string temporary = path;
    // Gives "zwptgon.pt~" in the same folder, so the move is a rename within one volume.
    temporary.back() = '~';
    if (write_new_file(temporary, PentagonFileBytes(header, layouts)) &&
        MoveFileEx(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFile(temporary.c_str());
    return false;
}

PentagonStillName PentagonNameOf(const RadioInfo& still) {
    PentagonStillName name{};
    // The field may be full without a closing zero. Blanks at its end are dropped before the
    // extension: "007  " becomes "007.jpg".
    std::string text(still.base_name, strnlen(still.base_name, sizeof still.base_name));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += still.jpeg_file ? ".jpg" : ".tif";
    std::memcpy(name.data(), text.data(), std::min(text.size(), name.size()));
    return name;
}

std::string PentagonLayoutText(const PentagonLayout& layout) {
    char date[16] = "";
    // The date field has no closing zero; the larger zeroed buffer supplies it.
    std::memcpy(date, layout.date, sizeof layout.date);
    DateToLocalOrder(date);
    std::string text = date;
    const std::string time(layout.time, strnlen(layout.time, sizeof layout.time));
    if (!time.empty()) text += " " + time;
    return text;
}

PentagonLayout NewPentagonLayout() {
    PentagonLayout layout{};
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%4d", now.wDay, now.wMonth, now.wYear);
    // Copies the ten characters without the zero, for which the field has no room. The time below
    // fits its nine bytes together with its zero.
    std::memcpy(layout.date, text, sizeof layout.date);
    std::snprintf(layout.time, sizeof layout.time, "%02d:%02d:%02d", now.wHour, now.wMinute,
                  now.wSecond);
    return layout;
}
