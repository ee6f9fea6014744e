// Stand-ins of outside libraries may lack some of their exports, as older
// or damaged versions do. A stand-in's attach entry calls this with its
// section of "ZWVIDEO.INI"; the key "Withhold" lists export names
// (comma-separated) that GetProcAddress then does not find.
#pragma once

#include "win/types.h"

namespace zw::video {

void withhold_configured_exports(HMODULE module, const char* section);

}  // namespace zw::video
