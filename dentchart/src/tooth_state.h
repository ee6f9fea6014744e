// Painting one element of a tooth's condition (a tooth state drawn in one
// colour on the chosen faces and roots), the explicit-colour variant, and
// the cell painters that clear a tooth's place.
#pragma once

#include "tilt.h"
#include "win/gdi.h"

namespace dentchart {

// Tooth states 0-20; the library's string table names them.
enum ToothState : int {
    kStateNormal = 0,
    kStateDeciduous = 1,
    kStateAbsent = 2,
    kStateCrownOnly = 3,
    kStateRootOnly = 4,
    kStateCrownAndRoot = 5,
    kStateCanal = 6,
    kStateFaces = 7,
    kStateRoundMarker = 8,
    kStateCrossMarker = 9,
    kStateCap = 10,
    kStateImplant = 11,
    kStatePost = 12,
    kStateClasp = 13,
    kStateHalfCanal = 14,
    kStateGround = 15,
    kStateAbsentRoot = 16,
    kStatePivotImplant = 17,
    kStatePivotPost = 18,
    kStateScrewPost = 19,
    kStateSupport = 20,
};

struct ElementRequest {
    int quadrant = 0;
    int tooth = 0;
    int state = 0;
    int detail = 0;  // face and root bits; for state 2 bit 0x01 asks for the gum line
    COLORREF colour = 0;
    int views = 3;  // 0x01 occlusal, 0x02 side
    Tilt tilt;
    bool cell_selected = false;
    bool short_layout = false;
    bool realistic = false;
};

// Draws one element; always answers 1. States above 20 draw nothing.
int draw_tooth_state_element(HDC dc, const ElementRequest& request);

struct ColouredRequest {
    int quadrant = 0;
    int tooth = 0;
    int state = 0;
    int detail = 0;
    COLORREF tooth_colour = 0;
    COLORREF milk_colour = 0;
    COLORREF line_colour = 0;
    bool keep_pen = false;
    int views = 3;
};

// Draws one element with explicit fill and line colours and no tilt.
int draw_tooth_state_coloured(HDC dc, const ColouredRequest& request);

// Clears the tooth's cell: white, or the selected look.
void paint_tooth_cell(HDC dc, int quadrant, int tooth, bool selected);
// The short layout's cell painter: its rectangle has no height, so an
// absent tooth leaves the background drawn under it.
void paint_tooth_cell_short(HDC dc, int quadrant, int tooth, bool selected);

}  // namespace dentchart
