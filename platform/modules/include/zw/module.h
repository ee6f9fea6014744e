// How a deliverable declares its exports and its attach/detach entry.
//
// In one source of the module (built with zw_add_module or zw_add_program):
//
//     #include "zw/module.h"
//
//     BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
//
//     ZW_MODULE_EXPORTS(
//         {2, "TIFFSaveMainRadio", (void*)&TIFFSaveMainRadio},
//         {3, "TIFFReadToDIB", (void*)&TIFFReadToDIB},
//         {5, "TIFFRead", (void*)&TIFFReadToDIB},     // alias: same address
//         {202, "TIFFTestNewExpoData", (void*)&TIFFTestNewExpoData},
//         {0, "ByNameOnly", (void*)&ByNameOnly},       // no ordinal
//         {7, nullptr, (void*)&ByOrdinalOnly},         // no name
//     )
//     ZW_MODULE_ENTRY(DllMain)
//
// Ordinal numbers are a contract between modules: keep them. Gaps are fine,
// and several entries may name one address (aliases). The file name of the
// module comes from the FILE argument of the CMake function, which also
// generates the registration (a static initialiser) and embeds resources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "win/modules.h"
#include "win/types.h"

namespace zw {

struct ModuleExport {
    std::uint16_t ordinal; // 0: exported by name only
    const char* name;      // nullptr: exported by ordinal only
    const void* address;
};

struct ModuleExportTable {
    const ModuleExport* entries;
    std::size_t count;
};

// The DllMain-like entry: reason is DLL_PROCESS_ATTACH or DLL_PROCESS_DETACH;
// reserved is non-null for a detach at process exit. Returning FALSE from the
// attach fails the load.
using ModuleEntryProc = BOOL (*)(HINSTANCE instance, DWORD reason, LPVOID reserved);

// Runs the attach entries of the libraries linked at load time (in the
// order the dynamic loader initialised them) and creates the program's
// module entry. zwwinmain's main() calls it before WinMain; LoadLibrary and
// GetModuleHandle call it too, so it is idempotent.
void attach_linked_modules();

// The Linux file of a loaded module (empty for an unknown handle).
std::filesystem::path module_linux_path(HMODULE module);
// The Windows file name the module registered ("XRRESEN.DLL").
std::string module_windows_name(HMODULE module);
// Current reference count of a module (0 for an unknown handle); for tests.
int module_reference_count(HMODULE module);

// Called by a module's attach entry (stand-ins of outside libraries): from
// now on GetProcAddress fails for the export of that name, by name and by
// ordinal, as if the library lacked it. False for an unknown module.
bool withhold_export(HMODULE module, const char* name);

} // namespace zw

// Weak, module-local symbols: each module that declares them has its own.
extern "C" {
extern const zw::ModuleExportTable zw_module_export_table
    __attribute__((weak, visibility("hidden")));
extern const zw::ModuleEntryProc zw_module_entry_proc __attribute__((weak, visibility("hidden")));
}

#define ZW_MODULE_EXPORTS(...)                                                                     \
    namespace {                                                                                    \
    const zw::ModuleExport zw_module_export_entries_[] = {__VA_ARGS__};                            \
    }                                                                                              \
    extern "C" __attribute__((visibility("hidden")))                                               \
    const zw::ModuleExportTable zw_module_export_table{zw_module_export_entries_,                  \
                                                       sizeof(zw_module_export_entries_) /         \
                                                           sizeof(zw_module_export_entries_[0])};

#define ZW_MODULE_ENTRY(fn)                                                                        \
    extern "C" __attribute__((visibility("hidden")))                                               \
    const zw::ModuleEntryProc zw_module_entry_proc = &fn;
