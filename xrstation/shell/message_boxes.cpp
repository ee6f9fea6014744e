#include "message_boxes.h"

#include <vector>

#include "notice_window.h"
#include "program_state.h"
#include "win/message_box.h"
#include "win/resources.h"

std::string LanguageString(UINT id, int max_chars) {
    std::vector<char> text(static_cast<std::size_t>(max_chars) + 1, '\0');
    int n = LoadString(Modules.language, id, text.data(), max_chars + 1);
    return std::string(text.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
}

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
        out += format[i];
    }
    return out;
}

int ShowInfoMessage(HWND owner, UINT id) {
    std::string text = LanguageString(id, 255);
    if (text.empty()) return 0;
    ShowNotice(HWND(), 0, nullptr);
    UINT flags = MB_OK | MB_ICONINFORMATION | (owner ? 0 : MB_TASKMODAL);
    MessageBox(owner, text.c_str(), MessageCaption, flags);
    return 1;
}
