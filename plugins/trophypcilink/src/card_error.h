// The text of a card error the host reports when the sensor is opened.
#pragma once

#include <string>

namespace trophypcilink {

// "Accès à la carte RVG: Erreur N° %d" (Windows-1252), with the detail line
// of -1 (hardware), -2 (memory) and -3 (restart needed).
std::string FormatCardError(int code);

} // namespace trophypcilink
