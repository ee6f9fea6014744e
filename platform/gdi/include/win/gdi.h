// The graphics interface of the Windows-style API: device contexts, pens,
// brushes, fonts, bitmaps, palettes, regions, raster operations, lines,
// shapes, blits, DIB transfer and text. The user-interface drawing helpers
// (rectangles, system colours, DrawText, DrawEdge, icons and cursors) are in
// win/user_draw.h, included at the end; the system's code includes this one.
#pragma once

#include <cstddef>

#include "win/bitmap_types.h"
#include "win/types.h"

// ---------------------------------------------------------------------------
// Object types and stock objects.
// ---------------------------------------------------------------------------
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

// These are indexes for GetStockObject, not handles, and 9 is unused between NULL_PEN and the
// first font. Stock objects belong to the system, so drawing code does not delete them, and
// gdi_object_count leaves them out.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// An ordinary RGB colour has a zero top byte (white is 0x00FFFFFF), so this value cannot be
// confused with one. GDI_ERROR has the same bits but an L suffix: where long is 64 bits it is the
// positive number 4294967295, and an int holding -1 does not compare equal to it.
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR (HGDIOBJ(0xFFFFFFFFu))

// ---------------------------------------------------------------------------
// Pens and brushes.
// ---------------------------------------------------------------------------
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
// A pen style packs four fields into one DWORD, and the masks take them apart. PS_GEOMETRIC |
// PS_ENDCAP_FLAT | PS_JOIN_MITER | PS_DASH is 0x00012201: the style mask gives 1, the end cap mask
// 0x200, the join mask 0x2000 and the type mask 0x10000. Values within a field are numbers, not
// bits, so PS_DASH | PS_DOT would read as PS_DASHDOT.
#define PS_STYLE_MASK 0x0000000F
// Round caps, round joins and cosmetic pens are all zero. Test for them by masking the field and
// comparing with the constant, since an AND with the constant itself gives 0 for any style.
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;  // only x is used
    COLORREF lopnColor;
};
using LPLOGPEN = LOGPEN*;
using PLOGPEN = LOGPEN*;

// A variable-length record: elpStyleEntry is declared with one element but stands for
// elpNumEntries of them. A pen with four dash entries needs three DWORDs, 12 bytes, beyond
// sizeof(EXTLOGPEN), so size the buffer from what GetObject reports and not from the type.
struct EXTLOGPEN {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG_PTR elpHatch;
    DWORD elpNumEntries;
    DWORD elpStyleEntry[1];
};
using LPEXTLOGPEN = EXTLOGPEN*;

// lbStyle decides how the other two members are read, so look at it first. lbHatch is
// pointer-sized because it can carry a handle or an address; storing it in a DWORD would cut off
// the upper half on a 64-bit build.
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;  // hatch style, or the pattern bitmap's handle / packed DIB
};
using LPLOGBRUSH = LOGBRUSH*;
using PLOGBRUSH = LOGBRUSH*;

// ---------------------------------------------------------------------------
// Fonts.
// ---------------------------------------------------------------------------
#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64

// Several weights have two names for one number, such as FW_NORMAL and FW_REGULAR at 400. A switch
// that lists both names of a pair does not compile, because the case labels are duplicates.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_ULTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_ULTRABOLD 800
#define FW_HEAVY 900
#define FW_BLACK 900

// Zero means the ANSI character set here, not "default". A LOGFONT cleared to zeros therefore asks
// for ANSI_CHARSET; code that wants the default must store 1. The largest value, 255, still fits
// the BYTE lfCharSet.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define EASTEUROPE_CHARSET 238
#define MAC_CHARSET 77
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8

#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
// The low four bits hold a precision number and the bits above them are independent flags.
// CLIP_STROKE_PRECIS | CLIP_EMBEDDED is 0x82, and masking with 0x0F brings back 2.
#define CLIP_MASK 0x0F
#define CLIP_LH_ANGLES 0x10
#define CLIP_TT_ALWAYS 0x20
#define CLIP_EMBEDDED 0x80

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

// Pitch sits in the low two bits and family in the high four, so VARIABLE_PITCH | FF_SWISS is
// 0x22. The family is a number, not a set of flags: FF_MODERN (0x30) contains the bits of both
// FF_ROMAN and FF_SWISS, so compare the whole upper half.
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// This bit has the opposite sense to FIXED_PITCH, which has the same value 1 in a LOGFONT. Copying
// the low bits of tmPitchAndFamily into lfPitchAndFamily would thus ask for the wrong pitch. A
// value of 0x27 reads as a variable-pitch, vector, TrueType font of the FF_SWISS family.
#define TMPF_FIXED_PITCH 0x01  // set for variable-pitch fonts, as documented
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

struct LOGFONTA {
    LONG lfHeight;  // < 0: character height; > 0: cell height; 0: default
    LONG lfWidth;
    // Angles are in tenths of a degree, so 900 turns the text by 90 degrees counterclockwise.
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // The terminating zero is part of the 32 bytes, which leaves room for 31 characters of face
    // name.
    CHAR lfFaceName[LF_FACESIZE];
};
// Five LONGs (20 bytes), eight BYTEs and the 32-byte name add up to 60 with no padding. The check
// also pins LONG to four bytes: with eight-byte LONGs the size would be 80 and the build would
// stop.
static_assert(sizeof(LOGFONTA) == 60);
using LOGFONT = LOGFONTA;
using LPLOGFONT = LOGFONTA*;
using PLOGFONT = LOGFONTA*;
using LPLOGFONTA = LOGFONTA*;

// tmHeight is tmAscent plus tmDescent, and tmInternalLeading lies inside it, while
// tmExternalLeading is extra space between lines. With ascent 13, descent 3 and external leading
// 1, the height is 16 and lines are stepped by 17. Subtracting the internal leading from the
// height gives the character height that a negative lfHeight asks for.
struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using TEXTMETRIC = TEXTMETRICA;
using LPTEXTMETRIC = TEXTMETRICA*;
using PTEXTMETRIC = TEXTMETRICA*;
using LPTEXTMETRICA = TEXTMETRICA*;

// The members up to tmCharSet repeat TEXTMETRICA in the same order and with the same types, which
// lets a font callback read them through a TEXTMETRICA pointer. A member added to one of the two
// structures there must be added to the other.
struct NEWTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    // The members before this one end at byte 53 (eleven LONGs and nine BYTEs), so three padding
    // bytes put ntmFlags at offset 56.
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
};
using NEWTEXTMETRIC = NEWTEXTMETRICA;

struct ENUMLOGFONTA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
};
using ENUMLOGFONT = ENUMLOGFONTA;

// The LOGFONTA must stay first, because the callback gets the address of the whole record as a
// pointer to it. This record extends ENUMLOGFONTA by elfScript, growing from 156 to 188 bytes, so
// a callback may read the script name only when the enumeration passes this longer form.
struct ENUMLOGFONTEXA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
    BYTE elfScript[LF_FACESIZE];
};
using ENUMLOGFONTEX = ENUMLOGFONTEXA;

// The callback receives an ENUMLOGFONT(EX) and a NEWTEXTMETRIC as LOGFONT and
// TEXTMETRIC pointers, as documented.
using FONTENUMPROCA = int (*)(const LOGFONTA*, const TEXTMETRICA*, DWORD font_type, LPARAM);
using FONTENUMPROC = FONTENUMPROCA;

// The advance of a character is A + B + C. A and C are signed because a glyph may overhang its
// cell, but B is unsigned and turns the sum unsigned too. For -2, 10 and -1 the result still
// converts to 7, yet a comparison or division on a negative partial sum needs a cast to int first.
struct ABC {
    int abcA;
    UINT abcB;
    int abcC;
};
using LPABC = ABC*;

// ---------------------------------------------------------------------------
// Bitmaps.
// ---------------------------------------------------------------------------
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // The distance in bytes from one row to the next, padding included, so step through rows by
    // this and not by the width. DIB rows are padded to four bytes: ten pixels at 24 bits take 30
    // bytes of pixels and 32 bytes of row.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
using LPBITMAP = BITMAP*;
using PBITMAP = BITMAP*;

// The BITMAP comes first, so a caller that gives GetObject only sizeof(BITMAP) gets the part it
// knows. Asking for the full size, and checking the count returned, is the usual way to tell a DIB
// section from another bitmap.
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};
using LPDIBSECTION = DIBSECTION*;

// Passed as the init argument of CreateDIBitmap to fill the new bitmap from bits and info. Without
// it the pixels are not initialised from them.
#define CBM_INIT 0x04L

// ---------------------------------------------------------------------------
// Palettes.
// ---------------------------------------------------------------------------
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

#define SYSPAL_ERROR 0
#define SYSPAL_STATIC 1
#define SYSPAL_NOSTATIC 2
#define SYSPAL_NOSTATIC256 3

// ---------------------------------------------------------------------------
// Device contexts: modes and attributes.
// ---------------------------------------------------------------------------
#define MM_TEXT 1
// The fixed modes differ in their unit: one inch is 254 units in MM_LOMETRIC, 2540 in MM_HIMETRIC,
// 100 in MM_LOENGLISH, 1000 in MM_HIENGLISH and 1440 in MM_TWIPS. In these five y grows upwards,
// unlike MM_TEXT, so drawing below the origin takes negative y values. Window and viewport extents
// can be set by the caller in the isotropic and anisotropic modes.
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

#define TRANSPARENT 1
#define OPAQUE 2
// Background mode of devices that key a colour out of blits (CAPS1 says so).
#define NEWTRANSPARENT 3

// The two modes differ where an outline crosses itself. In a five-pointed star drawn as one line,
// the centre is enclosed twice: ALTERNATE counts an even number of crossings and leaves it empty,
// WINDING sees a nonzero winding number and fills it.
#define ALTERNATE 1
#define WINDING 2

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
// Halftoning depends on the brush origin, so call SetBrushOrgEx after choosing this mode, or
// brushes may be misaligned.
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2

// Horizontal, vertical and update bits combine into one value, but the names are not single bits:
// TA_CENTER (6) contains TA_RIGHT (2), and TA_BASELINE (24) contains TA_BOTTOM (8). Isolate the
// field with & TA_CENTER or & TA_BASELINE and compare the result; testing & TA_RIGHT alone is also
// true for centred text. TA_MASK comes to 287, or 0x11F.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
#define ETO_IGNORELANGUAGE 0x1000

// Binary raster operations (SetROP2).
#define R2_BLACK 1
// A code minus one is the truth table of the operation, with the pen as binary 1100 and the
// destination as 1010. R2_XORPEN gives 7 - 1 = 6, or 0110, the exclusive or of the two; R2_COPYPEN
// gives 12, or 1100, the pen itself. Drawing the same thing twice with R2_XORPEN restores the
// destination.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
#define R2_LAST 16

// Ternary raster operations (blits).
#define SRCCOPY 0x00CC0020
// Bits 16 to 23 are the truth table of the operation, with pattern 0xF0, source 0xCC and
// destination 0xAA. SRCPAINT has 0xEE, which is 0xCC | 0xAA, and SRCAND has 0x88, which is 0xCC &
// 0xAA. Pass the complete constant, not this byte alone.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
// The table byte shows whether a source is needed: it is not when (t >> 2) & 0x33 equals t & 0x33.
// For 0xF0 both sides are 0x30, so PATCOPY works without a source; for PATPAINT's 0xFB they are
// 0x32 and 0x33, so it needs one.
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
// This and CAPTUREBLT are flags added above the operation, so SRCCOPY | CAPTUREBLT is 0x40CC0020
// and no longer equals SRCCOPY. Strip them before comparing operations.
#define NOMIRRORBITMAP 0x80000000
#define CAPTUREBLT 0x40000000
// The background operation's table byte goes into the top byte, and the foreground operation stays
// below it. MAKEROP4(SRCCOPY, PATCOPY) is 0xF0CC0020: MaskBlt copies the source where the mask is
// 1 and paints the pattern where it is 0. The top byte is taken, so the two flags above cannot be
// added to the result.
#define MAKEROP4(fore, back) (DWORD)((((back) << 8) & 0xFF000000) | (fore))

// ---------------------------------------------------------------------------
// Regions.
// ---------------------------------------------------------------------------
#define ERROR 0
// An empty region is a successful result and is nonzero; failure is ERROR, which is 0. A plain
// truth test therefore separates failure from success but does not tell whether anything is left
// to draw.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR

// RGN_DIFF keeps what is in the first source and not in the second, so the order of the sources
// matters there. RGN_COPY uses the first source alone.
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define RGN_MIN RGN_AND
#define RGN_MAX RGN_COPY

// GetRegionData: a header, then nCount RECTs (top to bottom, left to right).
#define RDH_RECTANGLES 1

typedef struct _RGNDATAHEADER {
    DWORD dwSize; // 32
    DWORD iType;  // RDH_RECTANGLES
    DWORD nCount;
    // With three rectangles this is 3 * 16 = 48, and the whole block takes 32 + 48 = 80 bytes.
    DWORD nRgnSize; // bytes of the rectangles
    RECT rcBound;
} RGNDATAHEADER, *PRGNDATAHEADER;
static_assert(sizeof(RGNDATAHEADER) == 32);

// Buffer marks where the rectangles start, at offset 32, and its one char is not their size.
// Allocate the number of bytes GetRegionData reports for a NULL buffer, since sizeof(RGNDATA) does
// not have room for even one RECT.
typedef struct _RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
} RGNDATA, *PRGNDATA, *LPRGNDATA;

// ---------------------------------------------------------------------------
// Device capabilities.
// ---------------------------------------------------------------------------
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
// Colour depth is BITSPIXEL times PLANES, so 1 bit on 4 planes is a 16-colour device just as 4
// bits on 1 plane is. Reading one of them alone can give the wrong depth.
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
// Pixels per logical inch, the factor between point sizes and pixels. A 12-point font at 96 per
// inch has a character height of 12 * 96 / 72 = 16, given to lfHeight as -16.
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SCALINGFACTORX 114
#define SCALINGFACTORY 115
#define VREFRESH 116
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define BLTALIGNMENT 119
// Further capabilities; the screen answers 0 (no transparent blits).
#define CAPS1 94
#define C1_TRANSPARENT 0x0001

// These are answers to TECHNOLOGY. They share the DT_ prefix with the DrawText flags in
// win/user_draw.h but not their meaning: DT_RASDISPLAY and DT_CENTER are both 1, and the compiler
// accepts one for the other.
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6

// RASTERCAPS answers with a set of these bits, so test them with &. SIZEPALETTE, NUMRESERVED and
// COLORRES mean something when RC_PALETTE is set.
#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_GDI20_STATE 0x0020
#define RC_SAVEBITMAP 0x0040
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_BIGFONT 0x0400
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000
#define RC_OP_DX_OUTPUT 0x4000
#define RC_DEVBITS 0x8000

#define CC_NONE 0
#define CC_CIRCLES 1
#define CC_PIE 2
#define CC_CHORD 4
#define CC_ELLIPSES 8
#define CC_WIDE 16
#define CC_STYLED 32
#define CC_WIDESTYLED 64
#define CC_INTERIORS 128
#define CC_ROUNDRECT 256
#define LC_NONE 0
#define LC_POLYLINE 2
#define LC_WIDE 16
#define LC_STYLED 32
#define LC_INTERIORS 128
// Answers to POLYGONALCAPS. The palette entry flags above use the same prefix and overlapping
// numbers: PC_RECTANGLE and PC_EXPLICIT are both 2.
#define PC_NONE 0
#define PC_POLYGON 1
#define PC_RECTANGLE 2
#define PC_WINDPOLYGON 4
#define PC_SCANLINE 8
#define PC_WIDE 16
#define PC_STYLED 32
#define PC_INTERIORS 128
#define CP_NONE 0
#define CP_RECTANGLE 1
#define CP_REGION 2
#define TC_OP_CHARACTER 0x0001
#define TC_CR_ANY 0x0020
#define TC_SA_DOUBLE 0x0040
#define TC_SA_INTEGER 0x0080
#define TC_SA_CONTIN 0x0100
#define TC_UA_ABLE 0x0800
#define TC_SO_ABLE 0x1000
#define TC_RA_ABLE 0x2000

// Forward declaration of the device mode block (printer settings); the
// printing layer defines it.
struct DEVMODEA;
using DEVMODE = DEVMODEA;
using LPDEVMODE = DEVMODEA*;
using PDEVMODE = DEVMODEA*;

// ---------------------------------------------------------------------------
// Device contexts.
// ---------------------------------------------------------------------------
HDC CreateCompatibleDC(HDC dc);
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init);
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init);
#define CreateDC CreateDCA
#define CreateIC CreateICA
BOOL DeleteDC(HDC dc);
HDC ResetDCA(HDC dc, const DEVMODEA* init);
#define ResetDC ResetDCA
int SaveDC(HDC dc);
// A positive value names a level returned by SaveDC, a negative one counts back from the latest,
// so -1 undoes the last save. Going back to an older level also discards the levels saved after
// it.
BOOL RestoreDC(HDC dc, int saved);
int GetDeviceCaps(HDC dc, int index);
BOOL GetDCOrgEx(HDC dc, LPPOINT origin);

// Keep the returned object and select it back before deleting the new one or the device context.
// For a region the result is a complexity code such as SIMPLEREGION, not a previous object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
DWORD GetObjectType(HGDIOBJ object);
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
// These name mappings are macros, so they rewrite the word wherever it occurs after this header,
// including a class's own method called GetObject. Code that declares such a method and code that
// calls it must both see the macro, or the names will not match.
#define GetObject GetObjectA
BOOL UnrealizeObject(HGDIOBJ object);
// Drawing may be batched, so call this before touching the pixels of a DIB section directly.
// Otherwise pending drawing could land after the direct access.
BOOL GdiFlush();

COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
BOOL SetTextJustification(HDC dc, int extra, int count);
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetBrushOrgEx(HDC dc, LPPOINT origin);
int SetArcDirection(HDC dc, int direction);
int GetArcDirection(HDC dc);
COLORREF SetDCBrushColor(HDC dc, COLORREF colour);
COLORREF GetDCBrushColor(HDC dc);
COLORREF SetDCPenColor(HDC dc, COLORREF colour);
COLORREF GetDCPenColor(HDC dc);
DWORD SetMapperFlags(HDC dc, DWORD flags);

// Coordinates.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
// The window is in logical units and the viewport in device units: device = (logical - window
// origin) * viewport extent / window extent + viewport origin. With origins 100 and 10 and extents
// 200 and 100, logical 300 becomes 200 * 100 / 200 + 10 = 110.
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL GetWindowExtEx(HDC dc, LPSIZE extent);
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL GetViewportExtEx(HDC dc, LPSIZE extent);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL ScaleViewportExtEx(HDC dc, int xnum, int xdenom, int ynum, int ydenom, LPSIZE previous);
BOOL ScaleWindowExtEx(HDC dc, int xnum, int xdenom, int ynum, int ydenom, LPSIZE previous);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);

// ---------------------------------------------------------------------------
// Objects.
// ---------------------------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* pen);
// The dash array counts for PS_USERSTYLE; other styles pass a count of 0 and a null array.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD style_count, const DWORD* styles);

HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateHatchBrush(int hatch, COLORREF colour);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HBRUSH CreateDIBPatternBrushPt(const void* packed_dib, UINT usage);
HBRUSH CreateDIBPatternBrush(HGLOBAL packed_dib, UINT usage);

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision,
                  DWORD clip_precision, DWORD quality, DWORD pitch_and_family, LPCSTR face);
HFONT CreateFontIndirectA(const LOGFONTA* font);
#define CreateFont CreateFontA
#define CreateFontIndirect CreateFontIndirectA

// Rows in bits are padded to two bytes here, whereas DIB rows are padded to four. Ten monochrome
// pixels take 2 bytes a row for this call and 4 in a DIB, so DIB data handed over unchanged would
// come out skewed.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
// Pass the screen or window context, not a fresh memory context: that one starts with a monochrome
// bitmap selected, and a bitmap compatible with it is monochrome too.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDiscardableBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// The pixel pointer comes back through bits and belongs to the bitmap when no section is given. It
// stays usable until DeleteObject and must not be freed separately.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, LPVOID bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);
BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE previous);
// With null bits the call fills in the header of info instead of copying pixels. For formats with
// a colour table, info needs room for the table behind the header, so a bare BITMAPINFOHEADER is
// too small.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colours);
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colours);

HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL force_background);
UINT RealizePalette(HDC dc);
BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
BOOL ResizePalette(HPALETTE palette, UINT count);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, LPPALETTEENTRY entries);
UINT GetSystemPaletteUse(HDC dc);
UINT SetSystemPaletteUse(HDC dc, UINT use);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
COLORREF GetNearestColor(HDC dc, COLORREF colour);
BOOL UpdateColors(HDC dc);

// ---------------------------------------------------------------------------
// Regions and clipping.
// ---------------------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipse_width, int ellipse_height);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreatePolygonRgn(const POINT* points, int count, int fill_mode);
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fill_mode);
// dest must already be a valid region, for example an empty one from CreateRectRgn(0, 0, 0, 0),
// and its old contents are replaced. It may be one of the sources.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
int GetRgnBox(HRGN region, LPRECT box);
// The region's rectangles; with a NULL buffer, the bytes needed. 0 when the
// buffer is too small (ERROR_INVALID_PARAMETER) or the region is not one
// (ERROR_INVALID_HANDLE).
DWORD GetRegionData(HRGN region, DWORD size, LPRGNDATA data);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL PaintRgn(HDC dc, HRGN region);
BOOL InvertRgn(HDC dc, HRGN region);

// The context works on a copy, so the caller still owns the region and deletes it. A null region
// removes the clipping set here.
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, LPRECT box);
// The answer is 1 for a clip region, 0 for none and -1 for an error, not the NULLREGION family of
// codes. The region passed in must exist beforehand.
int GetClipRgn(HDC dc, HRGN region);
BOOL RectVisible(HDC dc, const RECT* rect);
BOOL PtVisible(HDC dc, int x, int y);

// ---------------------------------------------------------------------------
// Drawing.
// ---------------------------------------------------------------------------
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT position);
// The end point itself is not drawn, but it becomes the current position. Joined calls thus do not
// draw a shared corner twice, which matters with R2_XORPEN.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipse_width, int ellipse_height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int x_start, int y_start, int x_end, int y_end);
BOOL ArcTo(HDC dc, int left, int top, int right, int bottom, int x_start, int y_start, int x_end, int y_end);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int x_start, int y_start, int x_end, int y_end);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int x_start, int y_start, int x_end, int y_end);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                int src_height, DWORD rop);
BOOL MaskBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, HBITMAP mask,
             int mask_x, int mask_y, DWORD rop4);
BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y,
                    int src_width, int src_height, UINT transparent);

int StretchDIBits(HDC dc, int x, int y, int width, int height, int src_x, int src_y, int src_width,
                  int src_height, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int src_x, int src_y, UINT start_scan,
                      UINT scan_lines, const void* bits, const BITMAPINFO* info, UINT usage);

// ---------------------------------------------------------------------------
// Text.
// ---------------------------------------------------------------------------
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                 const INT* dx);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int length, LPSIZE size);
BOOL GetTextExtentExPointA(HDC dc, LPCSTR text, int length, int max_extent, LPINT fit, LPINT dx, LPSIZE size);
BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
// Both ends of the range count, so widths needs last - first + 1 elements: 26 for the letters 65
// to 90.
BOOL GetCharWidthA(HDC dc, UINT first, UINT last, LPINT widths);
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths);
BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, LPABC widths);
int GetTextFaceA(HDC dc, int size, LPSTR face);
UINT GetTextCharset(HDC dc);
int EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA proc, LPARAM param);
int EnumFontFamiliesExA(HDC dc, LPLOGFONTA font, FONTENUMPROCA proc, LPARAM param, DWORD flags);
int EnumFontsA(HDC dc, LPCSTR face, FONTENUMPROCA proc, LPARAM param);
#define TextOut TextOutA
#define ExtTextOut ExtTextOutA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define GetTextExtentPoint GetTextExtentPointA
#define GetTextExtentExPoint GetTextExtentExPointA
#define GetTextMetrics GetTextMetricsA
#define GetCharWidth GetCharWidthA
#define GetCharWidth32 GetCharWidth32A
#define GetCharABCWidths GetCharABCWidthsA
#define GetTextFace GetTextFaceA
#define EnumFontFamilies EnumFontFamiliesA
#define EnumFontFamiliesEx EnumFontFamiliesExA
#define EnumFonts EnumFontsA

#include "win/user_draw.h"

namespace zw {
// Number of live GDI objects: pens, brushes, fonts, palettes, regions,
// bitmaps and device contexts, stock objects and system-colour brushes left
// out. Beside global_block_count(): tests see that drawing code deletes
// every object it made.
std::size_t gdi_object_count();
}  // namespace zw
