// Tooth numbers as shown: FDI (quadrant digit and unit digit), or in the US
// English interface Universal numbering (1 to 32, deciduous teeth A to T).
#pragma once

#include "win/types.h"

// US English interface: Universal permanent tooth number to FDI (0 for any
// other value); any other interface: the number unchanged.
int UniversalToFdi(int number);

// FDI quadrant 1 to 8 and unit 1 to 8 to the display code: quadrant * 10 +
// unit, or in US English the Universal number or the letter's character code.
int ToothDisplayCode(int quadrant, int unit);

// The display code as text: a number up to 32, else the letter. Return 1.
int FormatToothNumber(int quadrant, int unit, LPSTR out);
// The same from a two-character FDI text; `out` may be `tooth` itself.
int FormatToothText(LPSTR out, LPCSTR tooth);
// A typed Universal number to its FDI number as text.
int ToothTextToFdi(LPSTR out, LPCSTR number);
