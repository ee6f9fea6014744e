/*
 * Turns calls on typed wrappers into calls through one table of function addresses. The table is
 * filled either from the library file or from addresses the caller hands in, and both ways empty
 * it first, so the two sources never mix. Each wrapper picks its slot by the enum value, casts it
 * to the matching function type and calls it only when it is not null. The table is shared module
 * state without a lock, and binding has to come before any wrapper can reach the camera.
 */
#include "usb_camera_calls.h"

#include "win/modules.h"

namespace camcapture::usb {
namespace {

namespace du = digicam_usb;

// The order must follow `UsbCall` exactly, because the enum value is the index:
// `UsbCall::GetImageLen` is 9 and finds the name at position 9. A swapped pair would still compile
// and call a function through the wrong signature.
constexpr std::array<const char*, static_cast<std::size_t>(UsbCall::Count)> kNames = {
    "TKDIGICAM_USB_Initialize",
    "TKDIGICAM_USB_Close",
    "TKDIGICAM_USB_BoardConnected",
    "TKDIGICAM_USB_GetImage",
    "TKDIGICAM_USB_GetImageYUV",
    "TKDIGICAM_USB_IsImageGrabbed",
    "TKDIGICAM_USB_ModeAuto",
    "TKDIGICAM_USB_ModeManu",
    "TKDIGICAM_USB_ForceGetImage",
    "TKDIGICAM_USB_GetImageLen",
    "TKDIGICAM_USB_GetImageRows",
    "TKDIGICAM_USB_GetImageColumns",
    "TKDIGICAM_USB_GetState",
    "TKDIGICAM_USB_GetBoard_ID",
    "TKDIGICAM_USB_SynchroImage",
    "TKDIGICAM_USB_GetVideoFormatSel",
    "TKDIGICAM_USB_SetVideoFormatSel",
    "TKDIGICAM_USB_GetVideoFormatInfo",
    "TKDIGICAM_USB_GetFirmwareInfo",
    "TKDIGICAM_USB_GetImageFile",
    "TKDIGICAM_USB_GetAutofocus",
    "TKDIGICAM_USB_SetAutofocus",
    "TKDIGICAM_USB_GetVideoSettings",
    "TKDIGICAM_USB_SetVideoSettings",
    "TKDIGICAM_USB_SetCompactFlashDrive",
    "TKDIGICAM_USB_GetArrayOfCompactFlashFile",
    "TKDIGICAM_USB_CopyFile_TO_CompactFlash",
    "TKDIGICAM_USB_CopyFile_FROM_CompactFlash",
    "TKDIGICAM_USB_EraseCompactFlash",
    "TKDIGICAM_USB_GetCompactFlashInfo",
    "TKDIGICAM_USB_CompactFlashChangeFileAttributes",
};

// Set only while the addresses come from the loaded library; it stays null when the caller
// supplied them.
HMODULE g_library{};
std::array<FARPROC, kNames.size()> g_calls{};

// The cast is unchecked, so F has to be the type that belongs to this call. A null slot stays
// null, which is what the wrappers test.
template <typename F>
F bound(UsbCall call) {
    return reinterpret_cast<F>(g_calls[static_cast<std::size_t>(call)]);
}

} // namespace

// The second test protects a table given to `UseUsbFunctions`, which leaves `g_library` null. It
// looks at the Initialize slot alone, so a supplied table without that entry counts as unbound and
// is replaced here.
void BindUsbLibrary() {
    if (g_library || IsUsbCallBound(UsbCall::Initialize)) return;
    g_calls.fill(nullptr);
    g_library = LoadLibrary("DigicamUsb.dll");
    // The handle stays null after a failed load, so the next call tries again.
    if (!g_library) return;
    for (std::size_t i = 0; i < kNames.size(); ++i)
        g_calls[i] = GetProcAddress(g_library, kNames[i]);
}

// The addresses are cleared before the library is freed, since they point into its code. Calling
// this with nothing bound is harmless.
void UnbindUsbLibrary() {
    g_calls.fill(nullptr);
    if (g_library) FreeLibrary(g_library);
    g_library = nullptr;
}

// Unbinding must come first, as it wipes the table that the loop then fills. Null entries are
// allowed and make their wrappers answer 0.
void UseUsbFunctions(const UsbFunctionTable& functions) {
    UnbindUsbLibrary();
    for (std::size_t i = 0; i < functions.size(); ++i)
        g_calls[i] = reinterpret_cast<FARPROC>(functions[i]);
}

bool IsUsbCallBound(UsbCall call) {
    return g_calls[static_cast<std::size_t>(call)] != nullptr;
}

WORD UsbInitialize() {
    auto f = bound<du::InitializeCall>(UsbCall::Initialize);
    return f ? f(0) : 0;
}
void UsbClose() {
    if (auto f = bound<du::VoidCall>(UsbCall::Close)) f();
}
// The library wants a place to write a second value; it is dropped and only the return value is
// passed on.
WORD UsbBoardConnected() {
    WORD unused = 0;
    auto f = bound<du::BoardConnectedCall>(UsbCall::BoardConnected);
    return f ? f(&unused) : 0;
}
// The caller owns `pixels` and must size it for the camera's present format, as this wrapper takes
// no length.
WORD UsbGetImage(BYTE* pixels, DWORD options) {
    auto f = bound<du::GetImageCall>(UsbCall::GetImage);
    return f ? f(pixels, 0, options) : 0;
}
WORD UsbGetImageYuv(BYTE* pixels, DWORD options) {
    auto f = bound<du::GetImageCall>(UsbCall::GetImageYUV);
    return f ? f(pixels, 0, options) : 0;
}
WORD UsbIsImageGrabbed() {
    auto f = bound<du::WordCall>(UsbCall::IsImageGrabbed);
    return f ? f() : 0;
}
DWORD UsbGetImageLen() {
    auto f = bound<du::DwordCall>(UsbCall::GetImageLen);
    return f ? f() : 0;
}
WORD UsbGetImageRows() {
    auto f = bound<du::WordCall>(UsbCall::GetImageRows);
    return f ? f() : 0;
}
WORD UsbGetImageColumns() {
    auto f = bound<du::WordCall>(UsbCall::GetImageColumns);
    return f ? f() : 0;
}
DWORD UsbGetState() {
    auto f = bound<du::DwordCall>(UsbCall::GetState);
    return f ? f() : 0;
}
void UsbSynchroImage() {
    if (auto f = bound<du::VoidCall>(UsbCall::SynchroImage)) f();
}
// `count` is left unwritten when the function is absent, so callers set it beforehand.
BYTE UsbGetVideoFormatSel(BYTE* count) {
    auto f = bound<du::GetVideoFormatSelCall>(UsbCall::GetVideoFormatSel);
    return f ? f(count) : 0;
}
void UsbSetVideoFormatSel(BYTE index) {
    if (auto f = bound<du::SetVideoFormatSelCall>(UsbCall::SetVideoFormatSel)) f(index);
}
// Without the function both sizes keep what the caller put there.
void UsbGetVideoFormatInfo(BYTE index, WORD* width, WORD* height) {
    if (auto f = bound<du::GetVideoFormatInfoCall>(UsbCall::GetVideoFormatInfo))
        f(index, width, height);
}
WORD UsbGetFirmwareInfo(std::array<BYTE, 8>& info) {
    auto f = bound<du::GetFirmwareInfoCall>(UsbCall::GetFirmwareInfo);
    return f ? f(info.data()) : 0;
}
void UsbGetAutofocus(DWORD* mode) {
    if (auto f = bound<du::GetAutofocusCall>(UsbCall::GetAutofocus)) f(mode);
}
void UsbSetAutofocus(DWORD mode) {
    if (auto f = bound<du::SetAutofocusCall>(UsbCall::SetAutofocus)) f(mode);
}
WORD UsbGetVideoSettings(BYTE* brightness, BYTE* contrast, BYTE* saturation_u, BYTE* saturation_v,
                         BYTE* hue, int defaults) {
    auto f = bound<du::GetVideoSettingsCall>(UsbCall::GetVideoSettings);
    return f ? f(brightness, contrast, saturation_u, saturation_v, hue, defaults) : 0;
}
WORD UsbSetVideoSettings(BYTE brightness, BYTE contrast, BYTE saturation_u, BYTE saturation_v,
                         BYTE hue) {
    auto f = bound<du::SetVideoSettingsCall>(UsbCall::SetVideoSettings);
    return f ? f(brightness, contrast, saturation_u, saturation_v, hue) : 0;
}
void UsbModeAutoCall() {
    if (auto f = bound<du::VoidCall>(UsbCall::ModeAuto)) f();
}
void UsbModeManuCall() {
    if (auto f = bound<du::VoidCall>(UsbCall::ModeManu)) f();
}

WORD UsbGetImageFile(BYTE* pixels, BITMAPINFOHEADER* header, const char* path) {
    auto f = bound<du::GetImageFileCall>(UsbCall::GetImageFile);
    return f ? f(pixels, 0, header, path) : 0;
}
void UsbSetCompactFlashDrive(int on) {
    if (auto f = bound<du::SetCompactFlashDriveCall>(UsbCall::SetCompactFlashDrive)) f(on);
}
// Three outcomes: no value when the function is absent or answers 0, an empty list when it
// succeeds without an array, otherwise a copy of `count` entries. The copy keeps the result
// independent of the library's own array.
std::optional<std::vector<du::CardFileEntry>> UsbCardFiles() {
    auto f = bound<du::GetArrayOfCompactFlashFileCall>(UsbCall::GetArrayOfCompactFlashFile);
    du::CardFileEntry* entries = nullptr;
    WORD count = 0;
    if (!f || !f(&entries, &count)) return std::nullopt;
    if (!entries) return std::vector<du::CardFileEntry>{};
    return std::vector<du::CardFileEntry>(entries, entries + count);
}
WORD UsbCopyFileToCard(const char* source, const du::CardFileEntry& entry) {
    auto f = bound<du::CopyFileToCompactFlashCall>(UsbCall::CopyFileToCompactFlash);
    return f ? f(source, entry) : 0;
}
WORD UsbCopyFileFromCard(const du::CardFileEntry& entry, const char* destination) {
    auto f = bound<du::CopyFileFromCompactFlashCall>(UsbCall::CopyFileFromCompactFlash);
    return f ? f(entry, destination) : 0;
}
WORD UsbEraseCard() {
    auto f = bound<du::EraseCompactFlashCall>(UsbCall::EraseCompactFlash);
    return f ? f() : 0;
}
// The structure is zeroed first, so the caller gets zeros rather than stray values when nothing
// fills it.
du::CardInfo UsbCardInfo() {
    du::CardInfo info{};
    if (auto f = bound<du::GetCompactFlashInfoCall>(UsbCall::GetCompactFlashInfo)) f(&info);
    return info;
}
WORD UsbChangeCardFileAttributes(const du::CardFileEntry& entry, DWORD attributes) {
    auto f = bound<du::ChangeFileAttributesCall>(UsbCall::CompactFlashChangeFileAttributes);
    return f ? f(entry, attributes) : 0;
}

} // namespace camcapture::usb
