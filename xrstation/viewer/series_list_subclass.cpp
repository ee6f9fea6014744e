// The tooth browser's lists are subclassed so that a right click opens the
// export popup; the list's own procedure is kept in a property of the list.
#include <cstdint>

#include "tooth_browser.h"
#include "viewer.h"
#include "win/user.h"
#include "win/window.h"

void SubclassSeriesList(HWND list) {
    if (!list || GetProp(list, kSeriesListProcProperty).value) return;
    const LONG_PTR previous = SetWindowLongPtr(list, GWLP_WNDPROC,
                                               reinterpret_cast<LONG_PTR>(SeriesListSubclassProc));
    SetProp(list, kSeriesListProcProperty, static_cast<ULONG_PTR>(previous));
}

void UnsubclassSeriesList(HWND list) {
    if (!list) return;
    const ULONG_PTR previous = GetProp(list, kSeriesListProcProperty).value;
    if (!previous) return;
    SetWindowLongPtr(list, GWLP_WNDPROC, static_cast<LONG_PTR>(previous));
    RemoveProp(list, kSeriesListProcProperty);
}
