// The memory card dialog (600): the cards (the camera's own and the
// removable drives D: to Y:), followed every 600 ms; the chosen card's text
// and new images; reading one image, erasing the card and preparing it.
// While it is open the USB back-end grabs no frames.
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "capture_dialog.h"
#include "card_access.h"
#include "card_dialog.h"
#include "card_image.h"
#include "card_preparation.h"
#include "card_support.h"
#include "dialog_tint.h"
#include "library_state.h"
#include "usb_backend.h"
#include "usb_camera_calls.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/process.h"
#include "win/time.h"
#include "win/user.h"

namespace camcapture::card {
namespace {

namespace du = digicam_usb;

constexpr int kCardDialog = 600;
constexpr int kReadButton = 1, kFormatButton = 102, kPrepareButton = 103, kEraseButton = 106;
constexpr int kCardList = 101, kImageList = 104, kCardText = 105;
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 600;

// What the dialog remembers between timer ticks and commands. The last_ fields hold what the
// previous look at the drives or the card saw, so that a tick can tell whether something changed.
// The object outlives the dialog, and InitCardDialog resets only part of it.
struct DialogState {
    // A card index, 0 for the camera and 3 to 24 for drives, or -1 while none has been taken.
    int chosen = -1;
    // False makes the next RefreshDriveList fill the list whatever last_drives holds.
    bool drives_known = false;
    DWORD last_drives = 0;
    bool last_connected = false;
    DWORD last_serial = 0;
    // Eleven characters, the full length of a FAT volume label, with no terminator.
    std::array<char, 11> last_label{};
    bool last_absent = false;
    // True while a preparation runs. It pumps messages, so a WM_TIMER can arrive in the middle of
    // it.
    bool busy = false;
    // Belongs to the dialog until OpenCompactFlashDialog hands it to its caller.
    HGLOBAL image{};
} g;

class WaitCursor {
  public:
    WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous_); }
    // A copy would put the old cursor back a second time, so copying is ruled out.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    HCURSOR previous_;
};

std::string root_of(int index) {
    return {static_cast<char>('A' + index), ':', '\\'};
}

bool camera_connected() {
    return usb::UsbBoardConnected() == 1;
}

// The removable drives D: to Y: as a mask.
DWORD removable_drives() {
    // Bit 0 stands for A:, so D: and F: together give 0x28. The drive type is asked only for
    // letters that exist.
    const DWORD logical = GetLogicalDrives();
    DWORD mask = 0;
    for (int i = 3; i <= 24; ++i)
        if ((logical & (1u << i)) && is_card_drive(i)) mask |= 1u << i;
    return mask;
}

std::string combo_text(HWND list, int item) {
    char text[64] = {};
    // The length leaves out the terminator, so 63 characters is the longest text that fits. A
    // longer entry comes back as an empty string.
    if (SendMessage(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0) <
        static_cast<LRESULT>(sizeof text))
        SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
    return text;
}

int SelectSavedDrive(HWND dialog) {
    std::string value = SavedCardDrive();
    if (value.empty()) return 0;
    for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A value that begins like the camera's model name means the camera. Otherwise its first
    // letter is the drive, so "e" or "E" gives 4.
    const int index =
        value.compare(0, 2, std::string(kCameraModel, 2)) == 0 ? kCameraCard : value[0] - 'A';
    // Drops a saved drive that is out of range or no longer a removable drive; the list then keeps
    // the selection it had.
    if (!is_card_drive(index)) return 0;
    HWND list = GetDlgItem(dialog, kCardList);
    const int count = static_cast<int>(SendMessage(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const std::string text = combo_text(list, i);
        // Drive entries have the form " E: ", so the letter stands at position 1.
        const bool match = index == kCameraCard ? text.starts_with(kCameraModel)
                                                : text.size() > 1 && text[1] == 'A' + index;
        if (match) {
            SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            break;
        }
    }
    return index;
}

int RefreshDriveList(HWND dialog) {
    const bool connected = camera_connected();
    const DWORD drives = removable_drives();
    // The list is rebuilt only after a change. Emptying it on every tick would lose the selection
    // each time.
    if (g.drives_known && drives == g.last_drives && connected == g.last_connected) return 0;
    HWND list = GetDlgItem(dialog, kCardList);
    SendMessage(list, CB_RESETCONTENT, 0, 0);
    // The camera is listed whether or not it is connected; the connection state only helps to
    // trigger a rebuild.
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kCameraModel));
    for (int i = 3; i <= 24; ++i)
        if (drives & (1u << i)) {
            const char entry[] = {' ', static_cast<char>('A' + i), ':', ' ', 0};
            SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        }
    // Emptying the list cleared its selection, which is now restored from the saved setting.
    // SelectCardDrive stores every card it takes, so that setting names the current one.
    SelectSavedDrive(dialog);
    g.drives_known = true;
    g.last_drives = drives;
    g.last_connected = connected;
    return 1;
}

void SaveCardDrive() {
    // Index 4 is stored as "E". With -1 nothing is written, so closing the dialog without a choice
    // keeps the earlier setting.
    if (g.chosen == kCameraCard)
        SaveCardDriveValue(kCameraModel);
    else if (g.chosen > 0)
        SaveCardDriveValue(std::string(1, static_cast<char>('A' + g.chosen)));
}

// Compares the card with the remembered state and stores the new state in the same call, so a
// change is reported once and is then used up. A drive that cannot be read is the exception and
// counts as changed on every call.
bool CardChanged(int index) {
    if (index == kCameraCard) {
        // With the camera unplugged nothing is reported and last_absent stays as it is.
        if (!camera_connected()) return false;
        const bool absent = !(usb::UsbGetState() & du::kStateCard);
        const bool changed = absent != g.last_absent;
        g.last_absent = absent;
        return changed;
    }
    char label[32] = {};
    DWORD serial = 0;
    const bool ok = GetVolumeInformation(root_of(index).c_str(), label, sizeof label, &serial,
                                         nullptr, nullptr, nullptr, 0);
    std::array<char, 11> first{};
    // The label buffer is zeroed and longer than 11 bytes, so a short label is padded with zeros
    // and compares reliably.
    std::memcpy(first.data(), label, first.size());
    const bool changed = !ok || serial != g.last_serial || first != g.last_label;
    g.last_serial = serial;
    g.last_label = first;
    return changed;
}

// Zero also stands for "no card", "not readable" and "none chosen"; ShowCardInfo switches the
// buttons off on it.
std::uint64_t CardSizeClass(int index) {
    if (index < 0) return 0;
    if (index == kCameraCard) {
        if (!(usb::UsbGetState() & du::kStateCard)) return 0;
        return size_class(usb::UsbCardInfo().capacity);
    }
    ULARGE_INTEGER total{};
    if (!GetDiskFreeSpaceEx(root_of(index).c_str(), nullptr, &total, nullptr)) return 0;
    return size_class(total.QuadPart);
}

std::string size_text(std::uint64_t size) {
    char text[32];
    // A precision of zero prints no digits for the value 0, so size 0 gives " Mb" while 128 gives
    // "128 Mb".
    std::snprintf(text, sizeof text, "%.0ld Mb", static_cast<long>(size));
    return text;
}

// Builds the text piece by piece, for example "CARD (  FAT16: 128 Mb - 12 images )", and sets the
// buttons to match. Index -1 takes neither branch and leaves an empty text with the buttons
// disabled.
std::uint64_t ShowCardInfo(HWND dialog, int index) {
    const std::uint64_t size = CardSizeClass(index);
    std::string text;
    bool usable = false;
    if (index > 0) {
        char label[32] = {}, file_system[16] = {};
        DWORD flags = 0;
        if (GetVolumeInformation(root_of(index).c_str(), label, sizeof label, nullptr, nullptr,
                                 &flags, file_system, sizeof file_system)) {
            text = std::string(label) + " (  " + file_system + ": ";
            const std::string fs = file_system;
            // Only an uncompressed FAT, FAT12 or FAT16 volume can be prepared. A FAT32 card leaves
            // the prepare button off but can still be read and erased.
            usable = (fs == "FAT" || fs == "FAT12" || fs == "FAT16") &&
                     !(flags & FILE_VOLUME_IS_COMPRESSED);
        } else {
            text = "( ";
        }
        text += size_text(size);
        if (size) {
            std::vector<std::string> names;
            // A positive index has to be one of 3 to 24 here, since open_card gives null for
            // others.
            if (auto files = open_card(index)->files())
                for (const CardFile& f : *files)
                    if (same_name(f.extension, "cam")) names.push_back(f.name + "." + f.extension);
            // The number is shown only when gapless_image_count returns one above zero.
            if (auto count = gapless_image_count(names); count && *count > 0)
                text += " - " + std::to_string(*count) + " images";
        }
    } else if (index == kCameraCard && size) {
        const auto files = usb::UsbCardFiles();
        text = " (  FAT:" + size_text(size) + " - " + std::to_string(files ? files->size() : 0) +
               " images";
        usable = true;
    }
    if (usable) text += " )";
    SetDlgItemText(dialog, kCardText, text.c_str());
    // Reading and erasing need just a size; preparing also needs a usable file system.
    EnableWindow(GetDlgItem(dialog, kReadButton), size != 0);
    if (HWND erase = GetDlgItem(dialog, kEraseButton)) EnableWindow(erase, size != 0);
    EnableWindow(GetDlgItem(dialog, kPrepareButton), size != 0 && usable);
    return size;
}

int ListNewImages(HWND dialog, int index) {
    HWND list = GetDlgItem(dialog, kImageList);
    // Drawing is off while the list fills, so that it does not flicker with each added line.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    auto card = open_card(index);
    auto files = card ? card->files() : std::nullopt;
    if (files)
        for (const CardFile& f : *files) {
            // Hidden files are left out, among them those written by put_hidden. The "cam"
            // extension is required on drives only; the camera's files are listed whatever their
            // extension.
            if (f.hidden || (!card->is_camera() && !same_name(f.extension, "cam"))) continue;
            const std::string name = f.name + "." + f.extension;
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    // Switching drawing back on does not repaint by itself.
    InvalidateRect(list, nullptr, TRUE);
    // An empty card still gives 1; 0 means that the files could not be listed.
    return files ? 1 : 0;
}

// Makes the card selected in the list the chosen one and refreshes text and images. It runs on
// every tick, so it returns early for the same, unchanged card. Callers pass force after
// preparing, erasing or formatting, when the contents may differ though the volume looks the same.
int SelectCardDrive(HWND dialog, bool force) {
    HWND list = GetDlgItem(dialog, kCardList);
    const int item = static_cast<int>(SendMessage(list, CB_GETCURSEL, 0, 0));
    if (item < 0) return 0;
    const std::string text = combo_text(list, item);
    // The reverse of the entries RefreshDriveList writes: " E: " gives 4.
    const int index =
        text.starts_with(kCameraModel) ? kCameraCard : (text.size() > 1 ? text[1] - 'A' : -1);
    if (index < 0) return 0;
    if (index == g.chosen && !force && !CardChanged(index)) return 0;
    g.chosen = index;
    SaveCardDrive();
    ShowCardInfo(dialog, index);
    ListNewImages(dialog, index);
    return 1;
}

void set_button_face(HWND dialog, int button, int bitmap, UINT text) {
    HWND w = GetDlgItem(dialog, button);
    if (!w) return;
    HBITMAP face = LoadBitmap(library().module, MAKEINTRESOURCE(bitmap));
    // The button does not take ownership of the bitmap; delete_button_face frees it when the
    // dialog is destroyed.
    SendMessage(w, BM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(face.value));
    SetWindowText(w, CameraString(text).c_str());
}

void delete_button_face(HWND dialog, int button) {
    HWND w = GetDlgItem(dialog, button);
    if (!w) return;
    // Setting no image returns the previous bitmap, which is thereby detached before it is
    // deleted.
    const auto face = SendMessage(w, BM_SETIMAGE, IMAGE_BITMAP, 0);
    if (face) DeleteObject(HGDIOBJ(static_cast<std::uint32_t>(face)));
}

std::string master_folder(const char* key, const char* last) {
    char system[kPathRoom] = {};
    GetSystemDirectory(system, sizeof system);
    // The setting's value is taken as a path below the system folder.
    return std::string(system) + "\\" + MasterFolderValue(key, last);
}

void InitCardDialog(HWND dialog) {
    set_button_face(dialog, kReadButton, 272, 110);
    set_button_face(dialog, kPrepareButton, 274, 111);
    set_button_face(dialog, kEraseButton, 273, 112);
    set_button_face(dialog, kFormatButton, 275, 113);
    // Both resets must come before the refresh below, which would otherwise compare with the state
    // of an earlier opening.
    g.drives_known = false;
    g.chosen = -1;
    master_folder("PathMasterOne", "one");
    master_folder("PathMasterSeveral", "several");
    // Switched back to 0 in on_destroy.
    usb::UsbSetCompactFlashDrive(1);
    g.busy = false;
    ShowCardInfo(dialog, -1); // nothing to read, erase or prepare until a card is taken
    SendDlgItemMessage(dialog, kCardList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kCameraModel));
    SelectSavedDrive(dialog);
    RefreshDriveList(dialog);
    // Needs the selection that the refresh has just restored; with none it does nothing and the
    // buttons stay disabled.
    SelectCardDrive(dialog, false);
    // Started last, so the first tick finds the list filled and a card possibly chosen.
    SetTimer(dialog, kRefreshTimer, kRefreshMs, nullptr);
}

// Wraps the dialog in callbacks, so prepare_card can report progress without handling windows. The
// window handles are captured by value, so the view must not be used after the dialog is gone.
PreparationView preparation_view(HWND dialog) {
    HWND list = GetDlgItem(dialog, kImageList);
    PreparationView view;
    view.pump = PumpOneMessage;
    view.add_image = [list](const std::string& line) {
        const auto at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        // Scrolls to the newest line and paints it at once, without waiting for the paint message
        // to come round.
        SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(at), 0);
        UpdateWindow(list);
    };
    view.show_time = [dialog](const std::string& text) {
        SetDlgItemText(dialog, kCardText, text.c_str());
    };
    view.ticks = [] { return static_cast<std::uint64_t>(GetTickCount()); };
    return view;
}

int PrepareCard(HWND dialog) {
    if (g.chosen < 0) return 0;
    if (LocalMessageBox(dialog, 100, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return 0;
    WaitCursor wait;
    // Repaints what the closed message box covered before the long work begins.
    if (HWND parent = GetParent(dialog)) UpdateWindow(parent);
    UpdateWindow(dialog);
    SendDlgItemMessage(dialog, kImageList, LB_RESETCONTENT, 0, 0);
    auto card = open_card(g.chosen);
    if (!card) return 0;
    const PreparationView view = preparation_view(dialog);
    // Keeps the timer from refreshing the lists while prepare_card pumps messages.
    g.busy = true;
    const Preparation result = prepare_card(*card, master_folder("PathMasterOne", "one"),
                                            master_folder("PathMasterSeveral", "several"), view);
    g.busy = false;
    switch (result) {
    // Counts as success, so on_prepare shows the same closing message as after a fresh
    // preparation.
    case Preparation::AlreadyPrepared:
        return 1;
    case Preparation::NoCard:
        LocalMessageBox(dialog, 101, MB_ICONEXCLAMATION);
        break;
    case Preparation::NoMaster:
        LocalMessageBox(dialog, 102, MB_ICONEXCLAMATION);
        break;
    default:
        break;
    }
    // Removes the progress lines; on_prepare then lists the card's files again.
    SendDlgItemMessage(dialog, kImageList, LB_RESETCONTENT, 0, 0);
    return result == Preparation::Prepared ? 1 : 0;
}

void on_read(HWND dialog) {
    if (g.chosen < 0) return;
    HWND list = GetDlgItem(dialog, kImageList);
    const auto item = SendMessage(list, LB_GETCURSEL, 0, 0);
    // The list box returns -1 when no line is selected.
    if (item < 0) return;
    char text[64] = {};
    if (SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0) >=
        static_cast<LRESULT>(sizeof text))
        return;
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
    auto card = open_card(g.chosen);
    if (!card) return;
    HGLOBAL image;
    {
        WaitCursor wait;
        image = read_card_image(*card, text);
    }
    if (!image) return;
    // An image that has not been handed out still belongs to the dialog and is freed before it is
    // replaced.
    if (g.image) GlobalFree(g.image);
    g.image = image;
    EndDialog(dialog, 1);
}

void on_prepare(HWND dialog) {
    HANDLE process = GetCurrentProcess();
    const DWORD priority = GetPriorityClass(process);
    // A disabled dialog gets no mouse or keyboard input, so the messages pumped during the work
    // cannot start a second command.
    EnableWindow(dialog, FALSE);
    // This applies to the whole process, live picture included, so the earlier class has to be
    // restored afterwards.
    SetPriorityClass(process, IDLE_PRIORITY_CLASS);
    const int prepared = PrepareCard(dialog);
    // GetPriorityClass gives 0 when it fails, and normal priority then takes its place.
    SetPriorityClass(process, priority ? priority : NORMAL_PRIORITY_CLASS);
    EnableWindow(dialog, TRUE);
    if (prepared) LocalMessageBox(dialog, 105, MB_OK);
    SelectCardDrive(dialog, true);
}

void on_erase(HWND dialog) {
    if (LocalMessageBox(dialog, 103, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
    EnableWindow(dialog, FALSE);
    // With no card chosen the index is -1 and open_card returns null, so nothing is erased.
    if (auto card = open_card(g.chosen)) {
        WaitCursor wait;
        card->erase(PumpOneMessage);
    }
    EnableWindow(dialog, TRUE);
    LocalMessageBox(dialog, 104, MB_OK);
    SelectCardDrive(dialog, true);
}

void on_format(HWND dialog) {
    FormatCard(dialog, g.chosen);
    SelectCardDrive(dialog, true);
}

void on_destroy(HWND dialog) {
    g.busy = false;
    KillTimer(dialog, kRefreshTimer);
    // The choice lives in g and not in the list, so it can still be saved while the window goes
    // away.
    SaveCardDrive();
    usb::UsbSetCompactFlashDrive(0);
    delete_button_face(dialog, kReadButton);
    delete_button_face(dialog, kPrepareButton);
    delete_button_face(dialog, kEraseButton);
    delete_button_face(dialog, kFormatButton);
}

INT_PTR on_command(HWND dialog, WPARAM wparam) {
    switch (LOWORD(wparam)) {
    case kReadButton:
        on_read(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    case kCardList:
        // A choice counts when the list closes, so moving through the open list does not access
        // each card. A selection changed while the list is closed is picked up by the next timer
        // tick.
        if (HIWORD(wparam) == CBN_CLOSEUP) SelectCardDrive(dialog, false);
        return TRUE;
    case kFormatButton:
        on_format(dialog);
        return TRUE;
    case kPrepareButton:
        on_prepare(dialog);
        return TRUE;
    case kEraseButton:
        on_erase(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK CompactFlashDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        InitCardDialog(dialog);
        return TRUE;
    case WM_TIMER:
        // Rebuilding the list while it is dropped down would change it under the user's hand, so
        // the tick is skipped.
        if (!g.busy && !SendDlgItemMessage(dialog, kCardList, CB_GETDROPPEDSTATE, 0, 0)) {
            RefreshDriveList(dialog);
            SelectCardDrive(dialog, false);
        }
        return TRUE;
    case WM_COMMAND:
        return on_command(dialog, wparam);
    case WM_DESTROY:
        on_destroy(dialog);
        return TRUE;
    case WM_ERASEBKGND:
        return PaintTintedBackground(dialog, HDC(wparam));
    case WM_CTLCOLORSTATIC:
        // The hollow brush lets the tinted background show through the text; 0 leaves the standard
        // colours.
        return TintingOn() ? TintControlColours(HDC(wparam),
                                                static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH)))
                           : 0;
    case WM_DRAWITEM:
        return TRUE;
    default:
        (void)lparam;
        return FALSE;
    }
}

} // namespace

// For a drive, 1 means that the shell's format function was found and called, not that the card
// was formatted. The shell also counts drives from A: as 0, so the card index serves unchanged.
// The camera's card is erased instead.
int FormatCard(HWND owner, int index) {
    if (index < 0) return 0;
    if (index == kCameraCard) return usb::UsbEraseCard();
    HMODULE shell = LoadLibrary("SHELL32.DLL");
    if (!shell) return 0;
    using FormatProc = DWORD(WINAPI*)(HWND, UINT, UINT, UINT);
    auto format = reinterpret_cast<FormatProc>(GetProcAddress(shell, "SHFormatDrive"));
    if (format)
        format(owner, static_cast<UINT>(index), 0xFFFF /* SHFMT_ID_DEFAULT */,
               1 /* SHFMT_OPT_FULL */);
    // The call returns after its own dialog has closed, so the library can go here.
    FreeLibrary(shell);
    return format ? 1 : 0;
}

} // namespace camcapture::card

namespace camcapture {

// Runs the dialog to its end and returns the image read, or null when it was closed without one.
// The caller then owns the memory. The USB flag is raised for just the time the dialog is open.
HGLOBAL OpenCompactFlashDialog(HWND parent) {
    card::g.image = nullptr;
    usb::SetUsbCardDialogOpen(true);
    DialogBoxParam(library().module, MAKEINTRESOURCE(card::kCardDialog), parent,
                   card::CompactFlashDlgProc, 0);
    usb::SetUsbCardDialogOpen(false);
    HGLOBAL image = card::g.image;
    // Forgotten here, so that a later opening cannot free memory the caller now holds.
    card::g.image = nullptr;
    return image;
}

} // namespace camcapture
