// The memory card code fed by a camera library that answers from the input:
// the camera's file array (any count and any bytes of its 28-byte entries),
// its card sizes and answers, and image file headers. The array is listed,
// freed, checked against master folders both ways and read from; a drive's
// image header sizes the block the pixels are read into.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "card_access.h"
#include "card_image.h"
#include "card_preparation.h"
#include "fuzz_input.h"
#include "usb_camera_calls.h"
#include "win/files.h"
#include "win/memory.h"

namespace {

namespace du = digicam_usb;
namespace card = camcapture::card;
using camcapture::usb::UsbCall;

using camfuzz::g_data;
using camfuzz::g_size;
using camfuzz::next;
std::vector<du::CardFileEntry> g_entries;

DWORD State() {
    return next<DWORD>();
}
WORD Answer() {
    return next<std::uint8_t>() & 1;
}
WORD Array(du::CardFileEntry** entries, WORD* count) {
    *entries = g_entries.data();
    *count = static_cast<WORD>(g_entries.size());
    return 1;
}
WORD CopyTo(const char*, du::CardFileEntry) {
    return Answer();
}
WORD CopyFrom(du::CardFileEntry, const char* destination) {
    if (!Answer()) return 0;
    // The camera writes what the input says into the temporary file.
    const WORD n = std::min<WORD>(next<WORD>(), static_cast<WORD>(g_size));
    HANDLE f = CreateFile(destination, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 0;
    DWORD written = 0;
    WriteFile(f, g_data, n, &written, nullptr);
    CloseHandle(f);
    g_data += n;
    g_size -= n;
    return 1;
}
WORD Attributes(du::CardFileEntry, DWORD) {
    return Answer();
}
void Info(du::CardInfo* info) {
    *info = next<du::CardInfo>();
    info->cluster %= 1u << 16;
    info->capacity %= 64u << 20;
    info->free_bytes %= 64u << 20;
}
WORD ImageFile(BYTE* pixels, int, BITMAPINFOHEADER* header, const char*) {
    if (!pixels) {
        *header = next<BITMAPINFOHEADER>();
        return Answer();
    }
    // The block is the size the header asked for; the camera fills all of it.
    return Answer();
}

void bind() {
    camcapture::usb::UsbFunctionTable table{};
    auto put = [&](UsbCall call, void* f) { table[static_cast<std::size_t>(call)] = f; };
    put(UsbCall::GetState, reinterpret_cast<void*>(&State));
    put(UsbCall::GetArrayOfCompactFlashFile, reinterpret_cast<void*>(&Array));
    put(UsbCall::CopyFileToCompactFlash, reinterpret_cast<void*>(&CopyTo));
    put(UsbCall::CopyFileFromCompactFlash, reinterpret_cast<void*>(&CopyFrom));
    put(UsbCall::CompactFlashChangeFileAttributes, reinterpret_cast<void*>(&Attributes));
    put(UsbCall::GetCompactFlashInfo, reinterpret_cast<void*>(&Info));
    put(UsbCall::GetImageFile, reinterpret_cast<void*>(&ImageFile));
    camcapture::usb::UseUsbFunctions(table);
}

void master(const char* path, DWORD size) {
    HANDLE f = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    std::vector<char> bytes(size);
    DWORD written = 0;
    WriteFile(f, bytes.data(), size, &written, nullptr);
    CloseHandle(f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CreateDirectory("C:\\FUZZ", nullptr);
    CreateDirectory("C:\\FUZZ\\one", nullptr);
    CreateDirectory("C:\\FUZZ\\several", nullptr);
    master("C:\\FUZZ\\one\\ONE.BIN", 1000);
    master("C:\\FUZZ\\several\\IMAG.cam", 5000);
    bind();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    camfuzz::start(data, size);
    const WORD count = next<std::uint8_t>();
    g_entries.assign(count, du::CardFileEntry{});
    const std::size_t bytes = std::min<std::size_t>(g_size, count * sizeof(du::CardFileEntry));
    if (bytes) std::memcpy(g_entries.data(), g_data, bytes);
    g_data += bytes;
    g_size -= bytes;

    auto camera = card::open_card(card::kCameraCard);
    card::PreparationView view;
    std::vector<std::string> lines;
    view.add_image = [&](const std::string& line) { lines.push_back(line); };
    (void)camera->files();
    card::ListAndFreeCardImages(*camera, view);
    card::MasterOnCard(*camera, "C:\\FUZZ\\one", view);
    card::CardCopiesComplete(*camera, "C:\\FUZZ\\several");
    if (!g_entries.empty()) {
        const auto& e = g_entries[next<std::uint8_t>() % g_entries.size()];
        const std::string name = card::entry_name(e) + "." + card::entry_extension(e);
        if (HGLOBAL image = card::read_card_image(*camera, name)) GlobalFree(image);
    }
    if (HGLOBAL image = card::read_image_file("C:\\FUZZ\\none.cam")) GlobalFree(image);
    return 0;
}
