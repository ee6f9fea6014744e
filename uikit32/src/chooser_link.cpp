// The background chooser is not built yet: a chooser click passes on to
// its window.
#include "chooser_link.h"

namespace uikit32 {

LRESULT ChooserClickAnswer(const MOUSEHOOKSTRUCT&) {
    return 0;
}

} // namespace uikit32
