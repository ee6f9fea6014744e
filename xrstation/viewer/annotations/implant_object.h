// Implant objects: an annotation of type 7 carrying a copy of a model's
// polygons scaled to a length and diameter in image pixels, its centre,
// colour and angle (layout: ImplantState, annotation_objects.h). The
// operations here work on the implant's state, the object's bytes from
// offset 18 on; every walk over them is bounded by the bytes given, and a
// polygon that does not fit ends the walk.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "annotation_objects.h"
#include "win/types.h"

using ImplantBytes = std::vector<std::uint8_t>;

// Where the polygons start in a state.
inline constexpr std::size_t kImplantPolygonsAt = sizeof(ImplantState);

// The state's fixed part; false when the bytes are too few.
bool ReadImplantState(std::span<const std::uint8_t> state, ImplantState* out);
void WriteImplantState(std::span<std::uint8_t> state, const ImplantState& in);

// A new implant on the pane's record: the image size and the record's
// physical size give the pixels of `diameter` and `length` (tenths of a
// millimetre). False without an image, record or model.
bool NewImplantObject(HWND pane, int key, COLORREF colour, int x, int y, int diameter, int length,
                      ImplantBytes* state);
// The same from the sizes themselves: an image of width x height pixels
// whose physical size is physicalWidth x physicalHeight.
bool MakeImplantState(int key, COLORREF colour, int x, int y, int diameter, int length, int width,
                      int height, int physicalWidth, int physicalHeight, ImplantBytes* state);
// The polygons of model `key` copied in, the state sized to hold them.
bool CopyModelToImplant(int key, ImplantBytes* state);
// The polygons from the design box to the pixel box; frame and grip rebuilt.
void ScaleImplant(std::span<std::uint8_t> state);
// The outline rebuilt from the model and turned by the state's angle (the
// upright outline at angle 0); unchanged when the model is not loaded.
void RotateImplant(ImplantBytes* state);
int MoveImplant(std::span<std::uint8_t> state, int dx, int dy);
// Between stored and displayed image for an image of width x height: the
// centre as an image point, frame, grip and polygons mirrored inside the
// box. Under the codes without a quarter turn (0, 2, 3, 8, 9) it is its
// own inverse. Nothing for a format mark above 100.
void OrientImplant(int code, std::span<std::uint8_t> state, int width, int height);
void OrientBoxPoint(int code, int ox, int oy, int width, int height, POINT* point);
// Whether an implant is shown under the orientation code (no quarter turn).
bool IsImplantOrientation(int code);
// The frame's bounds in image space; 0 for a state too short.
int GetImplantBounds(std::span<const std::uint8_t> state, RECT* rect);
// 0 outside the frame, 1 inside, 3 inside the grip (image space).
int ImplantFrameHit(std::span<const std::uint8_t> state, int x, int y);
// The same, 0 when the pane shows no image.
int HitTestImplantFrame(HWND pane, std::span<const std::uint8_t> state, int x, int y);
// An implant object (whole, header included) over the pane, whose image is
// width x height; shown only under the codes without a quarter turn.
void PaintImplant(HWND pane, HDC dc, int code, int selected, int width, int height,
                  std::span<const std::uint8_t> object);
