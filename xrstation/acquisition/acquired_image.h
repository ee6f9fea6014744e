// The hand-over of an acquired image: producers leave a packed bitmap (or
// the plug-in keeps it) in the workstation context and set
// AcquiredImagePending; a consumer's timer takes it (turned, mirrored and
// measured as the jaw and the panel ask), stores it as a new radiograph and
// clears the flag.
#pragma once

#include "win/types.h"

// Orientation argument of TakeAcquiredImage.
inline constexpr int kOrientationAsIs = 0;      // no quarter turn
inline constexpr int kOrientationPortrait = 1;  // wider images are turned
inline constexpr int kOrientationLandscape = 2; // higher images are turned

// Takes the image into the context's hand-over fields: the given bitmap,
// else the plug-in's, else the one already there. Half turn (not for an
// extra-oral image) and mirror in place; a quarter turn counter-clockwise
// when the orientation asks for it and the image is not extra-oral; width,
// height and the level byte filled. A block that is no 8- or 24-bit packed
// bitmap is left as it is (the store refuses it). Always 1.
int TakeAcquiredImage(int orientation, int halfTurn, int mirror, HGLOBAL dib);

// The record kind of the pending image: 6 when extra-oral, else by the
// device type, capture card and card option.
int AcquiredImageKind();

// Half turn and mirror for an image of the selected tooth, from the
// [Radios] settings "arcsup" (default 1), "arcinf", "MesDDisGauche" and
// "MesDDisDroite".
struct JawTurns {
    int halfTurn;
    int mirror;
};
JawTurns JawTurnsForSelectedTooth();
