// For the code that builds a common dialog (here, and the print dialogs of
// the printing layer): the thread's CommDlgExtendedError value, the
// scripted answers of tests and the record of what was asked.
//
// A common dialog is shown as a real modal dialog. Before it waits for the
// user it takes the first queued zw::ui::Answer of kind CommonDialog whose
// match fits its function name ("GetOpenFileName") or caption, and plays
// it as a user would: the answer's texts go into the dialog's fields and
// its result presses OK (IDOK) or Cancel (IDCANCEL). Without an answer, on
// the headless screen, the dialog is cancelled (as a message box takes its
// default button). Every call is recorded (kind CommonDialog): name,
// caption, what was asked in `text`, the owner, the flags, the result
// (1 OK, 0 cancel or failure) and what was chosen in `texts`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"
#include "zw/ui_script.h"

namespace zw::commdlg {

// CommDlgExtendedError's value for this thread.
void set_extended_error(DWORD code);
DWORD extended_error();

// The queued answer for a dialog shown now, if any.
std::optional<zw::ui::Answer> take_answer(std::string_view name, std::string_view caption);
// Whether an unanswered dialog should end at once (the headless screen).
bool cancel_when_unanswered();

struct Asked {
    std::string name;    // "GetOpenFileName"
    std::string caption; // the dialog's title
    std::string text;    // what was asked ("dir=C:\\DATA;file=*.tif;filter=*.tif")
    HWND owner;
    DWORD flags = 0;
};
void record(const Asked& asked, bool ok, std::vector<std::string> chosen);

// Posted to a common dialog once it is on the screen, so that a scripted
// answer is played inside its modal loop; dialogs of other areas may use
// the same number for the same purpose.
constexpr UINT kPlayScriptMessage = 0x0400 + 0x3F0;

} // namespace zw::commdlg
