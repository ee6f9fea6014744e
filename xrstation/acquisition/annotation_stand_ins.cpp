// Not built yet: the viewer's annotation mode is never on, so it always
// agrees to end (its cancelling is the viewer's stand-in).
#include "acquisition.h"

int AnnotationModeOn = 0;
int AnnotationToolActive = 0;

int LeaveAnnotationMode() {
    return 1;
}
