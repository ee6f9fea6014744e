// The windows the viewer and its image tools open beside it: the zoom
// window, the annotations and their palette, the bone density tool, the
// radiograph properties dialog and the radiograph manager.
#pragma once

#include "win/types.h"

// Zoom window (built): opened or closed on the viewer, its image printed.
#include "zoom_window.h"
// Annotation mode: its palette, and a text being typed.
#include "annotation_tools.h"
// Bone density tool (built).
#include "bone_density.h"
// The modal properties dialog of the active radiograph (built).
#include "radiograph_properties.h"
// The radiograph manager over the backdrop (built).
#include "image_managers.h"

