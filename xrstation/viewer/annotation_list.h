// The list of a radiograph's drawings: an i32 count, then that many handles
// of moveable blocks, one drawn object each.
#pragma once

#include "win/types.h"

// Frees every object of the list and the list itself; a null list is
// accepted. A count beyond the block's room is read as the room.
void FreeAnnotationList(HGLOBAL list);
