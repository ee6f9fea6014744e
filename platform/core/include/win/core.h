// Everything the platform core offers in the Windows-style interface.
#pragma once

#include "win/bitmap_types.h"
#include "win/characters.h"
#include "win/codepage.h"
#include "win/errors.h"
#include "win/format_message.h"
#include "win/keyboard_state.h"
#include "win/locale.h"
#include "win/memory.h"
#include "win/message_box.h"
#include "win/mul_div.h"
#include "win/process_environment.h"
#include "win/strings.h"
#include "win/system_info.h"
#include "win/thread_storage.h"
#include "win/time.h"
#include "win/types.h"
