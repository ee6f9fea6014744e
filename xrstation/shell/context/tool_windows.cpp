// The tool windows kept in the workstation context: opened and closed by one
// rule, locked around modal dialogs and closed all at once.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "acquisition.h"
#include "dialog_utilities.h"
#include "program_state.h"
#include "resource_dialogs.h"
#include "viewer.h"
#include "win/user.h"
#include "workstation_context.h"
#include "xrres_ids.h"

namespace {

// Offsets identify the slots so that the same two accessors serve single fields and, through
// ToothSlotOffset, the cells of a grid.
constexpr std::size_t kXrayGrid = offsetof(WorkstationContext, toothXrayWindows);
constexpr std::size_t kVideoGrid = offsetof(WorkstationContext, toothVideoWindows);
constexpr std::size_t kXrayExtra = offsetof(WorkstationContext, extraXrayWindow);
constexpr std::size_t kVideoExtra = offsetof(WorkstationContext, extraVideoWindow);
constexpr std::size_t kCommandBar = offsetof(WorkstationContext, commandBarWindow);
constexpr std::size_t kPalette = offsetof(WorkstationContext, paletteWindow);
constexpr std::size_t kAcquisitionPanel = offsetof(WorkstationContext, acquisitionPanelWindow);
constexpr std::size_t kViewer = offsetof(WorkstationContext, viewerWindow);
constexpr std::size_t kStatus = offsetof(WorkstationContext, statusWindow);
constexpr std::size_t kAllImages = offsetof(WorkstationContext, allImagesBrowserWindow);
constexpr std::size_t kToothBrowser = offsetof(WorkstationContext, toothBrowserWindow);

// A field may still hold the handle of a window that has since been destroyed, so a non-null value
// alone does not prove that the window exists.
bool alive(HWND window) {
    return window && IsWindow(window);
}

HWND create_tool(UINT template_id, HWND parent, DLGPROC procedure, LPARAM parameter) {
    return ResCreateDialogParam(Modules.program, MAKEINTRESOURCE(template_id), parent, procedure,
                                parameter);
}

// Close: destroy the kept window when it is alive and forget it.
void destroy_kept(std::size_t field) {
    if (HWND kept = ContextWindow(field); alive(kept)) DestroyWindow(kept);
    // The field is cleared only after DestroyWindow returns, so code that runs during the window's
    // WM_DESTROY still finds the handle there.
    SetContextWindow(field, HWND());
}

// Open when the kept window is not alive, close otherwise; the window.
HWND open_or_close(std::size_t field, int open, HWND parent, UINT template_id, DLGPROC procedure,
                   LPARAM parameter = 0) {
    if (!open) {
        destroy_kept(field);
        return HWND();
    }
    // A living window is kept as it is, and parent, template and parameter are then ignored. A
    // stale handle is replaced, and a failed creation stores null, so the next open tries again.
    if (!alive(ContextWindow(field)))
        SetContextWindow(field, create_tool(template_id, parent, procedure, parameter));
    return ContextWindow(field);
}

// Both indices count from 0. This test must come before ToothSlotOffset, which does no range check
// and would otherwise address another field of the block.
bool in_grid(int quadrant, int tooth) {
    return quadrant >= 0 && quadrant < workstation_context::kQuadrants && tooth >= 0 &&
           tooth < workstation_context::kTeethPerQuadrant;
}

// Chooses the slot from the tooth, then creates or destroys. Unlike open_or_close it creates a
// window on each open call, even when the slot holds a living one.
HWND open_tooth_window(std::size_t grid, std::size_t extra, bool video, int open, HWND parent,
                       int quadrant, int tooth) {
    // Any pair outside the grid, such as quadrant -1, shares the one extra slot of its kind.
    std::size_t slot = in_grid(quadrant, tooth) ? ToothSlotOffset(grid, quadrant, tooth) : extra;
    if (!open) {
        // Only the window that the slot holds now is destroyed; an earlier one that lost the slot
        // is not reached from here.
        destroy_kept(slot);
        return HWND();
    }
    // A second window of the same slot takes the slot; the first stays open.
    HWND window = create_tool(IDD_TOOTH_HISTORY, parent, ToothHistoryProc,
                              ToothWindowParameter(quadrant, tooth, video));
    // The slot is written after creation has returned, so while the new dialog initialises it
    // still holds the previous handle.
    SetContextWindow(slot, window);
    return window;
}

// Sends WM_CLOSE instead of destroying, so the window's own procedure decides how it ends.
// SendMessage returns only after that procedure has handled the message.
void close_if_alive(HWND window) {
    if (alive(window)) SendMessage(window, WM_CLOSE, 0, 0);
}

} // namespace

HWND ContextWindow(std::size_t offset) {
    HWND window;
    // The whole handle must fit inside the block, not just its first byte. The bytes are copied
    // because the address may be misaligned for a direct read.
    if (Context && offset + sizeof window <= sizeof(WorkstationContext))
        std::memcpy(&window, reinterpret_cast<const std::byte*>(Context) + offset, sizeof window);
    return window;
}

void SetContextWindow(std::size_t offset, HWND window) {
    // The same bounds test as for reading: an offset too near the end, or a missing block, leaves
    // memory untouched.
    if (Context && offset + sizeof window <= sizeof(WorkstationContext))
        std::memcpy(reinterpret_cast<std::byte*>(Context) + offset, &window, sizeof window);
}

// Packs the tooth into the top byte, the quadrant into the next and the video flag into bit 0:
// quadrant 2, tooth 5, video gives 0x05020001. The mask keeps a negative quadrant from spilling
// into the tooth byte.
LPARAM ToothWindowParameter(int quadrant, int tooth, bool video) {
    std::uint32_t value = (static_cast<std::uint32_t>(tooth) << 24) +
                          ((static_cast<std::uint32_t>(quadrant) << 16) & 0xFFFFFFu) +
                          (video ? 1u : 0u);
    // Going through a signed 32-bit value extends the sign where LPARAM is wider: quadrant -1,
    // tooth -1 without video is 0xFFFF0000 and arrives as -65536.
    return static_cast<LPARAM>(static_cast<std::int32_t>(value));
}

HWND OpenToothXrayWindow(int open, HWND parent, int quadrant, int tooth) {
    if (!Context) return HWND();
    return open_tooth_window(kXrayGrid, kXrayExtra, false, open, parent, quadrant, tooth);
}

HWND OpenToothVideoWindow(int open, HWND parent, int quadrant, int tooth) {
    if (!Context) return HWND();
    return open_tooth_window(kVideoGrid, kVideoExtra, true, open, parent, quadrant, tooth);
}

HWND OpenCommandBar(int open, HWND parent) {
    if (!Context) return HWND();
    return open_or_close(kCommandBar, open, parent, IDD_COMMAND_BAR, CommandBarProc);
}

HWND OpenToolsPalette(int open, HWND parent) {
    if (!Context) return HWND();
    return open_or_close(kPalette, open, parent, IDD_TOOLS_PALETTE, ToolPaletteProc);
}

// Closing hands over the owned tools, destroys the viewer and then removes the backdrop. Opening
// reuses a living viewer, in which case the parameter has no effect.
HWND OpenViewer(int open, HWND parent, LPARAM parameter) {
    if (!Context) return HWND();
    if (!open) {
        // The viewer owns the command bar and the acquisition panel while it
        // shows: they go back to the mouth window first, as when the viewer
        // is closed by its own button, or they would go with it.
        if (HWND viewer = ContextWindow(kViewer); alive(viewer))
            for (std::size_t field : {kCommandBar, kAcquisitionPanel})
                if (HWND tool = ContextWindow(field); alive(tool) && GetWindow(tool, GW_OWNER) == viewer)
                    SetWindowLongPtr(tool, GWLP_HWNDPARENT, static_cast<LONG_PTR>(MainWindows.mouth.value));
        destroy_kept(kViewer);
        CreateBackdrop(0);
        return HWND();
    }
    HWND viewer = open_or_close(kViewer, 1, parent, IDD_VIEWER, ViewerProc, parameter);
    // Read after the viewer is created, so if creation changes the parent, the new one is shown.
    // This also runs when the viewer was already open.
    if (ToolWindowParent) ShowWindow(ToolWindowParent, SW_SHOW);
    return viewer;
}

HWND OpenStatusWindow(int open, HWND parent) {
    if (!Context) return HWND();
    // Sampled before the call, because afterwards a new window and a reused one look alike. Only a
    // newly created window is shown here, so a reused one keeps its visibility.
    bool was_alive = alive(Context->statusWindow);
    HWND window = open_or_close(kStatus, open, parent, IDD_STATUS_WINDOW, StatusDlgProc);
    if (open && window && !was_alive) ShowWindow(window, SW_SHOW);
    return window;
}

HWND OpenAllImagesBrowser(int open, HWND parent) {
    if (!Context) return HWND();
    if (!open) {
        destroy_kept(kAllImages);
        return HWND();
    }
    if (HWND kept = Context->allImagesBrowserWindow) {
        // A kept handle whose window is gone is left as it is.
        if (alive(kept)) SetFocus(kept);
        return kept;
    }
    // Reached only while the field is null. A failed creation stores null again, so a later call
    // makes another attempt.
    HWND browser = create_tool(IDD_ALL_IMAGES_BROWSER, parent, ImageBrowserProc, 0);
    Context->allImagesBrowserWindow = browser;
    if (browser) ShowWindow(browser, SW_SHOW);
    return browser;
}

// The parameter reaches the dialog only at creation; an already open browser is returned without
// seeing it.
HWND OpenToothBrowser(int open, HWND parent, LPARAM parameter) {
    if (!Context) return HWND();
    bool was_alive = alive(Context->toothBrowserWindow);
    HWND window =
        open_or_close(kToothBrowser, open, parent, IDD_TOOTH_BROWSER, ToothBrowserProc, parameter);
    if (open && window && !was_alive) ShowWindow(window, SW_SHOW);
    return window;
}

// The property records which windows a lock has disabled. Unlocking skips a window without the
// mark, so one disabled for another reason stays disabled.
int MarkLockedWindow(HWND window, int lock) {
    if (!Context || !alive(window)) return 0;
    // The property is named by a number in atom form, not by a string, so setting, testing and
    // removing must all use this same value.
    LPCSTR property = MAKEINTATOM(kLockedProperty);
    if (lock) {
        EnableWindow(window, FALSE);
        SetProp(window, property, HANDLE(1));
    } else if (GetProp(window, property) == HANDLE(1)) {
        EnableWindow(window, TRUE);
        RemoveProp(window, property);
    }
    return 1;
}

// Locks do not nest: the mark is a single value, so one unlock undoes any number of locks. Tools
// that are not open are skipped by MarkLockedWindow.
void LockToolWindows(int lock) {
    if (!Context) return;
    for (HWND tool :
         {Context->viewerWindow, Context->toothBrowserWindow, Context->videoToothHistoryWindow,
          Context->commandBarWindow, Context->paletteWindow, Context->acquisitionPanelWindow})
        MarkLockedWindow(tool, lock);
    // These three windows carry no mark, so unlocking enables them whatever their state was before
    // the lock.
    for (HWND window : {MainWindows.notes, MainWindows.mouth, MainWindows.main})
        SetWindowEnabled(window, lock ? FALSE : TRUE);
}

int CloseCommandWindows() {
    if (!Context) return 0;
    OpenCommandBar(0, ToolWindowParent);
    ShowAcquisitionPanel(0, ToolWindowParent);
    return 1;
}

// Works through the tooth grids, the extra windows and the browsers, and asks the viewer to close
// last. The command bar and acquisition panel are left to CloseCommandWindows.
int CloseToolWindows() {
    if (!Context) return 0;
    for (std::size_t grid : {kXrayGrid, kVideoGrid})
        for (int quadrant = 0; quadrant < workstation_context::kQuadrants; ++quadrant)
            for (int tooth = 0; tooth < workstation_context::kTeethPerQuadrant; ++tooth) {
                std::size_t slot = ToothSlotOffset(grid, quadrant, tooth);
                close_if_alive(ContextWindow(slot));
                // The slot is emptied whether or not its window was alive, so no old handle
                // remains in the grid.
                SetContextWindow(slot, HWND());
            }
    close_if_alive(Context->extraXrayWindow);
    close_if_alive(Context->extraVideoWindow);
    OpenToothBrowser(0, ToolWindowParent, 0);
    ShowToothVideoHistory(0, ToolWindowParent);
    OpenAllImagesBrowser(0, ToolWindowParent);
    OpenStatusWindow(0, ToolWindowParent);
    OpenFreeLayoutWindow(0, ToolWindowParent);
    if (alive(Context->storedStillWindow)) ShowStoredStillWindow(0, ToolWindowParent);
    close_if_alive(Context->viewerWindow);
    return 1;
}
