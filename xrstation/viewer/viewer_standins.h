// What the viewer window and the image tools call of windows that are not
// built yet: the free layout's tiles (logged), and the headers of those
// built since (zoom window, annotations, bone density, properties dialog,
// radiograph manager).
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

// Stand-in state for tests.
