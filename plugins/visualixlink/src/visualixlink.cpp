/*
 * Bridges the acquisition entries to a separate server process: commands go out as text through
 * g_link, and images come back as WM_COPYDATA to a small topmost window. InitRVGMemory must come
 * first, as it creates the window and the connection; InitRVGAcquiry then installs the handler and
 * arms the session. While armed with no image waiting, the window's timer polls the server and
 * posts a fetch. The received block is copied into g_held, processed in place and handed over by
 * GetRVGBufferHandle. All state is file-wide, so there is one window, one link and one held image
 * per process.
 */
#include "visualixlink.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "devkit/floating_window.h"
#include "devkit/server_link.h"
#include "vix_ids.h"
#include "vix_image.h"
#include "vix_settings.h"
#include "win/controls.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/paint.h"
#include "win/resources.h"
#include "win/user.h"

namespace visualixlink {

namespace {

// Fallback until Attach loads the resource text. g_row keeps a pointer into this string, so it
// must be defined before g_row, and every assignment to it must be followed by refreshing that
// pointer.
std::string g_launch_error = "Erreur lancement serveur Visualix ISA.";

devkit::BridgeRow g_row{
    .program = "visualixlink.exe",
    .window_class = kServerClass,
    .separator = ' ',
    .launch_error = g_launch_error.c_str(),
    .close_command = "VISUALIXCLOSE",
    .launch_form = devkit::LaunchForm::CreateAndWait,
    .sixteen_bit_server = true,
};
devkit::DeviceServerLink g_link{g_row};

HWND g_window{};
HWND g_button{};
// The window that last lost the focus to the sensor window; give_focus_back returns the focus
// there.
HWND g_previous_focus{};
HCURSOR g_previous_cursor{};
// Owned here until GetRVGBufferHandle gives it away; null when no image is held.
HGLOBAL g_held{};
// Set only by a successful InitRVGAcquiry; gates both the timer's polling and TestRVGAcquiry.
bool g_armed = false;
// True from the arrival of a block until it is collected or InitRVGMemory starts over; meanwhile
// the timer asks for no further image.
bool g_waiting = false;
VixSettings g_settings;
// Filled by the card's handler in the original design; kept for the
// configuration dialog, which hides the interrupt list for version 52.
std::uint16_t g_card_version = 0;
std::uint16_t g_handler_word = 0;
std::uint32_t g_handler_value = 0;

// LoadString returns the number of characters copied, so 0, for a missing or empty text, selects
// the fallback. Texts over 255 characters are cut to the buffer.
std::string load_text(int id, const char* fallback) {
    char text[256] = {};
    if (LoadString(g_link.module, static_cast<UINT>(id), text, sizeof text) <= 0) return fallback;
    return text;
}

// Nulls the handle after freeing, so a second call does nothing and no block is freed twice.
void free_held() {
    if (g_held) GlobalFree(g_held);
    g_held = HGLOBAL{};
}

unsigned long window16() {
    return devkit::HandleForServer(g_row, g_window);
}

void activate_or_inhibit() {
    devkit::SendServerCommand(g_link, g_settings.sensor ? "GVGACTIVATE" : "GVGINHIBIT");
}

// Sends nothing when the sensor is off, unlike activate_or_inhibit, so callers that merely renew
// the activation never cause an inhibit.
void activate_when_on() {
    if (g_settings.sensor) devkit::SendServerCommand(g_link, "GVGACTIVATE");
}

// Called from WM_DESTROY, while the handle is still valid and GetWindowRect can still answer.
void save_window_state(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    WriteVixNumber("Zenla", "PositionX", r.left);
    WriteVixNumber("Zenla", "PositionY", r.top);
    WriteVixNumber("GXdriver", "Sensor", g_settings.sensor);
    WriteVixNumber("GXdriver", "ShowSensor", g_settings.show_sensor);
}

// Acts only while the given window has the focus, so a focus the user has since moved elsewhere is
// left alone. IsWindow rules out a remembered window that has been destroyed.
void give_focus_back(HWND window) {
    if (g_previous_focus && g_previous_focus != window && IsWindow(g_previous_focus) &&
        GetFocus() == window)
        SetFocus(g_previous_focus);
}

// The header of a received image, one field a line, into the edit child of
// an open debug viewer ("DBWin", "Debug Messages").
void DebugTrace(const BITMAPINFOHEADER& h) {
    HWND viewer = FindWindow("DBWin", "Debug Messages");
    HWND edit = viewer ? GetWindow(viewer, GW_CHILD) : HWND{};
    if (!edit) return;
    char text[512];
    std::snprintf(text, sizeof text,
                  "\n\n Entete DIB 32:\nbiSize = %ld\nbiWidth = %ld\nbiHeight = %ld\nbiPlanes = %ld"
                  "\nbiBitCount = %ld\nbiCompression = %ld\nbiSizeImage = %ld\nbiXPelsPerMeter = %ld"
                  "\nbiYPelsPerMeter = %ld\nbiClrUsed = %ld\nbiClrImportant = %ld",
                  long(h.biSize), long(h.biWidth), long(h.biHeight), long(h.biPlanes), long(h.biBitCount),
                  long(h.biCompression), long(h.biSizeImage), long(h.biXPelsPerMeter),
                  long(h.biYPelsPerMeter), long(h.biClrUsed), long(h.biClrImportant));
    std::string added;
    // An edit control breaks lines at CR LF, so each LF gets a CR in front.
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') added += '\r';
        added += *p;
    }
    const int length = static_cast<int>(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0));
    // The extra byte is for the terminator, which WM_GETTEXT counts in its size argument.
    std::string all(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    if (length > 0) SendMessage(edit, WM_GETTEXT, all.size(), reinterpret_cast<LPARAM>(all.data()));
    // Cuts the padding off at the first NUL; otherwise the new text would be appended behind that
    // NUL and WM_SETTEXT would stop before it.
    all.resize(std::strlen(all.c_str()));
    all += added;
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(all.c_str()));
}

// An image block from the server: taken only when it is a whole 8-bit
// bitmap (header, 256 colours, every row); a block held and not yet taken
// is replaced.
LRESULT receive_image(const COPYDATASTRUCT* data) {
    if (!data || data->dwData != kImageCopyTag || data->cbData == 0 || !data->lpData) return 0;
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data->lpData), data->cbData);
    BlockLayout layout;
    // Checked before free_held, so a malformed block leaves the image already held in place.
    if (!ReadBlockLayout(bytes, layout)) return 0;
    free_held();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, data->cbData);
    void* to = block ? GlobalLock(block) : nullptr;
    if (!to) {
        if (block) GlobalFree(block);
        return 0;
    }
    // The sender's memory is valid only while WM_COPYDATA is being handled, hence the copy.
    std::memcpy(to, bytes.data(), bytes.size());
    GlobalUnlock(block);
    g_held = block;
    g_waiting = true;
    BITMAPINFOHEADER h{};
    std::memcpy(&h, bytes.data(), sizeof h);
    DebugTrace(h);
    return 1;
}

// Expects the server to send its WM_COPYDATA before the command returns: receive_image then runs
// nested inside the send, and g_held is already set at the test below. If no image came,
// processing is skipped.
void fetch_image() {
    devkit::SendServerCommand(g_link, "GETGVGDIBITMAP %lx", window16());
    if (g_held) {
        // GlobalSize may exceed the size asked for; the layout is taken from the header and extra
        // bytes at the end are accepted.
        const SIZE_T size = GlobalSize(g_held);
        if (auto* bytes = static_cast<std::uint8_t*>(GlobalLock(g_held))) {
            ProcessSensorBlock(std::span<std::uint8_t>(bytes, size), g_settings.filters != 0);
            GlobalUnlock(g_held);
        }
        g_waiting = true;
    }
    // Sent whether or not an image arrived, so an empty fetch does not skip the activation.
    activate_when_on();
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    devkit::PaintFloatingWindow(window, dc, LoadIcon(g_link.module, MAKEINTRESOURCE(IDI_SENSOR)), HFONT{}, 8);
    // A red cross marks the sensor as off. With a caption height of 23 its strokes join (2, 2) to
    // (19, 19) and (19, 2) to (2, 19).
    if (!g_settings.sensor) {
        const int c = GetSystemMetrics(SM_CYCAPTION);
        HPEN red = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, red);
        MoveToEx(dc, 2, 2, nullptr);
        LineTo(dc, c - 4, c - 4);
        MoveToEx(dc, c - 4, 2, nullptr);
        LineTo(dc, 2, c - 4);
        // The pen has to leave the device context before it is deleted; a selected pen cannot be.
        SelectObject(dc, old);
        DeleteObject(red);
    }
    EndPaint(window, &ps);
}

LRESULT CALLBACK SensorWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        SetTimer(window, 1, 300, nullptr);
        activate_when_on();
        return 0;
    case WM_DESTROY:
        KillTimer(window, 1);
        save_window_state(window);
        // Covers a destruction that does not come through destroy_window, such as the owner window
        // going away.
        if (g_window == window) g_window = HWND{};
        return 0;
    case WM_TIMER:
        // The flags are tested first, so nothing is sent to the server unless an image is wanted.
        // Only the low word of the reply counts. The fetch is posted, which lets this handler
        // finish before the longer exchange starts.
        if (g_armed && !g_waiting && LOWORD(devkit::SendServerCommand(g_link, "ISGVGIMAGEGRABBED")))
            PostMessage(window, kFetchImageMessage, 0, 0);
        give_focus_back(window);
        return 0;
    case kFetchImageMessage: fetch_image(); return 0;
    case WM_COPYDATA: return receive_image(reinterpret_cast<const COPYDATASTRUCT*>(lparam));
    case WM_SETFOCUS:
        // wParam names the window losing the focus; when it is null, the one remembered earlier
        // stays.
        if (HWND from = HWND(static_cast<std::uint32_t>(wparam)); from && from != window) g_previous_focus = from;
        return 0;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDC_SENSOR_BUTTON && g_button)
            g_settings.sensor = SendMessage(g_button, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
        activate_or_inhibit();
        // The red cross depends on the setting just changed.
        InvalidateRect(window, nullptr, TRUE);
        give_focus_back(window);
        return 0;
    case WM_SETTEXT: {
        // The new text must be stored before the window is fitted to it.
        const LRESULT r = DefWindowProc(window, message, wparam, lparam);
        devkit::FitFloatingWindow(window, HFONT{}, 8, HWND_TOPMOST);
        return r;
    }
    case WM_PAINT: paint(window); return 0;
    case WM_NCHITTEST: {
        const LRESULT hit = DefWindowProc(window, message, wparam, lparam);
        // Reporting the client area as caption lets the user drag the captionless window by its
        // face; this is also why the drag cursor is tied to HTCAPTION below.
        return hit == HTCLIENT ? HTCAPTION : hit;
    }
    case WM_NCLBUTTONDOWN:
        if (wparam == HTCAPTION)
            g_previous_cursor = SetCursor(LoadCursor(g_link.module, MAKEINTRESOURCE(IDC_SENSOR_DRAG)));
        return DefWindowProc(window, message, wparam, lparam);
    case WM_NCLBUTTONUP: {
        const LRESULT r = DefWindowProc(window, message, wparam, lparam);
        if (g_previous_cursor) SetCursor(g_previous_cursor);
        g_previous_cursor = HCURSOR{};
        give_focus_back(window);
        return r;
    }
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off.
        // Swallowing SC_CLOSE keeps Alt+F4 from ending the session; destroy_window does not pass
        // through here.
        if ((wparam & 0xFFF0) == SC_CLOSE) return 0;
        return DefWindowProc(window, message, wparam, lparam);
    default: return DefWindowProc(window, message, wparam, lparam);
    }
}

// The card answers and takes the handler: 1; no window, or a card older
// than version 300: 0.
int OpenVixSession() {
    if (!g_window) return 0;
    // Read again so that changes saved since InitRVGMemory reach INSTALLHANDLER.
    g_settings = ReadVixSettings();
    const LRESULT version = devkit::SendServerCommand(g_link, "GETGVGVERSION");
    // Only the low 16 bits are compared: 300 passes, while 299 or a reply of 0 fails.
    if (static_cast<std::uint16_t>(version) < kMinimumVersion) return 0;
    // Going through an unsigned 16-bit type keeps a negative setting from widening to eight hex
    // digits: -1 is sent as ffff.
    devkit::SendServerCommand(g_link, "INSTALLHANDLER %lx %lx %lx %lx %lx %lx %lx %lx", window16(),
                              static_cast<unsigned long>(static_cast<std::uint16_t>(g_settings.integration_time)),
                              static_cast<unsigned long>(static_cast<std::uint16_t>(g_settings.irq)),
                              static_cast<unsigned long>(static_cast<std::uint16_t>(g_settings.membase)),
                              static_cast<unsigned long>(static_cast<std::uint16_t>(g_settings.portbase)),
                              static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&g_card_version)),
                              static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&g_handler_word)),
                              static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&g_handler_value)));
    activate_when_on();
    return 1;
}

// DestroyWindow runs the WM_DESTROY handler, which saves the position, and takes the child button
// along, so g_button only needs clearing.
void destroy_window() {
    if (g_window && IsWindow(g_window)) DestroyWindow(g_window);
    g_window = HWND{};
    g_button = HWND{};
}

} // namespace

HINSTANCE ModuleInstance() {
    return g_link.module;
}

HWND SensorWindow() {
    return g_window;
}

std::uint16_t CardVersionWord() {
    return g_card_version;
}

void Attach(HINSTANCE module) {
    // Must be set first, since load_text reads its strings from this module.
    g_link.module = module;
    g_launch_error = load_text(IDS_LAUNCH_ERROR, g_launch_error.c_str());
    // The assignment may have moved the string's buffer, so the pointer is taken again.
    g_row.launch_error = g_launch_error.c_str();
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &SensorWndProc;
    wc.hInstance = module;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kSensorClass;
    RegisterClass(&wc);
}

void Detach() {
    // The window goes first: UnregisterClass fails while a window of the class exists.
    destroy_window();
    devkit::CloseDeviceServer(g_link);
    free_held();
    UnregisterClass(kSensorClass, g_link.module);
}

DWORD InitRVGMemory(HWND) {
    g_settings = ReadVixSettings();
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    // With an icon width of 32 and a caption height of 23 the window is 57 by 23, and the button
    // is 19 square at (33, 2).
    const int width = GetSystemMetrics(SM_CXICON) + caption + 2, height = caption;
    const POINT at = devkit::PlaceFloatingWindow(width, height, g_settings.position_x, g_settings.position_y);
    free_held();
    g_waiting = false;
    g_armed = false;
    if (!g_window || !IsWindow(g_window)) {
        // WM_CREATE is handled inside this call, before g_window is assigned, so that handler must
        // use its own window parameter.
        g_window = CreateWindowEx(WS_EX_TOPMOST, kSensorClass, "",
                                  WS_POPUP | (g_settings.show_sensor ? WS_VISIBLE : 0), at.x, at.y, width,
                                  height, FindWindow("Zenla", nullptr), HMENU{}, g_link.module, nullptr);
        if (!g_window) return 1;
        g_button = CreateWindow("Bouton", load_text(IDS_BUTTON_TIP, "").c_str(), WS_CHILD | WS_VISIBLE | 0x543,
                                GetSystemMetrics(SM_CXICON) + 1, 2, caption - 4, caption - 4, g_window,
                                HMENU(static_cast<std::uint32_t>(IDC_SENSOR_BUTTON)), g_link.module, nullptr);
        if (g_button && g_settings.sensor) SendMessage(g_button, BM_SETCHECK, BST_CHECKED, 0);
    }
    // Connects only if the server is not alive yet; the result is 1 when either call succeeds.
    return devkit::ServerAlive(g_link) || devkit::ConnectDeviceServer(g_link) ? 1 : 0;
}

DWORD FreeRVGMemory() {
    if (g_window && IsWindow(g_window)) {
        // Sent while the window it names still exists and the link is open. An image still held
        // outlives this function and can be collected later.
        devkit::SendServerCommand(g_link, "REMOVEHANDLER %lx", window16());
        destroy_window();
    }
    devkit::CloseDeviceServer(g_link);
    g_armed = false;
    return 1;
}

DWORD InitRVGAcquiry(DWORD) {
    // Disarmed first, so a failed attempt leaves no polling behind. Failure also destroys the
    // window, and OpenVixSession refuses to run without one, so a retry must begin with
    // InitRVGMemory.
    g_armed = false;
    if (!OpenVixSession()) {
        destroy_window();
        devkit::CloseDeviceServer(g_link);
        MessageBox(HWND{}, load_text(IDS_CARD_ERROR, "Error: VISUALIX card not responding.").c_str(), "",
                   MB_OK | MB_ICONERROR);
        return 0;
    }
    g_armed = true;
    return 1;
}

DWORD StartRVGAcquiry() {
    activate_when_on();
    return 0;
}

// All bits set means an image is waiting; 0 means there is none or the session is not armed.
DWORD TestRVGAcquiry() {
    return g_armed && g_waiting ? static_cast<DWORD>(-1) : 0;
}

// Ownership passes to the caller, who must free the block; the result is null if none is held.
// Clearing g_waiting lets an armed timer ask for the next image.
HGLOBAL GetRVGBufferHandle() {
    HGLOBAL image = g_held;
    g_held = HGLOBAL{};
    g_waiting = false;
    return image;
}

// Ends only the polling and the reports of TestRVGAcquiry; the window, the server and any held
// image remain.
DWORD StopRVGAcquiry() {
    g_armed = false;
    return 0;
}

DWORD GrabRVGPCIImage(HWND) {
    return 0;
}

} // namespace visualixlink
