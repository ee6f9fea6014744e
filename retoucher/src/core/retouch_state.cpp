/*
 * Keeps one set of globals, built on first use, and finds the edited image through a property of
 * the frame window.
 */
#include "retouch_state.h"

#include "win/user.h"

namespace retoucher {

LibraryGlobals& library() {
    static LibraryGlobals globals;
    return globals;
}

HGLOBAL RunImage() {
    RetouchState* s = CurrentState();
    if (!s || !s->frameWnd) return HGLOBAL();
    return static_cast<HGLOBAL>(GetProp(s->frameWnd, MAKEINTATOM(kPropImage)));
}

} // namespace retoucher
