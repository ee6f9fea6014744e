// The device configuration dialog: which intra-oral device, card, ports and
// cable, which video printer and panoramic device, and the image folders.
// The sensor poll pauses while it shows; every way out reopens the session.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "acquisition.h"
#include "acquisition_config.h"
#include "acquisition_session.h"
#include "device_config.h"
#include "dialog_items.h"
#include "dialog_utilities.h"
#include "file_checks.h"
#include "help_context.h"
#include "main_commands.h"
#include "message_boxes.h"
#include "program_library.h"
#include "program_state.h"
#include "resource_dialogs.h"
#include "sensor_binding.h"
#include "sensor_driver.h"
#include "settings_store.h"
#include "shared_gdi.h"
#include "store_globals.h"
#include "vista_scan.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/edit.h"
#include "win/message_box.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/paint.h"
#include "win/system_info.h"
#include "win/user.h"
#include "win/window.h"
#include "xrres_ids.h"

namespace {

constexpr int kDeviceTexture = 70;
constexpr std::int16_t kDeviceHelpFile = 2;
constexpr int kDeviceHelpTopic = 48;
// Longest folder text accepted, in characters; the edit limit and the reads of the fields share
// it.
constexpr int kFolderChars = 65;
constexpr int kVistaScanCode = 10;

// Also the order in which on_confirm checks the folders, and so which missing one gets the focus
// first.
constexpr std::array kFolderItems = {IDC_DEVICE_PATH, IDC_DEVICE_ARCHIVE_PATH, IDC_DEVICE_STV_PATH,
                                     IDC_DEVICE_STV_ARCHIVE_PATH};
// The controls that ShowCardControls enables and disables as one group.
constexpr std::array kCardItems = {IDC_DEVICE_TYPE_6,
                                   IDC_DEVICE_TYPE_5,
                                   IDC_DEVICE_TYPE_4,
                                   IDC_DEVICE_TYPE_2,
                                   IDC_DEVICE_TYPE_2_INTERLACED,
                                   IDC_DEVICE_TYPE_1,
                                   IDC_DEVICE_IORVGPC,
                                   IDC_DEVICE_CABLE,
                                   IDC_DEVICE_NO_CABLE,
                                   IDC_DEVICE_PARALLEL_1,
                                   IDC_DEVICE_PARALLEL_2,
                                   IDC_DEVICE_CARD_0,
                                   IDC_DEVICE_CARD_1,
                                   IDC_DEVICE_CARD_2,
                                   IDC_DEVICE_CARD_3,
                                   IDC_DEVICE_IRQ,
                                   IDC_DEVICE_IO,
                                   IDC_DEVICE_LABEL_117,
                                   IDC_DEVICE_LABEL_118,
                                   IDC_DEVICE_CARD_4};

// Returns the global buffer itself, so writing through it changes the configured folder. An id
// that is not listed falls to the still archive; callers pass ids from kFolderItems.
char* root_of(int item) {
    switch (item) {
    case IDC_DEVICE_PATH:
        return ImageRootFolders.xrays;
    case IDC_DEVICE_ARCHIVE_PATH:
        return ImageRootFolders.xrayArchive;
    case IDC_DEVICE_STV_PATH:
        return ImageRootFolders.stills;
    default:
        return ImageRootFolders.stillArchive;
    }
}

bool checked(HWND dialog, int item) {
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

// Names in the lists are taken from controls of the dialog, so they come from its resource and not
// from this code.
std::string label(HWND dialog, int item) {
    return ItemText(dialog, item, 120);
}

void add_entry(HWND dialog, int item, const std::string& text) {
    SendDlgItemMessage(dialog, item, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int entry_count(HWND dialog, int item) {
    return static_cast<int>(SendDlgItemMessage(dialog, item, CB_GETCOUNT, 0, 0));
}

void select_entry(HWND dialog, int item, int index) {
    SendDlgItemMessage(dialog, item, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// The index of the first entry whose code is `code`, else -1.
int entry_of_code(HWND dialog, int item, int code) {
    // Entry 0 is the "none" entry that both device lists begin with, so the search starts after
    // it. Code and position are unrelated: "4 - ..." may well be entry 1.
    for (int i = 1; i < entry_count(dialog, item); ++i) {
        char text[128] = "";
        SendDlgItemMessage(dialog, item, CB_GETLBTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(text));
        const int c = text[0] >= '0' && text[0] <= '9'   ? text[0] - '0'
                      : text[0] >= 'A' && text[0] <= 'F' ? text[0] - 'A' + 10
                                                         : 0;
        if (c == code) return i;
    }
    return -1;
}

// The selected entry's text, "" without a selection.
std::string selected_text(HWND dialog, int item) {
    const LRESULT i = SendDlgItemMessage(dialog, item, CB_GETCURSEL, 0, 0);
    if (i < 0) return {};
    // Starts empty, so a list that has been removed from the dialog, as the printer list is on NT,
    // reads like one without a selection.
    char text[128] = "";
    SendDlgItemMessage(dialog, item, CB_GETLBTEXT, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(text));
    return text;
}

// A numeric list: its values as texts, the entry at the count of values
// below the current one selected.
template <typename Values>
void fill_numbers(HWND dialog, int item, const Values& values, const char* format, int current) {
    // The values must be in rising order. With 2, 3, 4, 5 and a current value of 4, two lie below
    // and entry 2, "4", is selected. A value missing from the list selects the next larger one;
    // one above them all gives an index past the end, which leaves no selection.
    int below = 0;
    for (int v : values) {
        char text[16] = "";
        std::snprintf(text, sizeof text, format, v);
        add_entry(dialog, item, text);
        if (v < current) ++below;
    }
    select_entry(dialog, item, below);
}

std::vector<int> io_ports() {
    std::vector<int> ports;
    // Sixteen ports, 0x300 to 0x3F0 in steps of 0x10.
    for (int p = 0x300; p <= 0x3F0; p += 16) ports.push_back(p);
    return ports;
}

// What the reader and the loader keep: 0x278, then 0x280-0x3F0 with 0x378.
std::vector<int> pc_card_ports() {
    std::vector<int> ports{0x278};
    for (int p = 0x280; p <= 0x3F0; p += 16) {
        ports.push_back(p);
        // Placed between 0x370 and 0x380 to keep the order rising, which fill_numbers needs for
        // its count.
        if (p == 0x370) ports.push_back(0x378);
    }
    return ports;
}

// Translates the code at the start of a device list entry into a SensorType number. Code 1, the
// Trophy entry, gives 0 because its type comes from the radio buttons instead.
int device_type_for_code(int code) {
    switch (code) {
    case 2:
        return 7;
    case 3:
        return 8;
    case 4:
        return 9;
    case 5:
        return 13;
    case 6:
        return 14;
    case 7:
        return 12;
    case 8:
        return 10;
    case 9:
        return 15;
    case 10:
        return 16;
    default:
        return 0;
    }
}

// The list code of a device type's own entry (-1: the Trophy entry or none).
int code_for_device_type(int type) {
    // Searches the table above backwards, so the pairs are kept in one place: type 12 gives code
    // 7, type 10 gives code 8.
    for (int code = 2; code <= 10; ++code)
        if (device_type_for_code(code) == type) return code;
    return -1;
}

bool trophy_plugin_present() {
    for (const char* name :
         {"trophy32klink.DLL", "trophypcilink.DLL", "trophypclink.DLL", "trophythdlink.DLL"})
        if (IsInProgramFolder(name)) return true;
    return false;
}

bool windows_nt() {
    return zw::windows_family() == zw::WindowsFamily::Nt;
}

void remove_item(HWND dialog, int item) {
    if (HWND control = GetDlgItem(dialog, item)) DestroyWindow(control);
}

// The device list in its order, and the entry the configured type selects
// (`type` as the dialog then shows it).
void fill_device_list(HWND dialog, int& type) {
    // Apart from "none" and the "7" entry, a device is offered only when its software is found,
    // and three of them not on NT. The codes are part of the texts and do not follow the list
    // order, so positions must not be used as codes.
    const bool nt = windows_nt();
    add_entry(dialog, IDC_DEVICE_LIST, label(dialog, IDC_DEVICE_NONE));
    const bool trophy = !nt && trophy_plugin_present();
    if (trophy) add_entry(dialog, IDC_DEVICE_LIST, "1 - " + label(dialog, IDC_DEVICE_LABEL_TROPHY));
    if (!nt && IsInProgramFolder("visualixlink.DLL"))
        add_entry(dialog, IDC_DEVICE_LIST, "2 - " + label(dialog, IDC_DEVICE_LABEL_VISUALIX));
    if (!nt && IsInProgramFolder("DSI.DLL") && IsInProgramFolder("DSDRUN.EXE"))
        add_entry(dialog, IDC_DEVICE_LIST, "3 - " + label(dialog, IDC_DEVICE_LABEL_DEXIS));
    if (SidexisProgramPresent())
        add_entry(dialog, IDC_DEVICE_LIST, "4 - " + label(dialog, IDC_DEVICE_LABEL_SIDEXIS));
    add_entry(dialog, IDC_DEVICE_LIST, "7 - QRN540 & Vantor-X/Panorel-X");
    if (IsInProgramFolder("planmecaintralink.DLL"))
        add_entry(dialog, IDC_DEVICE_LIST, "5 - " + label(dialog, IDC_DEVICE_LABEL_PLANMECA));
    if (IsInProgramFolder("ZWVIST32.DLL"))
        add_entry(dialog, IDC_DEVICE_LIST, "6 - " + label(dialog, IDC_DEVICE_LABEL_VIST));
    if (VistaScanPresent()) add_entry(dialog, IDC_DEVICE_LIST, "A - Durr Dental VISTASCAN");

    if (nt && type >= 1 && type <= 14 && type != 3 && type != 9 && type != 12 && type != 13)
        type = 0;
    int selected = 0;
    if (type >= 1 && type <= 15) {
        if (trophy)
            selected = entry_of_code(dialog, IDC_DEVICE_LIST, 1);
        else
            type = 0;
    }
    const int own = code_for_device_type(type);
    const bool own_built = own > 0 && (type != 12 || IsInProgramFolder("QRNBRIDGE2.DLL"));
    if (own_built) {
        const int i = entry_of_code(dialog, IDC_DEVICE_LIST, own);
        if (i >= 0) selected = i;
    }
    if (type == 3 || type == 0 || type > 16) selected = 0;
    select_entry(dialog, IDC_DEVICE_LIST, selected);
}

void fill_pano_list(HWND dialog) {
    add_entry(dialog, IDC_DEVICE_PANO_LIST, label(dialog, IDC_DEVICE_NONE));
    if (TrophyPanoPresent()) add_entry(dialog, IDC_DEVICE_PANO_LIST, "1 - Trophy DIGIPAN");
    if (SidexisProgramPresent()) add_entry(dialog, IDC_DEVICE_PANO_LIST, "3 - Sirona Sidexis");
    if (PlanmecaPanoPresent())
        add_entry(dialog, IDC_DEVICE_PANO_LIST, "4 - " + label(dialog, IDC_DEVICE_LABEL_PLANMECA));
    if (VistaScanPresent()) add_entry(dialog, IDC_DEVICE_PANO_LIST, "6 - Durr Dental VISTASCAN");
    if (KvexLibraryPresent()) add_entry(dialog, IDC_DEVICE_PANO_LIST, "5 - Pelvar K-VEX");
    // No panoramic device, or one whose entry is not offered here, selects "none".
    const int i = PanoType ? entry_of_code(dialog, IDC_DEVICE_PANO_LIST, PanoType) : -1;
    select_entry(dialog, IDC_DEVICE_PANO_LIST, i < 0 ? 0 : i);
}

int radio_for_type(int type) {
    switch (type) {
    case 1:
        return IDC_DEVICE_TYPE_1;
    case 2:
        // Type 2 has two buttons, told apart by the interlace setting; ReadDeviceConfigDialog
        // turns them back into the same pair of values.
        return CardInterlace ? IDC_DEVICE_TYPE_2_INTERLACED : IDC_DEVICE_TYPE_2;
    case 4:
        return IDC_DEVICE_TYPE_4;
    case 5:
        return IDC_DEVICE_TYPE_5;
    case 6:
        return IDC_DEVICE_TYPE_6;
    case 11:
        return IDC_DEVICE_TYPE_11;
    default:
        // Also the answer for type 0, so a dialog without a device starts on the list button.
        return IDC_DEVICE_FROM_LIST;
    }
}

void show_message_with_path(HWND owner, UINT id, const std::string& path) {
    const std::string text = FormatWithText(LanguageString(id, 255), path);
    // An empty result of the formatting shows no box at all.
    if (!text.empty()) MessageBox(owner, text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
}

// Loads the library from the program folder for one call of its set-up
// dialog (owner: the dialog) and frees it; nothing when it or the entry is
// missing.
void run_library_setup(HWND dialog, LPCSTR name) {
    HINSTANCE library = LoadProgramLibrary(name);
    if (!library) return;
    // The entry is found by ordinal. It must have finished with its window when it returns,
    // because the library is freed right after.
    if (auto entry = reinterpret_cast<sensor_driver::ConfigDialogProc>(
            GetProcAddress(library, MAKEINTRESOURCE(sensor_driver::kConfigDialog))))
        entry(dialog);
    FreeLibrary(library);
}

void release_sensor_plugin() {
    // Can be called at any time: without a loaded sensor library there is nothing to release.
    if (!SensorLibrary()) return;
    FreeSensorMemory();
    UnloadSensorDriver();
}

void on_device_setup(HWND dialog) {
    const int code = DeviceListCode(dialog, IDC_DEVICE_LIST);
    if (code == 0) return;
    // VistaScan is configured through its own call, so the sensor plug-in stays loaded in this
    // case.
    if (code == kVistaScanCode) {
        if (VistaScanPresent()) RunVistaScanConfig(dialog);
        return;
    }
    // The plug-in in use is let go before the chosen library is loaded for its set-up.
    release_sensor_plugin();
    // Codes 3 to 9 go through the table. Code 2 would give type 7 there as well, so the fallback
    // agrees with it.
    const int type = code >= 3 && code <= 9 ? device_type_for_code(code) : 7;
    run_library_setup(dialog, SensorDriverName(type));
}

void on_pano_setup(HWND dialog) {
    const char* name = nullptr;
    // These are the codes of the panoramic list, which mean other devices than the same digits in
    // the sensor list: 4 is Planmeca here and Sidexis there.
    switch (DeviceListCode(dialog, IDC_DEVICE_PANO_LIST)) {
    case 6:
        RunVistaScanConfig(dialog);
        return;
    case 1:
        name = "trophypanolink.DLL";
        break;
    case 3:
        name = "sidexispanolink.DLL";
        break;
    case 4:
        name = "planmecapanolink.DLL";
        break;
    case 5:
        name = "KVEX32.DLL";
        break;
    case 7:
        name = "PANOVEL.DLL";
        break;
    default:
        return;
    }
    run_library_setup(dialog, name);
}

// Shared end of confirming and cancelling. The session is reopened before EndDialog, so it is
// running again when RunDialog returns to its caller.
void reopen_and_end(HWND dialog, INT_PTR result) {
    EnablePatientCommands();
    OpenAcquisitionSession();
    EndDialog(dialog, result);
}

void on_confirm(HWND dialog) {
    // All four folders are checked before any value changes. The first one missing gets a message
    // and the focus, and the dialog stays open with the configuration untouched.
    for (int item : kFolderItems) {
        if (!FolderExists(ItemText(dialog, item, kFolderChars).c_str())) {
            ShowInfoMessage(dialog, IDS_DEVICE_FOLDER_MISSING);
            FocusItem(dialog, item);
            return;
        }
    }
    // Stopped before the next call rewrites the sensor type and modes.
    StopSensorDriver();
    ReadDeviceConfigDialog(dialog);
    // A failed write is reported but does not keep the dialog open.
    if (!SaveAcquisitionConfig())
        show_message_with_path(dialog, IDS_DEVICE_CONFIG_NOT_WRITTEN, DeviceConfigFileName());
    // Type 5 depends on the entries just made in "System.ini", hence the question about a restart.
    if (SensorType == 5 && DriverModeOn) {
        if (AskYesNo(dialog, IDS_DEVICE_RESTART_QUESTION)) {
            ExitWindowsEx(EWX_REBOOT, 0);
        } else {
            // Declined: the modes are switched off in memory after the configuration was saved
            // with driver mode on, so this touches the running program and not the file.
            CardModeOn = 0;
            ParallelModeOn = 0;
            DriverModeOn = 0;
            release_sensor_plugin();
        }
    } else {
        LoadAcquisitionConfig();
    }
    reopen_and_end(dialog, 1);
}

void on_cancel(HWND dialog) {
    StopSensorDriver();
    release_sensor_plugin();
    // Reloading is needed even though nothing was confirmed, since filling the dialog already
    // changes globals: on NT it sets VideoPrinterPort to 0.
    LoadAcquisitionConfig();
    reopen_and_end(dialog, 0);
}

void on_init(HWND dialog) {
    // Marks the session as closed while the dialog is up; reopen_and_end opens it again.
    AcquisitionSessionOpen = 0;
    remove_item(dialog, IDC_DEVICE_LABEL_117);
    remove_item(dialog, IDC_DEVICE_LABEL_118);
    // This control serves as a marker: ShowCardControls measures its position to find the full
    // height of the dialog, so it must exist but show no text.
    SetDlgItemText(dialog, IDC_DEVICE_BOTTOM, "");
    ApplyDialogFonts(dialog, SharedFontHandle(kDialogFont));
    // The same limit is used when the fields are read, so what the user can type is not cut later.
    for (int item : kFolderItems) LimitItemText(dialog, item, kFolderChars);
    FillDeviceConfigDialog(dialog);
}

} // namespace

int DeviceListCode(HWND dialog, int item) {
    const std::string text = selected_text(dialog, item);
    if (text.empty()) return 0;
    // One character is the whole code: "7 - ..." is 7 and "A - ..." is 10. A list text must
    // therefore begin with its code.
    const char c = text[0];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

void CheckFolderField(HWND dialog, int item) {
    // Holds 65 characters of text, one added backslash and the terminating null, 67 in all.
    char text[kFolderChars + 2] = "";
    GetDlgItemText(dialog, item, text, kFolderChars + 1);
    const std::size_t before = std::strlen(text);
    AddTrailingBackslash(text, sizeof text);
    // The field is rewritten only when a backslash was added, so a path that already ends in one
    // is not touched.
    if (std::strlen(text) != before) SetDlgItemText(dialog, item, text);
}

void ShowCardControls(HWND dialog, int on) {
    for (int item : kCardItems) EnableItem(dialog, item, on ? TRUE : FALSE);
    // The last control to stay visible: the bottom marker with the card controls, the "none" label
    // without them. The dialog is cut off just below it.
    HWND last = GetDlgItem(dialog, on ? IDC_DEVICE_BOTTOM : IDC_DEVICE_NONE);
    if (!last) return;
    RECT frame{}, item{};
    GetWindowRect(dialog, &frame);
    GetWindowRect(last, &item);
    // Both rectangles are in screen coordinates. With the control's bottom at 500, a frame of 3
    // and the dialog's top at 100, the height is 500 + 1 + 3 - 100 = 404.
    const int height = item.bottom + 1 + GetSystemMetrics(SM_CYDLGFRAME) - frame.top;
    SetWindowPos(dialog, HWND(), 0, 0, frame.right - frame.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FillDeviceConfigDialog(HWND dialog) {
    for (int item : kFolderItems) {
        char* root = root_of(item);
        // Works on the global folder itself, so the path gets its backslash even if the dialog is
        // cancelled.
        AddTrailingBackslash(root, kImageRootSize);
        SetDlgItemText(dialog, item, root);
    }
    // A copy, because fill_device_list may change it to what the dialog can show. SensorType keeps
    // its value until the dialog is read.
    int type = SensorType;
    if (!SystemFileExists("XRAY.DLL")) remove_item(dialog, IDC_DEVICE_TYPE_11);
    fill_device_list(dialog, type);
    fill_pano_list(dialog);

    if (windows_nt()) {
        remove_item(dialog, IDC_DEVICE_PRINTER);
        remove_item(dialog, IDC_DEVICE_PRINTER_LABEL);
        // Takes effect at once and not only on confirming; on_cancel reloads the configuration.
        VideoPrinterPort = 0;
    } else {
        add_entry(dialog, IDC_DEVICE_PRINTER, label(dialog, IDC_DEVICE_NONE));
        for (const char* port : {"1 - LPT1", "2 - LPT2", "3 - RVG"})
            add_entry(dialog, IDC_DEVICE_PRINTER, port);
        // Here the position is the code: "none" is 0 and the ports follow as 1, 2 and 3.
        select_entry(dialog, IDC_DEVICE_PRINTER, VideoPrinterPort);
    }

    // Comes after the device list is filled, which may have turned the type into 0.
    CheckRadioButton(dialog, IDC_DEVICE_FROM_LIST, IDC_DEVICE_TYPE_1, radio_for_type(type));
    CheckRadioButton(dialog, IDC_DEVICE_CABLE, IDC_DEVICE_NO_CABLE,
                     TriggerCable ? IDC_DEVICE_CABLE : IDC_DEVICE_NO_CABLE);
    CheckRadioButton(dialog, IDC_DEVICE_PARALLEL_1, IDC_DEVICE_PARALLEL_2,
                     ParallelPort == 1 ? IDC_DEVICE_PARALLEL_1 : IDC_DEVICE_PARALLEL_2);
    // Relies on the ids of the five card buttons being consecutive. A card number outside 0 to 4
    // checks none of them.
    if (CaptureCard >= 0 && CaptureCard <= 4)
        CheckRadioButton(dialog, IDC_DEVICE_CARD_0, IDC_DEVICE_CARD_4,
                         IDC_DEVICE_CARD_0 + CaptureCard);
    fill_numbers(dialog, IDC_DEVICE_IRQ, std::array{2, 3, 4, 5}, "%d", CardIrq);
    fill_numbers(dialog, IDC_DEVICE_IO, io_ports(), "%X", CardIoPort);
    fill_numbers(dialog, IDC_DEVICE_IORVGPC, pc_card_ports(), "%X", RvgPcPort);

    // The set-up button is for types from 7 up, except 11, which is chosen with a radio button and
    // uses the card controls.
    EnableItem(dialog, IDC_DEVICE_SETUP, type >= 7 && type != 11);
    EnableItem(dialog, IDC_DEVICE_PANO_SETUP, PanoType == 1 || PanoType == 9);
    ShowCardControls(dialog, (type >= 1 && type <= 6) || type == 11);
}

void ReadDeviceConfigDialog(HWND dialog) {
    // Everything that depends on the device starts from zero, so nothing of the former choice
    // survives; the code below sets only what the new one needs.
    CardModeOn = 0;
    ParallelModeOn = 0;
    DriverModeOn = 0;
    AcqPifProgram = 0;
    SensorType = 0;
    CaptureCard = 0;
    for (int item : kFolderItems) {
        const std::string text = ItemText(dialog, item, kFolderChars);
        // Going through "%s" keeps a percent sign in a folder name from being read as a format,
        // and the size cuts the text to the buffer.
        std::snprintf(root_of(item), kImageRootSize, "%s", text.c_str());
    }
    const long pc_port =
        std::strtol(selected_text(dialog, IDC_DEVICE_IORVGPC).c_str(), nullptr, 16);
    // An empty selection converts to 0, falls outside the range and leaves the former port in
    // place. The interrupt and I/O port below work the same way.
    if (pc_port >= 0x278 && pc_port <= 0x3FF) RvgPcPort = static_cast<std::int16_t>(pc_port);

    // The list counts only while its own button is checked; a checked card button wins over
    // whatever the list shows.
    if (checked(dialog, IDC_DEVICE_FROM_LIST)) {
        SensorType = device_type_for_code(DeviceListCode(dialog, IDC_DEVICE_LIST));
    } else if (checked(dialog, IDC_DEVICE_TYPE_11)) {
        SensorType = 11;
    } else if (checked(dialog, IDC_DEVICE_TYPE_6)) {
        SensorType = 6;
    } else if (checked(dialog, IDC_DEVICE_TYPE_5)) {
        SensorType = 5;
    } else if (checked(dialog, IDC_DEVICE_TYPE_4)) {
        SensorType = 4;
    } else if (checked(dialog, IDC_DEVICE_TYPE_1)) {
        SensorType = 1;
    } else if (checked(dialog, IDC_DEVICE_TYPE_2_INTERLACED)) {
        SensorType = 2;
        // Only the two type 2 buttons set the interlace value; with other types it stays as it
        // was.
        CardInterlace = 1;
    } else if (checked(dialog, IDC_DEVICE_TYPE_2)) {
        SensorType = 2;
        CardInterlace = 0;
    }
    ParallelPort = checked(dialog, IDC_DEVICE_PARALLEL_1) ? 1 : 2;
    // Starts at 1 because card 0 is already the value set at the top.
    for (int card = 1; card <= 4; ++card)
        if (checked(dialog, IDC_DEVICE_CARD_0 + card))
            CaptureCard = static_cast<std::int16_t>(card);
    const long irq = std::strtol(selected_text(dialog, IDC_DEVICE_IRQ).c_str(), nullptr, 10);
    if (irq >= 2 && irq <= 5) CardIrq = static_cast<std::int16_t>(irq);
    const long io = std::strtol(selected_text(dialog, IDC_DEVICE_IO).c_str(), nullptr, 16);
    if (io >= 0x300 && io <= 0x3FF) CardIoPort = static_cast<std::int16_t>(io);
    VideoPrinterPort = static_cast<std::uint16_t>(DeviceListCode(dialog, IDC_DEVICE_PRINTER));
    // Types 5 and 6 without a printer choice get port 3, the "3 - RVG" entry. This holds on NT
    // too, where the list is gone and reads as 0.
    if ((SensorType == 5 || SensorType == 6) && VideoPrinterPort == 0) VideoPrinterPort = 3;
    TriggerCable = checked(dialog, IDC_DEVICE_NO_CABLE) ? 0 : 1;
    // The types that work through a driver. The rest, among them 1, 2, 4, 9 and 16, keep the 0
    // from above.
    switch (SensorType) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        DriverModeOn = 1;
        break;
    default:
        break;
    }
    PanoType = DeviceListCode(dialog, IDC_DEVICE_PANO_LIST);
    // Runs before the setting is written, so the stored digit is the validated type and not the
    // raw choice.
    ValidatePanoType();
    // One digit is stored: type 6 gives "6", and of a number above 9 only the last digit would
    // remain.
    const char digit[2] = {static_cast<char>('0' + (PanoType % 10)), '\0'};
    WriteSetting("Radios", "DigiPan", digit);
}

INT_PTR CALLBACK DeviceConfigDialogProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_INITDIALOG:
        on_init(dialog);
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE)
            SetHelpContext(kDeviceHelpFile, HELP_CONTEXT, kDeviceHelpTopic);
        break;
    case WM_ERASEBKGND:
        PaintDialogTexture(dialog, HDC(static_cast<std::uint32_t>(wp)), kDeviceTexture);
        // The return value of a dialog procedure only says that the message was handled. The
        // answer to WM_ERASEBKGND itself, 1 for erased, has to go through DWLP_MSGRESULT.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    case WM_COMMAND: {
        const int item = LOWORD(wp);
        const int code = HIWORD(wp);
        switch (item) {
        case IDOK:
            // Enter moves to the next field instead of closing the dialog; saving has its own
            // button, IDC_DEVICE_CONFIRM. Leaving a folder field this way also triggers its
            // EN_KILLFOCUS check.
            SetFocus(GetNextDlgTabItem(dialog, GetFocus(), FALSE));
            return TRUE;
        case IDC_DEVICE_LIST:
            if (code == CBN_CLOSEUP) {
                const int chosen = DeviceListCode(dialog, IDC_DEVICE_LIST);
                // Neither "none" (0) nor Trophy (1) has a set-up dialog here.
                EnableItem(dialog, IDC_DEVICE_SETUP, chosen > 1);
                // Any entry but Trophy moves the radio choice to the list button, without which
                // ReadDeviceConfigDialog would ignore the list. For Trophy the user picks the type
                // among the card buttons, which the next call enables.
                if (chosen != 1)
                    CheckRadioButton(dialog, IDC_DEVICE_FROM_LIST, IDC_DEVICE_TYPE_1,
                                     IDC_DEVICE_FROM_LIST);
                ShowCardControls(dialog, chosen == 1);
            }
            return TRUE;
        case IDC_DEVICE_PANO_LIST:
            if (code == CBN_SELCHANGE) {
                const int chosen = DeviceListCode(dialog, IDC_DEVICE_PANO_LIST);
                EnableItem(dialog, IDC_DEVICE_PANO_SETUP, chosen != 0 && chosen != 2);
            }
            return TRUE;
        case IDC_DEVICE_PATH:
        case IDC_DEVICE_ARCHIVE_PATH:
        case IDC_DEVICE_STV_PATH:
        case IDC_DEVICE_STV_ARCHIVE_PATH:
            // Done when the field loses the focus, so the path is completed after typing and not
            // during it.
            if (code == EN_KILLFOCUS) CheckFolderField(dialog, item);
            return TRUE;
        case IDC_DEVICE_SETUP:
            on_device_setup(dialog);
            return TRUE;
        case IDC_DEVICE_PANO_SETUP:
            on_pano_setup(dialog);
            return TRUE;
        case IDC_DEVICE_CONFIRM:
            on_confirm(dialog);
            return TRUE;
        case IDCANCEL:
            on_cancel(dialog);
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_DESTROY:
        EndDialogTexture(dialog);
        break;
    default:
        break;
    }
    // Also reached by activation and destruction, which do their own part above and then break out
    // of the switch.
    return CommonDlgProc(dialog, message, wp, lp);
}

int OpenDeviceConfigDialog(HWND owner) {
    // Comes first, before the dialog can stop or unload the sensor driver.
    SaveSensorFilterSetting();
    SetHelpContext(kDeviceHelpFile, HELP_CONTEXT, kDeviceHelpTopic);
    RunDialog(owner, DeviceConfigDialogProc, IDD_DEVICE_CONFIG, 0, 0);
    // The same result for confirm and cancel, so the caller cannot tell from it which one ended
    // the dialog.
    return 1;
}
