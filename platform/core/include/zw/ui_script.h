// What the program showed the user, and what the user answers, for tests.
//
// Every message box, beep, dialog and common dialog that the platform shows
// is recorded here (in order, with its caption, text, owner and flags, and
// the answer it returned). Tests queue answers beforehand; the headless
// message-box sink (and, in test mode, dialogs and common dialogs) take the
// first queued answer that fits instead of waiting for a user. Texts are
// Windows-1252.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zw::ui {

enum class Kind { MessageBox, Beep, Dialog, CommonDialog };

struct Record {
    Kind kind = Kind::MessageBox;
    // What was shown: "MessageBox", "MessageBeep", a dialog template's name
    // (or "#<id>"), a common dialog's function name ("GetOpenFileName").
    std::string name;
    std::string caption;
    std::string text;
    std::uint32_t owner = 0;  // the owner window's handle value
    std::uint32_t flags = 0;  // MB_* flags, beep type, dialog or OFN_* flags
    std::intptr_t result = 0;
    std::vector<std::string> texts;  // texts the answer carried (file names, fields)
};

struct Answer {
    std::intptr_t result = 0;       // button id, dialog result
    std::vector<std::string> texts;  // file names, field contents...
    // When set, the answer waits for a show of this kind...
    std::optional<Kind> kind;
    // ...and, when not empty, for one whose name, caption or text contains it.
    std::string match;
    // Dialogs: buttons pressed after `result`, in order, while the dialog
    // stays up (a button that opens another dialog, then the one that ends).
    std::vector<std::intptr_t> then;
};

void push_answer(Answer answer);
// Removes and returns the first queued answer that fits the show.
std::optional<Answer> take_answer(Kind kind, std::string_view name, std::string_view caption,
                                  std::string_view text);
std::size_t pending_answers();
// Replaces every queued answer by these (a script read afresh).
void replace_answers(std::vector<Answer> answers);

// Hooks for a script kept outside the process: `before_take` runs before
// every take_answer (it may replace the answers), `recorded` with every
// record as it is made. Both run without the script's lock held.
struct ScriptHooks {
    std::function<void()> before_take;
    std::function<void(const Record&)> recorded;
};
void set_script_hooks(ScriptHooks hooks);

void record(Record record);
std::vector<Record> records();
// Forgets records and queued answers.
void clear();

}  // namespace zw::ui
