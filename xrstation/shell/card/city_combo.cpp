/*
 * Keeps the card's city combo and postal item in step with each other and with the cities
 * directory. A list entry is one string, the city padded to 30 characters and then the postal
 * code; entry_of builds it and postal_of takes it apart, so searching, saving, deleting and
 * drawing all depend on that layout. FindCityByName sorts the combo's notifications: a selection
 * is split into the two items, a loss of focus goes to SaveCityFromCard, and typing or gaining the
 * focus starts a search. The directory is changed before the list, so the list follows only what
 * was really stored or deleted.
 */
#include "city_combo.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "city_directory.h"
#include "dialog_items.h"
#include "language_code.h"
#include "record_file_access.h"
#include "shared_gdi.h"
#include "uikit32/uikit32.h"
#include "win/combo_box.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/window.h"

namespace {

// An empty postal item: nothing typed, or a masked field still blank.
bool postal_empty(std::string_view postal) {
    return postal.empty() || postal[0] == ' ' || postal[0] == '_';
}

// The result is also a complete directory record, so the same string serves the combo search,
// AddCityPair and the new list line.
std::string entry_of(std::string_view city, std::string_view postal) {
    return AlignedText(city, kCityNameSize) +
           AlignedText(postal, static_cast<std::size_t>(PostalCodeLength()));
}

// CB_FINDSTRING ignores case and matches beginnings, searching from the top for index -1. A full
// entry therefore finds only its own pair, while a bare "Paris" finds the first entry starting
// that way, which could be "Parisot".
int find_entry(HWND combo, const std::string& text) {
    return static_cast<int>(
        SendMessage(combo, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str())));
}

std::string entry_at(HWND combo, int index) {
    const int length = static_cast<int>(SendMessage(combo, CB_GETLBTEXTLEN, WPARAM(index), 0));
    // CB_ERR is negative, so an invalid index ends here with an empty string. The combo needs
    // CBS_HASSTRINGS: an owner-drawn one without it hands back item data, not text.
    if (length <= 0) return {};
    // The reported length leaves out the terminator that CB_GETLBTEXT writes, hence the extra
    // character, cut off again afterwards.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(strnlen(text.c_str(), text.size()));
    return text;
}

std::string postal_of(std::string_view entry) {
    // An entry of 30 characters or fewer has no postal part; for one shorter than 30, substr would
    // throw.
    if (entry.size() <= kCityNameSize) return {};
    return std::string(entry.substr(kCityNameSize, static_cast<std::size_t>(PostalCodeLength())));
}

} // namespace

void SaveCityFromCard(HWND card, int postal_item, int city_item) {
    const std::string city(TrimmedBlanks(ItemText(card, city_item, kCityNameSize)));
    // Both items are rewritten before any of the returns below, so the card shows the normalised
    // text even when no pair is added.
    SetDlgItemText(card, city_item, city.c_str());
    std::string postal = ItemText(card, postal_item, 64);
    if (UsesTownsFile()) {
        postal = postal.substr(0, kTownsPostalSize);
    } else {
        // Trimmed before it is cut, so that a leading blank costs no digit.
        postal = std::string(TrimmedBlanks(postal)).substr(0, kPostCodeSize);
    }
    SetDlgItemText(card, postal_item, postal.c_str());

    // The Chinese interface accepts a city without a postal code; the others need both.
    if (city.empty() || (!IsChinese() && postal_empty(postal))) return;
    HWND combo = GetDlgItem(card, city_item);
    const std::string entry = entry_of(city, postal);
    // A pair already listed is left as it is, without opening the directory file.
    if (find_entry(combo, entry) != CB_ERR) return;
    // A refused insert, for instance of a duplicate pair, leaves the list unchanged.
    if (!AddCityPair(entry.c_str())) return;
    const LRESULT index =
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    // Both failure codes, CB_ERR and CB_ERRSPACE, are negative. The returned index is used because
    // a sorted combo may place the line anywhere.
    if (index >= 0) SendMessage(combo, CB_SETCURSEL, WPARAM(index), 0);
}

void FindCityByName(HWND card, WPARAM notification_and_item, HWND combo, int postal_item,
                    int city_item) {
    // Selection and focus loss are finished inside the switch; focus gain and typing break out to
    // the search below it.
    switch (HIWORD(notification_and_item)) {
    case CBN_SELCHANGE: {
        const int index = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
        if (index == CB_ERR) return;
        // Read before either item is written, so both halves come from the same entry.
        const std::string entry = entry_at(combo, index);
        SetDlgItemText(card, postal_item, postal_of(entry).c_str());
        const std::string city(TrimmedBlanks(
            std::string_view(entry).substr(0, std::min(entry.size(), kCityNameSize))));
        SetDlgItemText(card, city_item, city.c_str());
        return;
    }
    case CBN_KILLFOCUS:
        SaveCityFromCard(card, postal_item, city_item);
        return;
    case CBN_SETFOCUS:
    case CBN_EDITCHANGE:
        break;
    default:
        return;
    }
    if (IsChineseOrJapanese()) return;
    if (UsesTownsFile()) {
        const std::string city(TrimmedBlanks(ItemText(card, city_item, kCityNameSize)));
        const std::string postal = ItemText(card, postal_item, 64);
        // A city alone fills in the postal code of the first entry that starts with it; a city
        // with a code selects that exact pair. An empty city falls through to the search on the
        // combo's own text.
        if (!city.empty() && postal_empty(postal)) {
            const int index = find_entry(combo, city);
            if (index != CB_ERR)
                SetDlgItemText(card, postal_item, postal_of(entry_at(combo, index)).c_str());
            return;
        }
        if (!city.empty()) {
            const int index = find_entry(combo, entry_of(city, postal));
            if (index != CB_ERR) SendMessage(combo, CB_SETCURSEL, WPARAM(index), 0);
            return;
        }
    }
    // An empty combo text would match the first entry: it selects nothing.
    const std::string own(TrimmedBlanks(
        ItemText(card, GetDlgCtrlID(combo), static_cast<int>(kCityNameSize + kTownsPostalSize))));
    if (own.empty()) return;
    // Matches the typed text as a beginning, so "Ly" selects the first entry starting with those
    // letters.
    const int index = find_entry(combo, own);
    if (index != CB_ERR) SendMessage(combo, CB_SETCURSEL, WPARAM(index), 0);
}

int DeleteSelectedCity(HWND combo) {
    const int index = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
    if (index == CB_ERR) return 0;
    // If the directory keeps the pair, the list must keep it too, so a failure returns before the
    // line is removed.
    if (!DeleteCityPair(entry_at(combo, index).c_str())) return 0;
    SendMessage(combo, CB_DELETESTRING, WPARAM(index), 0);
    return 1;
}

void DrawCityItem(const DRAWITEMSTRUCT* item, HWND card, int city_item, int postal_item) {
    if (!item) return;
    HDC dc = item->hDC;
    // An item number of -1 means the list is empty. DrawFocusRect inverts pixels, so a second
    // focus notification on the same rectangle erases the frame, and the text need not be redrawn.
    if (item->itemID == UINT(-1) || item->itemAction == ODA_FOCUS) {
        DrawFocusRect(dc, &item->rcItem);
        return;
    }
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    EraseBKItemListBox(item, FALSE);
    const COLORREF colour = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                     : GetTextColorItemListBox(item->hwndItem, nullptr, nullptr);
    const std::string entry = entry_at(GetDlgItem(card, city_item), int(item->itemID));
    // Mode, colour and font are kept so they can be put back at the end: the device context
    // belongs to the caller.
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF old_colour = SetTextColor(dc, colour);
    HGDIOBJ old_font = SelectSharedFont(dc, 0);

    RECT area = item->rcItem;
    // Negative amounts shrink the rectangle by 2 on each side and 4 above and below: a 20-pixel
    // line leaves 12 for the text, and DT_NOCLIP lets taller letters run over.
    InflateRect(&area, -2, -4);
    constexpr UINT kFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP;
    const std::string postal = postal_of(entry);
    if (UsesTownsFile()) {
        // Starts as the whole text area, which remains in use when the card has no postal item;
        // only left and right are replaced below, so the vertical centring is that of the list
        // line.
        RECT span = area;
        RECT postal_rect{};
        if (HWND postal_window = GetDlgItem(card, postal_item)) {
            GetWindowRect(postal_window, &postal_rect);
            // GetWindowRect gives screen coordinates, while drawing uses those of the window
            // behind the device context, so both corners are converted.
            POINT corners[2] = {{postal_rect.left, postal_rect.top},
                                {postal_rect.right, postal_rect.bottom}};
            if (HWND drawn = WindowFromDC(dc)) {
                ScreenToClient(drawn, &corners[0]);
                ScreenToClient(drawn, &corners[1]);
            }
            span.left = corners[0].x;
            span.right = corners[1].x;
        }
        DrawText(dc, postal.c_str(), int(postal.size()), &span, kFlags | DT_LEFT);
    } else {
        DrawText(dc, postal.c_str(), int(postal.size()), &area, kFlags | DT_RIGHT);
    }
    const std::string city = entry.substr(0, std::min(entry.size(), kCityNameSize));
    DrawText(dc, city.c_str(), int(city.size()), &area, kFlags | DT_LEFT);

    if (old_font) SelectObject(dc, old_font);
    SetTextColor(dc, old_colour);
    SetBkMode(dc, old_mode);
}
