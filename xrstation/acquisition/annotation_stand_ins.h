// What tests set of the annotation mode's stand-in.
#pragma once

// LeaveAnnotationMode answers 0 (the user kept the annotations) while set.
void SetStandinLeaveAnnotationRefused(int refused);
