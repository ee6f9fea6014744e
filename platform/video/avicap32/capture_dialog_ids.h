// Ids shared by the dialog script and the code (kept in step with
// capture_window.h).
#pragma once
#define SOURCE_DIALOG 100
#define FORMAT_DIALOG 200
#define BRIGHTNESS_ITEM 101
#define CONTRAST_ITEM 102
#define HUE_ITEM 103
#define WIDTH_ITEM 201
#define HEIGHT_ITEM 202
