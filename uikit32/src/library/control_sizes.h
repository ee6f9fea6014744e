// Sizable dialogs keep their layout: a snapshot of the children when the
// dialog starts, every child scaled from it on each size change.
#pragma once

#include <cstdint>

#include "win/types.h"

namespace uikit32 {

// The block under PROP_CTRLSIZES: a header, then one entry per child.
struct CtrlSizesHeader {
    std::uint16_t count;
    RECT registered; // the dialog's window rectangle when registered
    RECT current;    // at the last resize
};
struct CtrlSizeEntry {
    HWND window;
    std::int32_t fontWidth;
    std::int32_t fontHeight;
    HFONT scaledFont;
    RECT rect; // in the dialog's client coordinates, as registered
    std::uint32_t isCombo;
    std::uint32_t isList;
    std::int32_t itemHeight; // as registered, minus 4
};

// The user interface is Japanese: the user locale's language abbreviation
// begins with "JP" (read once per process).
BOOL IsJapaneseUi();
void ForgetUiLanguage();

// The open mini keyboard, whose fonts and item heights resizing leaves alone.
extern HWND MiniKeyboardWindow;

} // namespace uikit32
