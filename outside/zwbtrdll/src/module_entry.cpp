// The ordinal table of "zwbtrdll.dll": the record-manager call, and the
// engine's start and stop.
#include "zw/module.h"
#include "zwbtr/engine.h"
#include "zwbtr/platform_paths.h"
#include "zwbtrdll.h"

namespace {

// Passes the call unchanged to the one engine of the process, whose status is the result.
std::int16_t BtrCall(std::uint16_t operation, void* position_block, void* data_buffer,
                     std::uint16_t* data_length, void* key_buffer, std::uint8_t key_length,
                     std::int8_t key_number) {
    return zwbtr::Engine::instance().call(operation, position_block, data_buffer, data_length,
                                          key_buffer, key_length, key_number);
}

// A null options pointer counts as an empty string. The engine's success becomes 1 and its failure
// 0.
std::int32_t BtrStart(const char* options) {
    return zwbtr::Engine::instance().start(options ? options : "") ? 1 : 0;
}

std::int32_t BtrStop() {
    zwbtr::Engine::instance().stop();
    return 1;
}

// The export table holds these functions as untyped pointers, so a signature that drifted from the
// declared one would go unnoticed there; these checks stop the build instead.
static_assert(std::is_same_v<decltype(&BtrCall), zwbtrdll::CallProc>);
static_assert(std::is_same_v<decltype(&BtrStart), zwbtrdll::StartProc>);
static_assert(std::is_same_v<decltype(&BtrStop), zwbtrdll::StopProc>);

BOOL WINAPI ModuleMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Set on attach, so that the engine has its path mapping before a caller reaches it
        // through the exports.
        zwbtr::Engine::instance().set_path_mapper(zwbtr::platform_path);
    } else if (reason == DLL_PROCESS_DETACH) {
        // Unloading the library ends this workstation's opens and locks.
        zwbtr::Engine::instance().stop();
    }
    return TRUE;
}

} // namespace

// Each entry ties an ordinal to a name and an address.
ZW_MODULE_EXPORTS({zwbtrdll::kOrdinalCall, "BtrCall", (const void*)&BtrCall},
                  {zwbtrdll::kOrdinalStart, "BtrStart", (const void*)&BtrStart},
                  {zwbtrdll::kOrdinalStop, "BtrStop", (const void*)&BtrStop})
ZW_MODULE_ENTRY(ModuleMain)
