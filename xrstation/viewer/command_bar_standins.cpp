// Stand-ins of the windows the command bar opens that are not built yet:
// each logs its call.
#include "call_log.h"
#include "command_bar.h"

void OpenPentagonDialog(HWND) {
    LogCall("OpenPentagonDialog");
}
void OpenVideoCompareDialog(HWND) {
    LogCall("OpenVideoCompareDialog");
}
void PrintPentagon(HWND) {
    LogCall("PrintPentagon");
}
