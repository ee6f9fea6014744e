// A stand-in for the outside JPEG library in the radiograph file tests: it
// answers some of the ordinals the library binds (not 3 or 9, to show
// missing entries) and records each call.
#include <cstring>
#include <string>

#include "fake_jpeg_log.h"
#include "radfiles/outside_entries.h"
#include "win/memory.h"
#include "zw/module.h"

namespace {

FakeJpegCallLog g_log;

void note(int ordinal, LPCSTR path) {
    g_log.ordinal = ordinal;
    g_log.path = path ? path : "";
    ++g_log.calls;
}

HGLOBAL WINAPI GetRadioFormat(LPCSTR path, WORD, WORD) {
    note(2, path);
    return GlobalAlloc(GHND, 2);
}
int WINAPI SaveMainRadio(LPCSTR path, HGLOBAL, HGLOBAL) {
    note(4, path);
    return 4;
}
int WINAPI GetInfoRadios(LPCSTR path, HGLOBAL) {
    note(5, path);
    return 5;
}
HGLOBAL WINAPI GetMainRadio(LPCSTR path, WORD* w, WORD* h) {
    note(6, path);
    *w = 6;
    *h = 7;
    return GlobalAlloc(GHND, 42);
}
HGLOBAL WINAPI GetSmallRadio(LPCSTR path, WORD*, WORD*) {
    note(7, path);
    return GlobalAlloc(GHND, 7);
}
int WINAPI ArchiveFile(LPCSTR path, LPCSTR, int, int) {
    note(8, path);
    return 0x1FFFF; // low 16 bits -1
}
HGLOBAL WINAPI GetDib(LPCSTR path, int* a, int* b, int* c) {
    note(100, path);
    g_log.values[0] = a ? *a : -1;
    g_log.values[1] = b ? *b : -1;
    g_log.values[2] = c ? *c : -1;
    return GlobalAlloc(GHND, 100);
}

} // namespace

// Read by the tests through GetProcAddress.
const FakeJpegCallLog* WINAPI FakeJpegLog() {
    return &g_log;
}

ZW_MODULE_EXPORTS({2, nullptr, (void*)&GetRadioFormat}, {4, nullptr, (void*)&SaveMainRadio},
                  {5, nullptr, (void*)&GetInfoRadios}, {6, nullptr, (void*)&GetMainRadio},
                  {7, nullptr, (void*)&GetSmallRadio}, {8, nullptr, (void*)&ArchiveFile},
                  {100, nullptr, (void*)&GetDib}, {0, "FakeJpegLog", (void*)&FakeJpegLog}, )
