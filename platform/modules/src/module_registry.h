// The process's table of modules: registrations made by the modules' static
// initialisers, the loaded module entries behind HMODULE handles, and the
// loader lock that LoadLibrary, FreeLibrary and the attach entries run under.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "win/types.h"
#include "zw/handle_table.h"
#include "zw/module.h"
#include "zw/res/resource_directory.h"

namespace zw::modules {

// What a module's static initialiser told us: it is mapped, from this file.
struct Registration {
    std::uint64_t id = 0;
    std::string windows_name;
    std::filesystem::path linux_path; // canonical
    bool is_program = false;
    const ModuleExportTable* exports = nullptr; // read lazily: filled by static init
    ModuleEntryProc entry = nullptr;
    std::uint64_t load_context = 0; // 0: mapped at program start (load-time link)
};

// The resources of one module file, loaded on first use.
struct ResourceState {
    bool loaded = false;
    std::shared_ptr<const res::ResourceDirectory> directory;
    std::string error;                  // why the section could not be read
    std::vector<std::uint32_t> handles; // HRSRC per entry, 0 = not handed out yet
};

struct Module {
    std::string windows_name;
    std::filesystem::path linux_path; // resolved: the module's identity
    // The file as it was found, a link where it was reached through one: the
    // place its Windows name gives (a plug-in looks beside itself from there).
    std::filesystem::path found_path;
    std::uint64_t registration = 0; // 0: none (a plain library or a data file)
    const ModuleExportTable* exports = nullptr;
    ModuleEntryProc entry = nullptr;
    void* dl_handle = nullptr;
    int references = 1;
    bool pinned = false;    // linked at load time or the program: never unloaded
    bool data_only = false; // LOAD_LIBRARY_AS_DATAFILE
    bool is_program = false;
    bool attached = false;
    std::vector<std::uint32_t> implicit; // modules mapped by this one's load
    std::vector<std::string> withheld;   // export names its attach entry withheld
    ResourceState resources;
};

// A module entry for what a registration describes (name, file, exports,
// entry); the caller sets how it is held.
std::unique_ptr<Module> module_from(const Registration& r);

class Registry {
  public:
    static Registry& instance();

    // The loader lock: held across loads, frees and attach/detach calls.
    std::recursive_mutex& lock() { return lock_; }

    // Called by the static initialisers and finalisers of the modules.
    std::uint64_t add_registration(Registration r);
    void remove_registration(std::uint64_t id);

    // Registrations made while the given load was in progress.
    std::uint64_t begin_load_context();
    void end_load_context(std::uint64_t previous);
    std::uint64_t current_context() const { return current_context_; }
    std::vector<Registration> registrations_of_context(std::uint64_t context) const;
    std::optional<Registration> registration_for_path(const std::filesystem::path& canonical) const;

    HandleTable<Module>& modules() { return modules_; }

    // Creates the program's entry and attaches the libraries linked at load
    // time that are not attached yet. Idempotent.
    void attach_linked_modules();
    std::uint32_t program_module();

    // The module a handle names; NULL names the program.
    Module* find(HMODULE module, std::uint32_t* handle_out = nullptr);
    // First loaded (non-data) module with this Windows name or Linux path.
    std::uint32_t find_by_name(std::string_view windows_name) const;
    std::uint32_t find_by_path(const std::filesystem::path& canonical, bool data_only) const;

    // Runs a module's entry; false when an attach was refused.
    bool call_entry(std::uint32_t handle, Module& m, DWORD reason, LPVOID reserved);
    // Removes an entry and the resource handles it handed out.
    void erase(std::uint32_t handle);

  private:
    Registry() = default;

    std::recursive_mutex lock_;
    std::vector<Registration> registrations_;
    std::uint64_t next_registration_ = 1;
    std::uint64_t current_context_ = 0;
    std::uint64_t next_context_ = 1;
    HandleTable<Module> modules_{HandleKind::Module};
    std::uint32_t program_ = 0;
};

// The canonical Linux path of a file (symlinks resolved), or the path as is.
std::filesystem::path canonical_path(const std::filesystem::path& p);
// The running program's file.
std::filesystem::path program_file();

// Loads the module's resource directory when not done yet.
const res::ResourceDirectory* module_resources(Module& m);
// Invalidates the HRSRC handles a module handed out (resources.cpp).
void release_resource_handles(ResourceState& state);

} // namespace zw::modules
