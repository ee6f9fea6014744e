/*
 * Defines the one FreeLayout state object shared by the layout code.
 */
#include "free_layout_state.h"

FreeLayoutWindowState FreeLayout;
