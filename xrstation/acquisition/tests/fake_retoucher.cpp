// A stand-in of the retouching library for the panel's tests: ordinal 2
// inverts every byte of the image block it is given (in place, the block
// stays the caller's) and answers [Retouch] "Answer" of "FAKEPLUG.INI"
// (1 Save, 0 Close); each call is logged in "C:\FAKEPLUG.LOG".
#include <cstdio>
#include <cstring>

#include "retouch_interface.h"
#include "win/files.h"
#include "win/memory.h"
#include "win/profile.h"
#include "zw/module.h"

namespace {

DWORD WINAPI retouch(HWND owner, HGLOBAL image, const RECT* imageRect, const RECT* panelRect) {
    if (auto* bytes = static_cast<unsigned char*>(GlobalLock(image))) {
        const SIZE_T size = GlobalSize(image);
        for (SIZE_T i = 40; i < size; ++i) bytes[i] = static_cast<unsigned char>(~bytes[i]);
        GlobalUnlock(image);
    }
    char line[96];
    std::snprintf(line, sizeof line, "RetouchImage %s %s\r\n", imageRect ? "image" : "-",
                  panelRect ? "panel" : "-");
    HANDLE log = CreateFile("C:\\FAKEPLUG.LOG", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log != INVALID_HANDLE_VALUE) {
        SetFilePointer(log, 0, nullptr, FILE_END);
        DWORD written = 0;
        WriteFile(log, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
        CloseHandle(log);
    }
    return static_cast<DWORD>(GetPrivateProfileInt("Retouch", "Answer", 1, "FAKEPLUG.INI"));
}

} // namespace

ZW_MODULE_EXPORTS({2, nullptr, reinterpret_cast<void*>(&retouch)})
