/*
 * Loads texts from the language module, fills their placeholders and shows them in message boxes.
 * The box functions all end in show_box, which puts the notice away, settles the modality and adds
 * the caption. The functions that ask or inform by string id show nothing when the string is
 * empty, whereas the startup error box appears even then.
 */
#include "message_boxes.h"

#include <vector>

#include "notice_window.h"
#include "program_state.h"
#include "win/message_box.h"
#include "win/resources.h"

std::string LanguageString(UINT id, int max_chars) {
    // LoadString counts the terminator in its size, so 255 characters need a buffer of 256.
    std::vector<char> text(static_cast<std::size_t>(max_chars) + 1, '\0');
    int n = LoadString(Modules.language, id, text.data(), max_chars + 1);
    return std::string(text.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
}

// One pass over the format, so a "%s" inside `text` is not expanded again. "50%% %s" with "x"
// gives "50% x".
std::string FormatWithText(std::string_view format, std::string_view text) {
    std::string out;
    bool substituted = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            char next = format[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (next == 's' && !substituted) {
                out += text;
                substituted = true;
                ++i;
                continue;
            }
        }
        // A "%" that ends the format or starts another conversion lands here and is copied as an
        // ordinary character.
        out += format[i];
    }
    return out;
}

namespace {

int show_box(HWND owner, const std::string& text, UINT flags) {
    ShowNotice(HWND(), 0, nullptr);
    // Without an owner no window would be disabled by the box; MB_TASKMODAL blocks the thread's
    // top-level windows instead.
    if (!owner) flags |= MB_TASKMODAL;
    return MessageBox(owner, text.c_str(), MessageCaption, flags);
}

// The "%d" of a language string filled with `number`; other conversions
// are kept as they stand.
std::string with_number(std::string_view format, int number) {
    std::string out;
    bool substituted = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            char next = format[i + 1];
            if (next == '%' || (next == 'd' && !substituted)) {
                out += next == '%' ? "%" : std::to_string(number);
                substituted = substituted || next == 'd';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

} // namespace

int ShowInfoMessage(HWND owner, UINT id) {
    std::string text = LanguageString(id, 255);
    if (text.empty()) return 0;
    show_box(owner, text, MB_OK | MB_ICONINFORMATION);
    return 1;
}

int ConfirmError(HWND owner, LPCSTR text) {
    // Cancel is the default button, so a stray Enter does not confirm.
    return show_box(owner, text ? text : "", MB_OKCANCEL | MB_ICONSTOP | MB_DEFBUTTON2) == IDOK;
}

int AskYesNo(HWND owner, UINT id) {
    std::string text = LanguageString(id, 127);
    // A missing string answers like No; the caller cannot tell the two apart.
    if (text.empty()) return 0;
    return show_box(owner, text, MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2) == IDYES;
}

int AskYesNoDefYes(HWND owner, UINT id) {
    std::string text = LanguageString(id, 127);
    if (text.empty()) return 0;
    return show_box(owner, text, MB_YESNO | MB_ICONSTOP) == IDYES;
}

void ShowStartupErrorBox(UINT id, int number) {
    std::string text = with_number(LanguageString(id, 255), number);
    show_box(HWND(), text, MB_OK | MB_ICONSTOP);
}
