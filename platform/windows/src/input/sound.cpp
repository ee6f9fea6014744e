/*
 * Passes the beep type straight on to MessageBeep, ignoring its result.
 */
#include "sound.h"

#include "win/message_box.h"

namespace zw::win {

void beep(UINT type) {
    MessageBeep(type);
}

} // namespace zw::win
