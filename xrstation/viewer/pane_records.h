// What the image panes are told when the records they show move or go.
#pragma once

#include "win/types.h"

// Panes and Status slots that show record `from` of `list` take `to`.
void ReindexRecordInPanes(HGLOBAL list, int from, int to);
// Panes and Status slots forget record `index` of `list`.
void DetachRecordFromPanes(HGLOBAL list, int index);
