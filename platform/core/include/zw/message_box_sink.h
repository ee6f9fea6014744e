// Where MessageBox and MessageBeep go. The core installs a headless sink that
// answers from the test script (zw/ui_script.h), else with the default
// button; the windowing layer installs one that shows a real dialog.
#pragma once

#include <memory>
#include <string>

#include "win/types.h"

namespace zw {

struct MessageBoxRequest {
    HWND owner;
    std::string text;
    std::string caption;  // "Error" when the caller gave none
    UINT flags;
};

class MessageBoxSink {
  public:
    virtual ~MessageBoxSink() = default;
    // Returns the id of the button that closed the box (IDOK...). MessageBox
    // records the show and its answer itself; a sink need not.
    virtual int show(const MessageBoxRequest& request) = 0;
    virtual void beep(UINT type) {}
};

// Installs a sink (nullptr: back to the headless one); returns the previous.
std::shared_ptr<MessageBoxSink> set_message_box_sink(std::shared_ptr<MessageBoxSink> sink);
std::shared_ptr<MessageBoxSink> headless_message_box_sink();

// The button a box with these flags has as its default: the first of its
// buttons, or the second, third or fourth with MB_DEFBUTTON2..4 when it has
// that many.
int default_message_box_answer(UINT flags);

}  // namespace zw
