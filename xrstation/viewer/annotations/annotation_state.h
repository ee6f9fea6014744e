// The state of annotation mode: one palette at a time, its current tool,
// colour and pen, the selection, the gesture in progress and the text being
// typed. The mode flag itself is `AnnotationMode` (pane_tools.h).
#pragma once

#include "annotation_objects.h"
#include "win/types.h"

struct AnnotationToolState {
    HWND palette{};
    int tool = annotation::kStroke; // 0 freehand, 1 selection, 2 line, 3 text, 4, 5 boxes
    int colour = 15;                // index into AnnotationColors
    int pen_width = 2;
    int symbol_mode = 0;
    HCURSOR symbol_cursor{};
    int selected = 0; // 1-based object index, 0 none
    int modified = 0;
    int capture = 0;
    POINT start{}, last{}; // window coordinates of the gesture
    POINT image_start{};   // displayed-image point of the gesture's start (a text's place)
    HWND text_edit{};
    HCURSOR cursor{}; // what the pane shows over the image in annotation mode
};

extern AnnotationToolState AnnotationTools;

// The 16 drawing colours: the shared colour table's first entries.
COLORREF AnnotationColor(int index);
