// The application palette on the screen: its four bands of 64 entries
// (0-63 animated grey, 64-127 false colour, 128-191 static grey, 192-255
// the colour cube), its life from start-up to exit, its realisation on the
// palette messages, the animated band that shows the screen's display table
// without redrawing, and the tone tables of a gamma. The tables themselves
// are the toolkit's (dibkit/palette_tables.h); the palette lives in the
// workstation context (`appPalette`, `paletteEntries`, `animatedEntries`,
// `savedSystemPalette`, `displayLut`, `cubeIndex`, `falseColourRgb`).
//
// Every routine does nothing without the context or its palette. On screens
// without a palette device nothing of the system palette is saved or
// restored; the palette is still built and only names colours there.
#pragma once

#include "win/types.h"

// The palette's handle in the context (none without the context); the
// field lies unaligned in the packed block and is read and written whole.
HPALETTE AppPaletteHandle();

// Start-up: the false-colour scale, the system palette saved (palette
// devices only), the four bands, the cube index and the palette; 0 when the
// logical palette's block cannot be had.
int BuildAppPalette();
// Exit: deletes the palette and, when one was saved, realises the stock
// palette and then the saved system palette on the screen.
void RestoreSystemPalette();

// The palette messages of every image window: WM_QUERYNEWPALETTE and a
// WM_PALETTECHANGED from another window realise the palette in the window
// (in the foreground when it is the active one) and repaint it when any
// entry moved. 0 for the window's own palette change, else 1.
int HandlePaletteMessage(HWND window, WPARAM wParam, UINT message);

// The animated band's colours from `displayLut`: grey (0) or false colour (1).
void BuildPaletteAnimation(int falseColour);
// Animates band 0, 1 or 3 (entries 0, 64 or 128 and the 63 after) with the
// animated colours; any other band does nothing.
void AnimateBand(int band);
// Selects the palette into the context (not forced to the background) and
// returns the palette it replaced; none without a palette.
HPALETTE SelectAppPalette(HDC dc, int band);

// Rebuilds `displayLut` at the neutral gamma with the adjustments (a
// drawing applies its own gamma), animates band 0 and realises the palette
// in the window when there is one. Nothing is redrawn.
void UpdateDisplayLut(HWND window, int flags, int contrast, int brightness, int gamma);
// Replaces the table by the tone table of the gamma (hundredths; outside
// 1..799 the neutral 100) and returns the tone table.
const BYTE* ApplyGammaToLut(BYTE* table, int gamma);

// Display flags of an image's adjustments.
inline constexpr int kFalseColourFlag = 0x01;
inline constexpr int kNegativeFlag = 0x02;
inline constexpr int kBoostFlag = 0x08;
inline constexpr int kEqualiseFlag = 0x80;
