// ZWORDTEST.DLL: ordinals with aliases and gaps, an entry that counts.
#include "test_markers.h"
#include "zw/module.h"

namespace {

int Add(int a, int b) {
    return a + b;
}
int Twice(int a) {
    return 2 * a;
}
int Hidden() {
    return 42;
}
int NameOnly() {
    return 7;
}

BOOL Entry(HINSTANCE, DWORD reason, LPVOID) {
    zwtest_count("ORD", reason == DLL_PROCESS_ATTACH ? "ATTACH" : "DETACH");
    return TRUE;
}

} // namespace

ZW_MODULE_EXPORTS({2, "Add", (void*)&Add}, {3, "Twice", (void*)&Twice},
                  {4, "Double", (void*)&Twice}, // alias: another name and ordinal for Twice
                  {9, nullptr, (void*)&Hidden}, // by ordinal only; 5 to 8 are a gap
                  {0, "NameOnly", (void*)&NameOnly}, )
ZW_MODULE_ENTRY(Entry)
