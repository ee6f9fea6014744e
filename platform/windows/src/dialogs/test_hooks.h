// Where dialogs, message boxes and menus meet the test script of the core
// (zw/ui_script.h): scripted answers and the log of what was shown.
#pragma once

#include <optional>

#include "win/types.h"

namespace zw::win {

std::optional<UINT> scripted_menu_choice(HMENU menu);
void record_menu_choice(HMENU menu, UINT chosen);

} // namespace zw::win

namespace zw::ui {
struct Answer;
}
namespace zw::win {
// Fills and presses as a queued answer says.
void apply_scripted_answer(HWND dialog, const zw::ui::Answer& answer);
} // namespace zw::win
