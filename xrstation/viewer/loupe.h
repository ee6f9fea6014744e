// The round loupe: while the button is down in loupe mode a square lens
// follows the cursor over the pane, the image under it enlarged, stretched
// locally inside its disc and shown with the record's adjustments around
// it. The lens moves as a sprite over a save-under buffer, so the pane is
// not repainted until the button is released.
#pragma once

#include "win/types.h"

// The lens's window square side for a pane: the smaller side of the client
// (or, for a small image in the skin, twice that of the skin's image
// rectangle) over the factor, made even. A factor outside 3 to 10 counts
// as 6.
int LoupeSide(int areaWidth, int areaHeight, bool smallInSkin, int factor);
// The loupe factor in use; a stored factor outside 3 to 10 is replaced by 6.
int LoupeFactor();

// Whether a pixel of a lens `width` x `height` lies inside its disc: the
// smallest n with n^2 >= dx^2 + dy^2 is below width / 2.
bool InsideLoupeDisc(int x, int y, int width, int height);

// The image region a lens takes: `size` pixels both ways centred on image
// point (ix, iy); rows in storage order. `outside` when it lies wholly
// beyond the image.
struct LoupeSource {
    int left = 0, top = 0, bottomRow = 0, size = 0;
    bool outside = false;
    bool partial = false; // reaches beyond the image
};
LoupeSource LoupeSourceRegion(int ix, int iy, int size, int imageWidth, int imageHeight);

int ShowLoupe(HWND pane, UINT message);
void RemoveLoupe();
HBITMAP RenderLoupe(HDC dc, int displayKind, int contrast, int brightness, int flags, int gamma,
                    HGLOBAL image, int sourceLeft, int sourceBottomRow, int sourceWidth,
                    int sourceHeight, int width, int height);
int MoveSprite(HWND pane, HBITMAP bitmap, POINT position, UINT message);
