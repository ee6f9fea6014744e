/*
 * Keeps the library's single set of globals, built on first use.
 */
#include "retouch_state.h"

namespace retoucher {

LibraryGlobals& library() {
    static LibraryGlobals globals;
    return globals;
}

} // namespace retoucher
