// The workstation context: the imaging side's process-wide block, the
// imaging window classes, and the tool windows' registry with their openers,
// the full-screen backdrop, the lock around modal dialogs and the closing at
// each patient change. Without the block every operation here does nothing
// and answers 0 or no window.
#pragma once

#include <cstddef>

#include "win/types.h"
#include "workstation_context_layout.h"

// The block's handle and its locked pointer: both null while it does not exist.
extern HGLOBAL ContextBlock;
extern WorkstationContext* Context;
// Parent of the tool windows: the backdrop while it exists, else the mouth
// window (the acquisition side sets it to the mouth window).
extern HWND ToolWindowParent;

inline constexpr char kBackdropClass[] = "XBKGND";
inline constexpr char kToothPickerClass[] = "XSCHM";
// Window property of a window that a lock disabled.
inline constexpr UINT kLockedProperty = 0xacc;
// Command the backdrop posts to the acquisition panel on a right click.
inline constexpr UINT kPanelBackdropCommand = 119;

// A window field of the block by its offset. The block is packed, so its
// handles are read and written by value only: a reference or a pointer to
// one may be misaligned.
HWND ContextWindow(std::size_t offset);
void SetContextWindow(std::size_t offset, HWND window);
// The offset of a tooth's slot in a grid of tooth windows.
constexpr std::size_t ToothSlotOffset(std::size_t grid, int quadrant, int tooth) {
    return grid + sizeof(HWND) * static_cast<std::size_t>(quadrant * 8 + tooth);
}

// Allocates and fills the block, registers the imaging classes and builds
// the palettes; 1, or 0 when the block cannot be allocated.
int InitWorkstationContext();
// Closes the tool windows, unregisters the classes and frees the block.
void FreeWorkstationContext();
// For tests: while set, the block cannot be allocated.
void RefuseContextAllocation(bool refuse);
// The values of a freshly created block (the block zero-filled before).
void FillNewContext(WorkstationContext& block, HINSTANCE language, HINSTANCE bitmaps);

// 1: registers the six imaging classes (a failure unregisters those before
// it and answers 0); 0: unregisters them, answers 1.
int RegisterWorkstationClasses(int register_them);

// Tool windows: open (1) or close (0); the window, none after a close.
HWND OpenToothXrayWindow(int open, HWND parent, int quadrant, int tooth);
HWND OpenToothVideoWindow(int open, HWND parent, int quadrant, int tooth);
HWND OpenCommandBar(int open, HWND parent);
HWND OpenToolsPalette(int open, HWND parent);
HWND OpenViewer(int open, HWND parent, LPARAM parameter);
HWND OpenStatusWindow(int open, HWND parent);
HWND OpenAllImagesBrowser(int open, HWND parent);
HWND OpenToothBrowser(int open, HWND parent, LPARAM parameter);
// The creation parameter of a tooth image window.
LPARAM ToothWindowParameter(int quadrant, int tooth, bool video);

// 1 puts the full-screen backdrop in the mouth window's place as the tool
// windows' parent, 0 takes it away; answers the tool-window parent.
HWND CreateBackdrop(int create);
LRESULT BackdropWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Around a modal dialog: 1 disables and marks the window, 0 enables it again
// when it was marked; 0 for a dead window.
int MarkLockedWindow(HWND window, int lock);
void LockToolWindows(int lock);
// The command bar and the acquisition panel; 1, or 0 without the block.
int CloseCommandWindows();
// Every tool window and the viewer; 1, or 0 without the block.
int CloseToolWindows();
