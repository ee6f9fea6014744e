/*
 * Defines the shared tool state; colour indices wrap at 16.
 */
#include "annotation_state.h"

#include "shared_gdi.h"

AnnotationToolState AnnotationTools;

COLORREF AnnotationColor(int index) {
    return SharedGdi.colours[index & 15];
}
