// No pane shows a record yet: nothing to re-index or detach.
#include "pane_records.h"

void ReindexRecordInPanes(HGLOBAL, int, int) {}
void DetachRecordFromPanes(HGLOBAL, int) {}
