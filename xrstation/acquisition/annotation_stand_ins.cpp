// Not built yet: the viewer's annotation mode is never on, so it agrees to
// end unless a test has it refuse (its cancelling is the viewer's stand-in).
#include "annotation_stand_ins.h"

#include "acquisition.h"

int AnnotationModeOn = 0;
int AnnotationToolActive = 0;

namespace {
int g_leave_refused = 0;
}

int LeaveAnnotationMode() {
    return g_leave_refused ? 0 : 1;
}

void SetStandinLeaveAnnotationRefused(int refused) {
    g_leave_refused = refused;
}
