// Reading and checking the [Radios] values of the configuration file.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "acquisition.h"
#include "acquisition_config.h"
#include "store_globals.h"
#include "win/files.h"
#include "win/profile.h"
#include "win/system_info.h"

std::int16_t CaptureCard = 0;
std::int16_t CardHertz = 50;
std::int16_t CardInterlace = 0;
std::int16_t ParallelPort = 1;
std::uint16_t VideoPrinterPort = 0;
std::int16_t CardIrq = 0;
// The two I/O ports are not reset by ReadAcquisitionValues, so a missing or bad port text leaves
// the value of the previous load, or this one on the first load.
std::int16_t CardIoPort = 0x300;
std::int16_t RvgPcPort = 0x300;
int TriggerCable = 1;
int ParallelModeOn = 0;
int DriverModeOn = 0;
std::uint16_t AcquiryConfigWord = 0;
std::int16_t AcqPifProgram = 0;
int PanoType = 0;
int CardModeOn = 0;

namespace {

constexpr char kSection[] = "Radios";
constexpr std::size_t kHeaderLength = sizeof kRadiosHeader - 1;
// PATH is kept to 65 characters (the folder tests take at most 66 with the
// backslash); the other roots to what their buffers hold.
constexpr DWORD kPathChars = 65;
// Two bytes are held back for the trailing backslash and the terminating null.
constexpr DWORD kRootChars = kImageRootSize - 2;

// Owns the handle and closes it at the end of the scope; copying is barred because two owners
// would close the same handle twice.
class FileHandle {
  public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return h_; }
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE h_;
};

// An empty file gives an empty vector, while a file that cannot be opened or read in full gives
// nullopt, so callers can tell the two apart.
std::optional<std::vector<char>> read_whole(LPCSTR path) {
    FileHandle f(
        CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, HANDLE()));
    if (!f.ok()) return std::nullopt;
    DWORD size = GetFileSize(f.get(), nullptr);
    if (size == INVALID_FILE_SIZE) return std::nullopt;
    std::vector<char> bytes(size);
    DWORD got = 0;
    if (size && (!ReadFile(f.get(), bytes.data(), size, &got, nullptr) || got != size))
        return std::nullopt;
    return bytes;
}

// A short write counts as failure. The handle is closed on return, so the caller can rename the
// file right afterwards.
bool write_whole(LPCSTR path, const std::vector<char>& bytes) {
    FileHandle f(CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE()));
    if (!f.ok()) return false;
    DWORD written = 0;
    return WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// The header line and the former content, written beside the file and
// renamed over it.
bool put_header_in_front(LPCSTR path, const std::vector<char>& content) {
    std::vector<char> fixed(kRadiosHeader, kRadiosHeader + kHeaderLength);
    fixed.push_back('\r');
    fixed.push_back('\n');
    fixed.insert(fixed.end(), content.begin(), content.end());
    const std::string temporary = std::string(path) + ".new";
    // The rename is tried only after a complete write. On either failure the temporary file is
    // removed and the file at `path` keeps its content.
    if (!write_whole(temporary.c_str(), fixed) ||
        !MoveFileEx(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFile(temporary.c_str());
        return false;
    }
    return true;
}

// Only the low 16 bits survive the cast, so 65537 reads as 1. Ranges are checked later, in
// ReadAcquisitionValues.
std::int16_t read_i16(LPCSTR key, int fallback, LPCSTR path) {
    return static_cast<std::int16_t>(GetPrivateProfileInt(kSection, key, fallback, path));
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A port written as three hexadecimal digits (the device dialog writes it
// with "%x"); anything else, or a value outside [low, 0x3FF], keeps `port`.
void read_port(LPCSTR key, std::int16_t low, std::int16_t& port, LPCSTR path) {
    char text[8] = "";
    GetPrivateProfileString(kSection, key, "", text, sizeof text, path);
    int value = 0;
    // "378" builds up 3, 55, 888, which is 0x378. A shorter text stops at its terminating null,
    // and "0x300" stops at the "x"; both keep the old port. Characters after the third digit are
    // not looked at.
    for (int i = 0; i < 3; ++i) {
        int digit = hex_digit(text[i]);
        if (digit < 0) return;
        value = value * 16 + digit;
    }
    if (value >= low && value <= 0x3FF) port = static_cast<std::int16_t>(value);
}

// The key's text, the root as it stands when the key is missing.
void read_root(LPCSTR key, char* root, DWORD most, LPCSTR path) {
    std::string before(root);
    std::vector<char> text(most + 1);
    // A longer text is cut to `most` characters. A key that is present but empty clears the root,
    // whereas a missing key keeps it.
    GetPrivateProfileString(kSection, key, before.c_str(), text.data(), most + 1, path);
    std::snprintf(root, kImageRootSize, "%s", text.data());
}

void read_keys(LPCSTR path) {
    SensorType = read_i16("RVGMODEL", 0, path);
    CaptureCard = read_i16("CARD", 0, path);
    CardHertz = read_i16("HERTZ", 50, path);
    CardInterlace = read_i16("INTERLACE", 0, path);
    // A missing key gives 0 here, which the range check in ReadAcquisitionValues turns into 1.
    ParallelPort = read_i16("PARALLEL", 0, path);
    VideoPrinterPort =
        static_cast<std::uint16_t>(GetPrivateProfileInt(kSection, "VIDEOPRINTER", 0, path));
    CardIrq = read_i16("IRQ", 0, path);
    read_port("IO", 0x300, CardIoPort, path);
    read_root("PATH", ImageRootFolders.xrays, kPathChars, path);
    read_root("STVPATH", ImageRootFolders.stills, kRootChars, path);
    read_root("ARCHIVEPATH", ImageRootFolders.xrayArchive, kRootChars, path);
    read_root("STVARCHIVEPATH", ImageRootFolders.stillArchive, kRootChars, path);
    read_port("IORVGPC", 0x278, RvgPcPort, path);
    DriverModeOn = static_cast<int>(GetPrivateProfileInt(kSection, "RVGPC", 0, path));
    TriggerCable = GetPrivateProfileInt(kSection, "NOCABLECCX", 0, path) == 0 ? 1 : 0;
}

// Of the types 1 to 16, only 3, 9, 12, 13, 15 and 16 remain usable on Windows NT.
bool restricted_on_nt(int type) {
    return type >= 1 && type <= 14 && type != 3 && type != 9 && type != 12 && type != 13;
}

} // namespace

int AddTrailingBackslash(char* text, std::size_t size) {
    const std::size_t length = std::strlen(text);
    // Backslash and null must both fit: with size 10, a length of 8 is extended and a length of 9
    // is left alone. An empty text stays empty, since a lone backslash would mean the root of the
    // current drive.
    if (length > 0 && text[length - 1] != '\\' && length + 1 < size) {
        text[length] = '\\';
        text[length + 1] = '\0';
    }
    return static_cast<int>(length);
}

int EnsureRadiosHeader(LPCSTR path, int create) {
    if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) {
        if (create) {
            FileHandle f(CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, HANDLE()));
        }
        return 0;
    }
    auto content = read_whole(path);
    // Ensures the comparison below has its 8 bytes; a file of just the header would hold no keys
    // anyway.
    if (!content || content->size() <= kHeaderLength) return 0;
    if (std::memcmp(content->data(), kRadiosHeader, kHeaderLength) != 0)
        put_header_in_front(path, *content);
    return 1;
}

void ReadAcquisitionValues(LPCSTR path) {
    // Cleared before the file is read, so that a missing or unusable file leaves no device and no
    // mode from the previous load.
    AcqPifProgram = 0;
    SensorType = 0;
    CaptureCard = 0;
    ParallelModeOn = 0;
    DriverModeOn = 0;
    CardModeOn = 0;
    VideoPrinterPort = 0;
    TriggerCable = 1;

    // Passing 0 means a load does not create a missing file.
    if (EnsureRadiosHeader(path, 0) == 1) read_keys(path);

    if (!ImageRootFolders.stills[0])
        std::snprintf(ImageRootFolders.stills, kImageRootSize, "%s", ImageRootFolders.xrays);
    if (!ImageRootFolders.stillArchive[0])
        std::snprintf(ImageRootFolders.stillArchive, kImageRootSize, "%s",
                      ImageRootFolders.xrayArchive);
    for (char* root : {ImageRootFolders.xrays, ImageRootFolders.stills,
                       ImageRootFolders.xrayArchive, ImageRootFolders.stillArchive})
        AddTrailingBackslash(root, kImageRootSize);
    if (CardHertz != 50 && CardHertz != 60) CardHertz = 50;

    // On Windows NT the capture card and video printer are dropped for every type. Type 3 passes
    // the type test, but with CaptureCard 0 bind_card_sensor binds nothing for it.
    if (zw::windows_family() == zw::WindowsFamily::Nt) {
        if (restricted_on_nt(SensorType)) SensorType = 0;
        VideoPrinterPort = 0;
        CaptureCard = 0;
    }

    if (SensorType < 1 || SensorType > kMaxSensorType) SensorType = 0;
    if (CardIoPort < 0x200 || CardIoPort > 0x3FF) CaptureCard = 0;
    if (CaptureCard < 0 || CaptureCard > 4) CaptureCard = 0;
    if (ParallelPort != 1 && ParallelPort != 2) ParallelPort = 1;
    // Must come after the type checks: a type they reset to 0 loses its driver request here too.
    // For example, type 20 with RVGPC=1 ends as type 0 with DriverModeOn 0.
    if (SensorType < 5) DriverModeOn = 0;
    // The starting value for choose_mode, which changes it to 2 for card 3 and to 3 for type 5.
    AcqPifProgram = 1;
}
