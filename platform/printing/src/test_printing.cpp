// Scripted answers for the print dialogs.
#include "zw/test_printing.h"
#include "win/message_box.h"
#include "zw/ui_script.h"

namespace zw::test {

namespace {

// Queues scripted answers for the print and printer properties dialogs, matched by the dialog's
// name, so they have to be in place before the code under test opens one; an accepted dialog
// carries field texts, a cancelled one an empty list.
void queue(const char* name, int result, std::vector<std::string> fields) {
    zw::ui::Answer answer;
    answer.result = result;
    answer.texts = std::move(fields);
    answer.kind = zw::ui::Kind::CommonDialog;
    answer.match = name;
    zw::ui::push_answer(std::move(answer));
}

} // namespace

void answer_print_dialog(std::vector<std::string> fields) {
    queue("PrintDlg", IDOK, std::move(fields));
}
void answer_printer_properties(std::vector<std::string> fields) {
    queue("DocumentProperties", IDOK, std::move(fields));
}
void cancel_print_dialog() {
    queue("PrintDlg", IDCANCEL, {});
}
void cancel_printer_properties() {
    queue("DocumentProperties", IDCANCEL, {});
}

} // namespace zw::test
