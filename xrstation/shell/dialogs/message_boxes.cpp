/*
 * Loads texts from the language library, fills in a value where needed and shows them in message
 * boxes. The box functions all end in show_box, which closes the notice and sets caption and
 * modality. The yes/no questions return 0 without asking when their text is empty, so callers
 * cannot tell that from No.
 */
#include "message_boxes.h"

#include <vector>

#include "notice_window.h"
#include "program_state.h"
#include "win/message_box.h"
#include "win/resources.h"

std::string LanguageString(UINT id, int max_chars) {
    std::vector<char> text(static_cast<std::size_t>(max_chars) + 1, '\0');
    // The buffer size counts the terminating zero, hence the extra character; a failed load
    // returns 0 and gives an empty string.
    int n = LoadString(Modules.language, id, text.data(), max_chars + 1);
    return std::string(text.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
}

namespace {

// `format` with its first "%<conversion>" replaced by `replacement` ("%%"
// gives "%"); any other conversion is kept as it stands, so a damaged
// string reads no argument that is not there.
std::string substitute_first(std::string_view format, char conversion,
                             std::string_view replacement) {
    std::string out;
    bool substituted = false;
    // One pass over the format only, so inserted text is not scanned: for 's' and "disk", "%d on
    // %s, 5%%" becomes "%d on disk, 5%". A lone "%" at the end is copied.
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            char next = format[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (next == conversion && !substituted) {
                out += replacement;
                substituted = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

} // namespace

std::string FormatWithText(std::string_view format, std::string_view text) {
    return substitute_first(format, 's', text);
}

std::string FormatWithNumber(std::string_view format, int number) {
    return substitute_first(format, 'd', std::to_string(number));
}

namespace {

int show_box(HWND owner, const std::string& text, UINT flags) {
    ShowNotice(HWND(), 0, nullptr);
    // Without an owner no window would be disabled; this flag blocks the thread's top-level
    // windows instead.
    if (!owner) flags |= MB_TASKMODAL;
    return MessageBox(owner, text.c_str(), MessageCaption, flags);
}

} // namespace

int ShowInfoMessage(HWND owner, UINT id) {
    std::string text = LanguageString(id, 255);
    if (text.empty()) return 0;
    show_box(owner, text, MB_OK | MB_ICONINFORMATION);
    return 1;
}

int ConfirmError(HWND owner, LPCSTR text) {
    return show_box(owner, text ? text : "", MB_OKCANCEL | MB_ICONSTOP | MB_DEFBUTTON2) == IDOK;
}

int AskYesNo(HWND owner, UINT id) {
    std::string text = LanguageString(id, 127);
    if (text.empty()) return 0;
    return show_box(owner, text, MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2) == IDYES;
}

int AskYesNoDefYes(HWND owner, UINT id) {
    std::string text = LanguageString(id, 127);
    if (text.empty()) return 0;
    return show_box(owner, text, MB_YESNO | MB_ICONSTOP) == IDYES;
}

void ShowStartupErrorBox(UINT id, int number) {
    // There is no check for an empty text here, so the error box appears even when the string is
    // missing.
    std::string text = FormatWithNumber(LanguageString(id, 255), number);
    show_box(HWND(), text, MB_OK | MB_ICONSTOP);
}
