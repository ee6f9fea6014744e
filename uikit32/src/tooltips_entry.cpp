// Start and stop of the tooltip and hover machinery. Programs bind these
// at start-up; the machinery itself is not there yet, so they do nothing.
#include "uikit32/uikit32.h"

BOOL WINAPI InitZControl() {
    return TRUE;
}
void WINAPI EndZControl() {}
