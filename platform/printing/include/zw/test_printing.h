// Test support for the print dialogs. Each call queues a zw::ui::Answer of
// kind CommonDialog (see zw/common_dialogs.h); the dialog plays it like a
// user: the fields, then OK (or Cancel), and records what it was asked.
//
//     zw::test::answer_print_dialog({"printer=Laser", "copies=2"});
//     zw::test::answer_print_dialog({"properties=1"});   // presses Properties...
//     zw::test::answer_printer_properties({"dpi=300", "orientation=landscape",
//                                          "target=C:\\PRINTS\\RADIOS"});
//     zw::test::cancel_print_dialog();
#pragma once

#include <string>
#include <vector>

namespace zw::test {

// The next PrintDlg dialog (print or printer setup). Fields: "printer=",
// "copies=", "range=all|pages|selection", "from=", "to=", "collate=0|1"
// (print dialog); "paper=A4|Letter|Legal|A3|A5",
// "orientation=portrait|landscape" (setup dialog); "properties=1" presses
// the Properties button first (which shows the settings sheet).
void answer_print_dialog(std::vector<std::string> fields);
// The next settings sheet (DocumentProperties with DM_IN_PROMPT): "paper=",
// "orientation=", "dpi=300|600", "target=".
void answer_printer_properties(std::vector<std::string> fields);
void cancel_print_dialog();
void cancel_printer_properties();

} // namespace zw::test
