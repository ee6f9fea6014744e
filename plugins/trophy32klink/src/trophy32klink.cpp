/*
 * Turns each plug-in entry into one command text for the outside server and returns the server's
 * answer. All entries share g_link: Attach gives it the module, InitRVGMemory or SetRvgConfig
 * connects it, and Detach closes it. The other entries that send something do not start a server
 * and return 0 or a null handle while none is alive. Pictures travel by clipboard, placed there
 * before the command that refers to them, and SnapFrame fetches one back the same way.
 */
#include "trophy32klink.h"

#include <cstdio>
#include <span>
#include <string>

#include "devkit/clipboard_dib.h"
#include "devkit/server_link.h"
#include "radio_info.h"
#include "rvg_texts.h"
#include "win/clipboard.h"
#include "win/memory.h"

namespace trophy32klink {
namespace {

// The format strings below write '|' themselves, so a change of separator here has to be made
// there too.
const devkit::BridgeRow g_row{
    .program = "Rvg32016.exe",
    .window_class = "Rvg32000SvrClass",
    .separator = '|',
    .launch_error = "Erreur lancement serveur Rvg32000.",
    .close_command = "XrayClose",
    .launch_form = devkit::LaunchForm::CreateAndWait,
    .sixteen_bit_server = true,
};
devkit::DeviceServerLink g_link{g_row};

unsigned long lx(DWORD value) {
    return value;
}
// A 16-bit argument sign-extended to 32 bits, as "%lx" writes it.
unsigned long sx16(DWORD value) {
    // 0xFFFF becomes ffffffff and 0x0005 stays 5; whatever the caller left in the upper half is
    // dropped.
    return static_cast<DWORD>(static_cast<std::int32_t>(static_cast<std::int16_t>(value & 0xFFFF)));
}
unsigned long zx16(DWORD value) {
    return value & 0xFFFF;
}

// A live server is kept; a connection is tried only when there is none.
bool connected() {
    return devkit::ServerAlive(g_link) || devkit::ConnectDeviceServer(g_link);
}

// The word goes in as an argument of "%s", so it is never read as a format itself.
DWORD send(const char* word) {
    if (!devkit::ServerAlive(g_link)) return 0;
    return static_cast<DWORD>(SendServerCommand(g_link, "%s", word));
}

// Puts a copy of the caller's image on the clipboard and sends the command.
// No image (none or an empty block): the clipboard is emptied and the
// command still goes, as a sheet slot that is cleared. A copy that fails
// for lack of memory, or a clipboard that cannot be had, sends nothing.
DWORD send_with_image(HGLOBAL image, const std::string& command) {
    if (!devkit::ServerAlive(g_link)) return 0;
    HGLOBAL copy = devkit::CopyDib(image);
    // CopyDib gives null both for no image and for a failed copy. This test tells them apart, so
    // that a failed copy does not clear a slot.
    const bool no_image = !image || GlobalSize(image) == 0;
    if (!copy && !no_image) return 0;
    if (copy) {
        if (!devkit::PutDibOnClipboard(g_link.server, copy)) {
            // The copy is still ours when the clipboard did not take it; after a success it must
            // not be freed here.
            GlobalFree(copy);
            return 0;
        }
    } else {
        if (!OpenClipboard(g_link.server)) return 0;
        EmptyClipboard();
        // Closed before the command goes out, since no other window can open the clipboard while
        // this one holds it.
        CloseClipboard();
    }
    return static_cast<DWORD>(SendServerCommand(g_link, "%s", command.c_str()));
}

// A null record gives an empty span, written as "0|0|0||||||0|0". Any other pointer must lead to
// radio_info::kSize readable bytes.
std::span<const BYTE> record_bytes(const void* record) {
    if (!record) return {};
    return {static_cast<const BYTE*>(record), radio_info::kSize};
}

std::span<const BYTE> table_bytes(const BYTE* table) {
    if (!table) return {};
    return {table, 256};
}

// Builds 17 fields: the word, four numbers, the ten record fields, the table as one field and the
// last number. A null table becomes 512 zeros.
std::string display_command(const char* word, DWORD mode, DWORD field252, DWORD field256,
                            DWORD field260, const void* record, const BYTE* table, DWORD last) {
    // The longest case is "DisplayDIBImage" with 15 characters, five bars and 4 + 8 + 8 + 8
    // digits: 48 and the zero byte.
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%s|%lx|%lx|%lx|%lx|", word, zx16(mode), lx(field252),
                  sx16(field256), sx16(field260));
    char tail[16];
    std::snprintf(tail, sizeof tail, "|%lx", sx16(last));
    return numbers + RadioInfoText(record_bytes(record)) + '|' + LutNibbleText(table_bytes(table)) +
           tail;
}

} // namespace

// Only notes the module; no server is started while the DLL loads.
void Attach(HINSTANCE module) {
    g_link.module = module;
}

void Detach() {
    devkit::CloseDeviceServer(g_link);
}

// Points into the link's own buffer, so the caller must not free it.
const char* LastCommand() {
    return g_link.command.data();
}

DWORD InitRVGMemory(HWND owner) {
    if (!connected()) return 0;
    return static_cast<DWORD>(SendServerCommand(g_link, "InitRVGMemory|%lx",
                                                lx(devkit::HandleForServer(g_row, owner))));
}

DWORD FreeRVGMemory() {
    return send("FreeRVGMemory");
}

// The word is zero-extended, unlike most 16-bit arguments here: 0x8001 goes out as 8001, not
// ffff8001.
DWORD InitRVGAcquiry(DWORD configuration_word) {
    if (!devkit::ServerAlive(g_link)) return 0;
    return static_cast<DWORD>(SendServerCommand(g_link, "InitRVGAcquiry|%lx", zx16(configuration_word)));
}

DWORD StartRVGAcquiry() {
    return send("StartRVGAcquiry");
}

DWORD TestRVGAcquiry() {
    return send("TestRVGAcquiry");
}

DWORD SetMonitorSource(DWORD source) {
    if (!devkit::ServerAlive(g_link)) return 0;
    return static_cast<DWORD>(SendServerCommand(g_link, "SetMonitorSource|%lx", lx(source)));
}

DWORD SetPatientName(const char* name) {
    if (!devkit::ServerAlive(g_link)) return 0;
    // A null name is sent as an empty one, and "A|B" as "A B". The temporary string lives until
    // the call returns, so its c_str() stays valid.
    return static_cast<DWORD>(
        SendServerCommand(g_link, "SetPatientName|%s", CommandSafeText(name ? name : "").c_str()));
}

// Sends nothing and gives a null handle, whatever the server's state.
HGLOBAL GetRVGBufferHandle() {
    return HGLOBAL();
}

DWORD StopRVGAcquiry() {
    return send("StopRVGAcquiry");
}

DWORD DisplayImage(HGLOBAL image, DWORD mode, DWORD field252, DWORD field256, DWORD field260,
                   const void* record, const BYTE* table, DWORD last) {
    // Checked before the call because the command text, with its 512 table characters, is built
    // before send_with_image can look.
    if (!devkit::ServerAlive(g_link)) return 0;
    return send_with_image(image, display_command("DisplayImage", mode, field252, field256,
                                                  field260, record, table, last));
}

DWORD DisplayDIBImage(HGLOBAL image, DWORD mode, DWORD field252, DWORD field256, DWORD field260,
                      const void* record, const BYTE* table, DWORD last) {
    if (!devkit::ServerAlive(g_link)) return 0;
    return send_with_image(image, display_command("DisplayDIBImage", mode, field252, field256,
                                                  field260, record, table, last));
}

DWORD PrepareModePlanche() {
    return send("PrepareModePlanche");
}

// Answers 1 without sending anything or looking at the server.
DWORD AddPlancheImage(DWORD, DWORD, DWORD, DWORD, DWORD) {
    return 1;
}

HGLOBAL SnapFrame(DWORD capture_mode16) {
    if (!devkit::ServerAlive(g_link)) return HGLOBAL();
    // A zero answer ends here, so an older picture still on the clipboard is not returned as the
    // new frame.
    if (!SendServerCommand(g_link, "SnapFrame|%lx", sx16(capture_mode16))) return HGLOBAL();
    return devkit::CopyClipboardDib(g_link.server, devkit::AfterCopy::Keep);
}

DWORD SetRvgConfig(DWORD device_type, DWORD card_type, DWORD io_base, DWORD interrupt,
                   DWORD interlace, DWORD monitor_frequency) {
    // Connects if needed, so the configuration may be sent before InitRVGMemory. Only interlace
    // goes out with all its 32 bits.
    if (!connected()) return 0;
    return static_cast<DWORD>(SendServerCommand(
        g_link, "SetRvgConfig|%lx|%lx|%lx|%lx|%lx|%lx", sx16(device_type), sx16(card_type),
        sx16(io_base), sx16(interrupt), lx(interlace), sx16(monitor_frequency)));
}

// Slot 3 starts the command "AddDibToStatus|3|", followed by the table text. A null thumbnail
// still sends it, with the clipboard emptied.
DWORD AddDibToStatus(HGLOBAL thumbnail, DWORD slot, const BYTE* table) {
    if (!devkit::ServerAlive(g_link)) return 0;
    char head[48];
    std::snprintf(head, sizeof head, "AddDibToStatus|%lx|", sx16(slot));
    return send_with_image(thumbnail, head + LutNibbleText(table_bytes(table)));
}

} // namespace trophy32klink
