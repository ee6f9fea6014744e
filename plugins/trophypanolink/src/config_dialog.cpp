// ZWF30: the unit's configuration dialog (102).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pano_settings.h"
#include "trophypanolink.h"
#include "trophypanolink_ids.h"
#include "win/controls.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/user.h"

namespace trophypanolink {
namespace {

// Must stay in ascending order: fill() finds the entry to select by counting the smaller ones.
constexpr int kAddresses[] = {0x140, 0x180, 0x1A0, 0x1C0, 0x240, 0x2C0, 0x300, 0x340, 0x380, 0x3A0};
// The order is tied to the indexes chosen in fill(), and the texts to the comparisons in save().
constexpr const char* kChannels[] = {"6 & 7", "5 & 6", "5 & 7"};

void fill(HWND dialog) {
    const PanoSettings s = ReadPanoSettings();
    HWND address = GetDlgItem(dialog, IDC_PANO_ADDRESS);
    int below = 0;
    for (int a : kAddresses) {
        char text[16];
        std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(a));
        SendMessage(address, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The count becomes the list index: 768 is 0x300 and has six smaller entries, so index 6
        // is selected. A value between two entries selects the higher one.
        if (a < s.ioAddress) ++below;
    }
    SendMessage(address, CB_SETCURSEL, static_cast<WPARAM>(below), 0);
    HWND channels = GetDlgItem(dialog, IDC_PANO_CHANNELS);
    for (const char* c : kChannels) SendMessage(channels, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c));
    // Channel B is tested first, because 6 there occurs only in "5 & 6"; after that a channel A of
    // 5 can only mean "5 & 7".
    const int channel = s.channelB == 6 ? 1 : s.channelA == 5 ? 2 : 0;
    SendMessage(channels, CB_SETCURSEL, static_cast<WPARAM>(channel), 0);
    HWND port = GetDlgItem(dialog, IDC_PANO_PORT);
    for (int p = 1; p <= 8; ++p) {
        const std::string text = "Com " + std::to_string(p);
        SendMessage(port, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessage(port, CB_SETCURSEL, static_cast<WPARAM>(s.port - 1), 0);
}

// CB_GETLBTEXT takes no buffer size, so the length is asked for first and texts over 31 characters
// are refused. No selection also gives an empty text.
std::string selected_text(HWND list) {
    const auto index = SendMessage(list, CB_GETCURSEL, 0, 0);
    if (index < 0) return {};
    char text[32] = {};
    if (SendMessage(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) >= LRESULT(sizeof text)) return {};
    SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

void save(HWND dialog) {
    PanoSettings s;
    const std::string address = selected_text(GetDlgItem(dialog, IDC_PANO_ADDRESS));
    // The list shows hex without a prefix, so "340" is read in base 16 as 832.
    s.ioAddress = address.empty() ? 768 : static_cast<int>(std::strtol(address.c_str(), nullptr, 16));
    const std::string channels = selected_text(GetDlgItem(dialog, IDC_PANO_CHANNELS));
    s.channelA = channels == "5 & 6" || channels == "5 & 7" ? 5 : 6;
    s.channelB = channels == "5 & 6" ? 6 : 7;
    // Index 0 stands for port 1. Without a selection CB_GETCURSEL gives -1, so the sum is 0 and
    // the next line raises it to 1.
    s.port = static_cast<int>(SendMessage(GetDlgItem(dialog, IDC_PANO_PORT), CB_GETCURSEL, 0, 0)) + 1;
    if (s.port < 1) s.port = 1;
    WritePanoSettings(s);
}

INT_PTR CALLBACK SettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        fill(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            save(dialog);
            // The value given to EndDialog is what ConfigDialog returns, so 1 may follow only
            // after save().
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

DWORD ConfigDialog(HWND owner) {
    return static_cast<DWORD>(
        DialogBox(ModuleInstance(), MAKEINTRESOURCE(IDD_PANO_SETTINGS), owner, SettingsProc));
}

} // namespace trophypanolink
