#include "brush_engine.h"

#include <algorithm>
#include <cstring>

#include "brush_mask.h"
#include "canvas_window.h"
#include "dab_kernels.h"
#include "dib_utils.h"
#include "later_parts.h"
#include "retouch_state.h"
#include "stroke_backup.h"
#include "tool_settings.h"
#include "win/memory.h"
#include "win/paint.h"
#include "win/user.h"

using retoucher::CurrentState;
using retoucher::RetouchState;

namespace {

bool is_stroke_tool(LONG tool) {
    using namespace retoucher;
    return tool >= kToolBrush && tool <= kToolSpoonbill;
}

// The canvas's context while a stroke step lays its dabs, so that each dab
// maps its rectangle without asking for the context again, and the client
// rectangle the step's dabs cover: the step invalidates it once, as one
// rectangle, instead of adding each dab to the update region.
HDC g_step_dc{};
RECT g_step_dirty{};
// The run's blocks locked for the step's dabs.
const retoucher::DabLocks* g_step_locks = nullptr;
retoucher::StrokeBackupLock* g_step_backup = nullptr;

void invalidate(HWND canvas, const RECT& image_rect) {
    if (!g_step_dc) {
        InvalidateImageRect(canvas, &image_rect);
        return;
    }
    RECT r = image_rect;
    LPtoDP(g_step_dc, reinterpret_cast<POINT*>(&r), 2);
    if (IsRectEmpty(&r)) return;
    if (IsRectEmpty(&g_step_dirty))
        g_step_dirty = r;
    else
        UnionRect(&g_step_dirty, &g_step_dirty, &r);
}

void dab(LONG tool, int x, int y) {
    RetouchState* s = CurrentState();
    if (!s) return;
    const LONG k = s->brushSpread > 1 ? s->brushSpread : 1;
    const LONG left = x - (s->brushWidth / 2) * k, top = y - (s->brushHeight / 2) * k;
    const RECT r{left, top, left + s->brushWidth * k, top + s->brushHeight * k};
    s->strokeExtent[0] = std::min<LONG>(s->strokeExtent[0], x);
    s->strokeExtent[1] = std::max<LONG>(s->strokeExtent[1], x);
    s->strokeExtent[2] = std::min<LONG>(s->strokeExtent[2], y);
    s->strokeExtent[3] = std::max<LONG>(s->strokeExtent[3], y);
    if (g_step_backup)
        g_step_backup->save(r);
    else
        retoucher::SaveStrokeRect(*s, r);
    ApplyDab(tool, &r);
    invalidate(s->canvasWnd, r);
}

} // namespace

void BrushDab(int x, int y, void*) {
    dab(retoucher::kToolBrush, x, y);
}
void RubberDab(int x, int y, void*) {
    dab(retoucher::kToolRubber, x, y);
}
void AerographDab(int x, int y, void*) {
    dab(retoucher::kToolAerograph, x, y);
}
void StampDab(int x, int y, void*) {
    dab(retoucher::kToolStamp, x, y);
}
void SmoothDab(int x, int y, void*) {
    dab(retoucher::kToolSmooth, x, y);
}

namespace {

retoucher::DabInputs dab_inputs(const RetouchState& s, LONG tool) {
    retoucher::DabInputs in;
    in.tool = tool;
    in.image = retoucher::RunImage();
    in.mask = s.brushMask;
    in.coverage = s.strokeCoverage;
    in.startImage = s.strokeSnapshot; // its rows under a dab are saved first
    in.kept = s.keptOriginal;
    in.pickup = s.pickupDib;
    in.colour = s.brushColour;
    in.opacity = s.opacity;
    in.fadeMode = s.fadeMode;
    return in;
}

} // namespace

BOOL ApplyDab(LONG tool, const RECT* rect) {
    RetouchState* s = CurrentState();
    if (!s || !rect) return 0;
    retoucher::DabInputs in = dab_inputs(*s, tool);
    in.left = rect->left;
    in.top = rect->top;
    return g_step_locks ? g_step_locks->lay(in) : retoucher::LayDab(in);
}

BOOL PrepareBrushStroke() {
    RetouchState* s = CurrentState();
    if (!s) return 0;
    HGLOBAL image = retoucher::RunImage();
    LONG width = 0, height = 0;
    WORD bits = 0;
    if (!DibInfo(image, &width, &height, &bits)) return 0;
    // The block of the last stroke is reused when the image keeps its size;
    // its pixels are cleared as the stroke first reaches them (SaveStrokeRect).
    LONG cw = 0, ch = 0;
    WORD cbits = 0;
    if (!DibInfo(s->strokeCoverage, &cw, &ch, &cbits) || cw != width || ch != height ||
        cbits != 8) {
        if (s->strokeCoverage) GlobalFree(s->strokeCoverage);
        s->strokeCoverage = DibCreate(width, height, 8);
    }
    return s->strokeCoverage ? 1 : 0;
}

BOOL StrokeStep(HWND canvas, int x, int y, int fromX, int fromY) {
    using namespace retoucher;
    RetouchState* s = CurrentState();
    if (!s || !is_stroke_tool(s->currentTool)) return 0;
    const LONG tool = s->currentTool;
    if ((tool == kToolStamp || tool == kToolSpoonbill) && !s->pickupDib) {
        s->pickupDib = DibExtractMasked(retoucher::RunImage(), s->brushMask, x - s->brushWidth / 2,
                                        y - s->brushHeight / 2, s->brushWidth, s->brushHeight,
                                        s->spriteOutlineColour);
        RebuildBrush(canvas, FALSE);
        if (tool == kToolStamp) return 1;
    }
    BuildBrushMask(s->brushWidth, s->brushHeight);
    HDC held = retoucher::CanvasStrokeDc(s->canvasWnd);
    g_step_dc = held ? held : s->canvasWnd ? GetDC(s->canvasWnd) : HDC();
    g_step_dirty = RECT{};
    {
        const retoucher::DabLocks locks(dab_inputs(*s, tool));
        retoucher::StrokeBackupLock backup(*s, locks.image());
        g_step_locks = &locks;
        g_step_backup = &backup;
        if ((tool == kToolBrush || tool == kToolSpoonbill) && (x != fromX || y != fromY)) {
            WalkLine(x, y, fromX, fromY, tool == kToolBrush ? &BrushDab : &StampDab, nullptr);
        } else {
            switch (tool) {
            case kToolBrush:
                BrushDab(fromX, fromY);
                break;
            case kToolRubber:
                RubberDab(fromX, fromY);
                break;
            case kToolAerograph:
                AerographDab(fromX, fromY);
                break;
            case kToolSmooth:
                SmoothDab(fromX, fromY);
                break;
            default:
                StampDab(fromX, fromY);
            }
        }
        g_step_locks = nullptr;
        g_step_backup = nullptr;
    }
    // The step's rectangle is drawn at once when the stroke holds the
    // contexts and nothing else is due; else it is invalidated and painted.
    bool painted = false;
    if (g_step_dc) {
        if (!held) ReleaseDC(s->canvasWnd, g_step_dc);
        if (!IsRectEmpty(&g_step_dirty)) {
            painted = canvas == s->canvasWnd && held &&
                      retoucher::PaintStrokePartNow(s->canvasWnd, &g_step_dirty);
            if (!painted) InvalidateRect(s->canvasWnd, &g_step_dirty, FALSE);
        }
    }
    g_step_dc = HDC();
    if (canvas && !painted) UpdateWindow(canvas);
    return 1;
}
