// A panoramic exposure run inside the "XrayStartAcqPano" command.
#pragma once

#include "win/types.h"

namespace planmecahost {

// Stops the intra-oral device, prepares the panoramic one, waits for the
// sweep and takes the image as the held image; re-arms the intra-oral
// device. The held image, or null when abandoned or failed.
HGLOBAL AcquirePano(HWND owner);

} // namespace planmecahost
