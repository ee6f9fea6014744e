/*
 * Reads and writes the 512-byte records of the practice constants file and decodes the fields of
 * its header. File access goes through move_record, which opens and closes the file for each
 * record, so no handle is held between calls. The header functions work on a buffer the caller has
 * read, and a changed password reaches the file only through WriteConstHeader. Shifted texts
 * depend on one shift amount, cached after its first use.
 */
#include "practice_config.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "program_state.h"
#include "win/files.h"
#include "win/registry.h"
#include "zw/codepage.h"

PracticeState CurrentPractice;

namespace {

constexpr char kConstantsFile[] = "CONST_W.DAT";
// -1 means not read yet; real shifts are 0 to 255.
int g_shift = -1;

// Moves one record of the data folder's file; false when any byte fails.
bool move_record(int index, std::uint8_t* read_into, const std::uint8_t* write_from) {
    std::string path = ConstantsFilePath();
    DWORD access = write_from ? GENERIC_WRITE : GENERIC_READ;
    // OPEN_EXISTING makes a missing file a failure even for writing, so no partial file is
    // created. A non-null write_from selects the direction.
    HANDLE f = CreateFile(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return false;
    bool moved = false;
    // Record 2 starts at byte 1024.
    auto offset = static_cast<LONG>(index * practice_constants::kRecordSize);
    if (SetFilePointer(f, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER) {
        DWORD n = 0;
        constexpr auto size = static_cast<DWORD>(practice_constants::kRecordSize);
        if (write_from) {
            moved = WriteFile(f, write_from, size, &n, nullptr) && n == size;
        } else {
            // Read into a local record first, so a short read leaves the caller's buffer
            // untouched.
            std::uint8_t record[practice_constants::kRecordSize];
            moved = ReadFile(f, record, size, &n, nullptr) && n == size;
            if (moved) std::memcpy(read_into, record, sizeof record);
        }
    }
    CloseHandle(f);
    return moved;
}

} // namespace

std::uint8_t ConstantsTextShift() {
    if (g_shift >= 0) return static_cast<std::uint8_t>(g_shift);
    // Set before the registry is tried, so a missing or unusable value leaves this default cached.
    g_shift = practice_constants::kTextShift;
    HKEY key;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zenla\\Zenla", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        char text[16] = "";
        // One byte is held back so that the text stays zero-terminated even if the stored value is
        // not.
        DWORD size = sizeof text - 1;
        DWORD type = 0;
        if (RegQueryValueEx(key, "TextShift", nullptr, &type, reinterpret_cast<BYTE*>(text),
                            &size) == ERROR_SUCCESS &&
            type == REG_SZ) {
            char* end = nullptr;
            long value = std::strtol(text, &end, 10);
            // Text without a leading number or outside one byte's range is ignored.
            if (end != text && value >= 0 && value <= 255) g_shift = static_cast<int>(value);
        }
        RegCloseKey(key);
    }
    return static_cast<std::uint8_t>(g_shift);
}

void ForgetConstantsTextShift() {
    g_shift = -1;
}

std::optional<std::string> DataFolderOfHeader(std::span<const std::uint8_t> header) {
    std::size_t n = std::min(header.size(), practice_constants::kDataFolderSize);
    for (std::size_t i = 0; i < n; ++i) {
        if (header[i] != '@') continue;
        // An "@" at the very start means an empty folder, which counts as none.
        if (i == 0) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(header.data()), i);
    }
    return std::nullopt;
}

std::uint16_t PracticeCountOfHeader(std::span<const std::uint8_t> header) {
    std::size_t at = practice_constants::kPracticeCount;
    if (header.size() < at + 2) return 1;
    // Stored low byte first: bytes 3 and 0 give 3.
    auto count = static_cast<std::uint16_t>(header[at] | header[at + 1] << 8);
    return count >= 1 && count <= 9 ? count : 1;
}

std::string PasswordOfHeader(std::span<const std::uint8_t> header) {
    std::string password;
    if (header.size() < practice_constants::kPassword + practice_constants::kPasswordSize)
        return std::string(practice_constants::kPasswordSize, ' ');
    std::uint8_t shift = ConstantsTextShift();
    for (std::size_t i = 0; i < practice_constants::kPasswordSize; ++i) {
        // With a shift of 11, a stored 76 becomes 65, "A". The cast wraps below zero, as the
        // addition in PutPasswordInHeader wraps above 255.
        auto c = static_cast<std::uint8_t>(header[practice_constants::kPassword + i] - shift);
        if (c < ' ') c = ' ';
        password += static_cast<char>(zw::upper_1252(c));
    }
    return password;
}

void PutPasswordInHeader(std::span<std::uint8_t> header, const std::string& password) {
    if (header.size() < practice_constants::kPassword + practice_constants::kPasswordSize) return;
    std::uint8_t shift = ConstantsTextShift();
    for (std::size_t i = 0; i < practice_constants::kPasswordSize; ++i) {
        // Shorter passwords are padded with blanks and longer ones cut at the field size.
        auto c = static_cast<std::uint8_t>(i < password.size() ? password[i] : ' ');
        if (c < ' ') c = ' ';
        header[practice_constants::kPassword + i] =
            static_cast<std::uint8_t>(zw::upper_1252(c) + shift);
    }
}

std::string ConstantsFilePath() {
    // Joined without a separator, so DataFolder must already end with one.
    return std::string(DataFolder) + kConstantsFile;
}

int ReadConstHeader(std::uint8_t* header) {
    return move_record(0, header, nullptr) ? 1 : 0;
}

int WriteConstHeader(const std::uint8_t* header) {
    return move_record(0, nullptr, header) ? 1 : 0;
}

int LoadPracticeRecord(int practice) {
    // Fills only the record bytes; the number, names and password in CurrentPractice stay as they
    // were.
    return move_record(practice, CurrentPractice.record, nullptr) ? 1 : 0;
}
