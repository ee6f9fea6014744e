// What the viewer window and the image tools call of windows that are not
// built yet: the zoom window, the text annotations and their palette, the
// bone-density tool, the radiograph properties dialog, the radiograph
// manager and the free layout's tiles. Each logs its call; the questions
// answer what tests set.
#pragma once

#include "win/types.h"

// Zoom window (built): opened or closed on the viewer, its image printed.
#include "zoom_window.h"
// Annotation mode: its palette, and a text being typed.
#include "annotation_tools.h"
// Bone density tool (built).
#include "bone_density.h"
// The modal properties dialog of the active radiograph.
void ShowRadiographProperties(HWND viewer);
// The radiograph manager over the backdrop; nonzero when it changed the
// patient's radiographs.
int OpenRadiographManager(HWND backdrop, int open);

// Stand-in state for tests.
