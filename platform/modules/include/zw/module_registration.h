// The registration that zw_add_module / zw_add_program generate for every
// module: a static object whose constructor tells the platform that this
// file is now mapped, and whose destructor that it is gone.
#pragma once

#include <cstdint>

#include "zw/module.h"

namespace zw::detail {

class ModuleRegistration {
  public:
    ModuleRegistration(const char* windows_name, bool is_program, const void* anchor,
                       const ModuleExportTable* exports, const ModuleEntryProc* entry);
    ~ModuleRegistration();
    ModuleRegistration(const ModuleRegistration&) = delete;
    ModuleRegistration& operator=(const ModuleRegistration&) = delete;

  private:
    std::uint64_t id_;
};

} // namespace zw::detail

#define ZW_REGISTER_THIS_MODULE(windows_name, is_program)                                          \
    namespace {                                                                                    \
    zw::detail::ModuleRegistration zw_this_module_registration_{                                   \
        windows_name, is_program, &zw_this_module_registration_, &zw_module_export_table,          \
        &zw_module_entry_proc};                                                                    \
    }
