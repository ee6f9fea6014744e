// MessageBox and MessageBeep through the installed sink.
#include "win/message_box.h"

#include <iterator>
#include <mutex>

#include "zw/message_box_sink.h"
#include "zw/ui_script.h"

namespace zw {

namespace {

// Answers without showing a window: an answer from ui::take_answer wins, otherwise the default
// button in the flags decides.
class HeadlessSink : public MessageBoxSink {
  public:
    int show(const MessageBoxRequest& request) override {
        if (auto answer =
                ui::take_answer(ui::Kind::MessageBox, "MessageBox", request.caption, request.text))
            return static_cast<int>(answer->result);
        return default_message_box_answer(request.flags);
    }
};

// The mutex guards the pointer, not the sink's own calls; null means none has been chosen yet.
struct SinkSlot {
    std::mutex mutex;
    std::shared_ptr<MessageBoxSink> sink;
};

// Never freed, so code that runs during exit still finds a live slot.
SinkSlot& slot() {
    static SinkSlot* s = new SinkSlot;
    return *s;
}

// Hands out a shared copy, so the sink is called outside the lock and stays alive if another
// thread replaces it meanwhile.
std::shared_ptr<MessageBoxSink> current_sink() {
    SinkSlot& s = slot();
    std::lock_guard lock(s.mutex);
    if (!s.sink) s.sink = headless_message_box_sink();
    return s.sink;
}

}  // namespace

std::shared_ptr<MessageBoxSink> headless_message_box_sink() {
    static const std::shared_ptr<MessageBoxSink> headless = std::make_shared<HeadlessSink>();
    return headless;
}

// Null puts the headless sink back. The result is never null, even before first use, so a caller
// can pass it in again later to restore the earlier state.
std::shared_ptr<MessageBoxSink> set_message_box_sink(std::shared_ptr<MessageBoxSink> sink) {
    SinkSlot& s = slot();
    std::lock_guard lock(s.mutex);
    std::shared_ptr<MessageBoxSink> previous = s.sink ? s.sink : headless_message_box_sink();
    s.sink = sink ? std::move(sink) : headless_message_box_sink();
    return previous;
}

int default_message_box_answer(UINT flags) {
    struct Buttons {
        int ids[3];
        unsigned count;
    };
    // Indexed by the MB_TYPEMASK value, so the rows must keep the order of the MB_ constants.
    static constexpr Buttons kButtons[] = {
        {{IDOK}, 1},                             // MB_OK
        {{IDOK, IDCANCEL}, 2},                   // MB_OKCANCEL
        {{IDABORT, IDRETRY, IDIGNORE}, 3},       // MB_ABORTRETRYIGNORE
        {{IDYES, IDNO, IDCANCEL}, 3},            // MB_YESNOCANCEL
        {{IDYES, IDNO}, 2},                      // MB_YESNO
        {{IDRETRY, IDCANCEL}, 2},                // MB_RETRYCANCEL
        {{IDCANCEL, IDTRYAGAIN, IDCONTINUE}, 3},  // MB_CANCELTRYCONTINUE
    };
    UINT type = flags & MB_TYPEMASK;
    // An unknown type is treated as MB_OK.
    const Buttons& b = kButtons[type < std::size(kButtons) ? type : 0];
    UINT index = (flags & MB_DEFMASK) >> 8;
    // MB_YESNO | MB_DEFBUTTON2 gives type 4 and index 1, so IDNO; MB_OK | MB_DEFBUTTON2 has no
    // second button and falls back to IDOK.
    return b.ids[index < b.count ? index : 0];
}

}  // namespace zw

// Recorded after the sink returns, because the record includes the answer.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    zw::MessageBoxRequest request{owner, text ? text : "", caption ? caption : "Error", type};
    int answer = zw::current_sink()->show(request);
    zw::ui::record({zw::ui::Kind::MessageBox,
                    "MessageBox",
                    request.caption,
                    request.text,
                    owner.value,
                    type,
                    answer,
                    {}});
    return answer;
}

int MessageBoxEx(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD) {
    return MessageBox(owner, text, caption, type);
}

BOOL MessageBeep(UINT type) {
    zw::current_sink()->beep(type);
    zw::ui::record({zw::ui::Kind::Beep, "MessageBeep", {}, {}, 0, type, 0, {}});
    return TRUE;
}
