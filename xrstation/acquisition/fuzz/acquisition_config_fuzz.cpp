// Any bytes as the acquisition configuration file: every value read stays
// within its checked range and every image root is a terminated text that
// ends with a backslash. The first byte chooses the Windows family.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "acquisition.h"
#include "acquisition_config.h"
#include "store_globals.h"
#include "win/files.h"
#include "win/system_info.h"

namespace {

constexpr char kFolder[] = "C:\\FUZZ";
constexpr char kFile[] = "C:\\FUZZ\\xray.cfg";

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// The search for the terminator stops at kImageRootSize, so an unterminated root traps instead of
// being read past its end. An empty root passes, and testing the length first keeps the index from
// falling below 0.
void check_root(const char* root) {
    const void* end = std::memchr(root, '\0', kImageRootSize);
    check(end != nullptr);
    const std::size_t length = static_cast<const char*>(end) - root;
    check(length == 0 || root[length - 1] == '\\');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Set before the file is read, as the family decides which checks apply below. Only the lowest
    // bit counts: 3 gives Nt, 2 gives Win9x.
    zw::set_windows_family(data[0] & 1 ? zw::WindowsFamily::Nt : zw::WindowsFamily::Win9x);
    CreateDirectory(kFolder, nullptr);
    // CREATE_ALWAYS empties the file left by the previous input, so no older bytes mix with the
    // new ones.
    HANDLE f = CreateFile(kFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE());
    if (f == INVALID_HANDLE_VALUE) return 0;
    DWORD written = 0;
    // A one-byte input writes nothing, so the same checks must also hold for an empty file.
    WriteFile(f, data + 1, static_cast<DWORD>(size - 1), &written, nullptr);
    CloseHandle(f);

    ReadAcquisitionValues(kFile);

    check(SensorType >= 0 && SensorType <= kMaxSensorType);
    check(CaptureCard >= 0 && CaptureCard <= 4);
    check(CardHertz == 50 || CardHertz == 60);
    check(ParallelPort == 1 || ParallelPort == 2);
    check(CardIoPort >= 0x300 && CardIoPort <= 0x3FF);
    check(RvgPcPort >= 0x278 && RvgPcPort <= 0x3FF);
    // Driver mode demands a sensor type of 5 or more; with the mode off, the type is free.
    check(DriverModeOn == 0 || SensorType >= 5);
    check(TriggerCable == 0 || TriggerCable == 1);
    check(CardModeOn == 0 && ParallelModeOn == 0);
    check(AcqPifProgram == 1);
    if (zw::windows_family() == zw::WindowsFamily::Nt) {
        check(CaptureCard == 0 && VideoPrinterPort == 0);
        // Type 5 traps here under Nt, though it passes the general range check.
        check(SensorType == 0 || SensorType == 3 || SensorType == 9 || SensorType >= 12);
    }
    for (const char* root : {ImageRootFolders.xrays, ImageRootFolders.stills,
                             ImageRootFolders.xrayArchive, ImageRootFolders.stillArchive})
        check_root(root);
    return 0;
}
