// LoadLibrary, FreeLibrary, GetProcAddress and the module queries.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "library_search.h"
#include "module_registry.h"
#include "win/modules.h"
#include "zw/codepage.h"
#include "zw/module.h"
#include "zw/paths.h"
#include "zw/res/elf_section.h"
#include "zw/res/resource_directory.h"

namespace zw::modules {
namespace {

// Any one of these flags makes LoadLibraryEx read the file for its resources alone, without
// running its code.
constexpr DWORD kDataFlags =
    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;

// The Windows error for a failed dlopen of an ELF file.
DWORD error_for_dlopen(const char* message) {
    // dlerror gives only text, so the error is chosen by phrases in it; a null or unfamiliar
    // message counts as a bad file.
    std::string_view m = message ? message : "";
    if (m.find("undefined symbol") != std::string_view::npos) return ERROR_PROC_NOT_FOUND;
    if (m.find("cannot open shared object") != std::string_view::npos) return ERROR_MOD_NOT_FOUND;
    return ERROR_BAD_EXE_FORMAT;
}

// One more reference; for a library we mapped, one more loader reference
// too, so that each FreeLibrary drops exactly one.
void take_reference(Module& m) {
    m.references++;
    // RTLD_NOLOAD maps nothing new and only raises the loader's count. The returned handle equals
    // m.dl_handle, so FreeLibrary can close that one once for each reference.
    if (!m.pinned && !m.data_only && m.dl_handle)
        ::dlopen(m.linux_path.c_str(), RTLD_NOW | RTLD_NOLOAD);
}

// Makes a module from the file's resource section without dlopen, so no code of the file runs. A
// file already in the registry gets one more reference instead of a second module.
HMODULE load_data_file(const std::filesystem::path& file, const std::string& windows_name) {
    auto& reg = Registry::instance();
    auto canonical = canonical_path(file);
    // A module already loaded as code serves data loads too.
    if (std::uint32_t h = reg.find_by_path(canonical, false)) {
        take_reference(*reg.modules().find(h));
        return HMODULE(h);
    }
    if (std::uint32_t h = reg.find_by_path(canonical, true)) {
        take_reference(*reg.modules().find(h));
        return HMODULE(h);
    }
    auto m = std::make_unique<Module>();
    m->windows_name = windows_name;
    m->linux_path = canonical;
    m->found_path = file;
    m->data_only = true;
    auto section = res::read_elf_section(canonical, res::kSectionName);
    if (!section) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    // Set whether or not the section exists: a valid ELF file without resources still loads, just
    // with no directory.
    m->resources.loaded = true;
    if (section->found) {
        auto dir = res::ResourceDirectory::parse(std::move(section->bytes));
        if (!dir) {
            SetLastError(ERROR_BAD_EXE_FORMAT);
            return nullptr;
        }
        m->resources.directory =
            std::make_shared<const res::ResourceDirectory>(std::move(dir.value()));
        // One slot for each directory entry, all starting at 0. The directory must be in place
        // first, as the count is taken from it.
        m->resources.handles.assign(m->resources.directory->entries().size(), 0);
    }
    std::uint32_t h = reg.modules().insert(std::move(m));
    // The insert reports failure as handle 0, which then goes back to the caller as a null module.
    if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return HMODULE(h);
}

// Entries for the modules a dlopen mapped; `target` is the requested file.
struct Mapped {
    std::uint32_t target = 0;
    std::vector<std::uint32_t> implicit;
};

// Undoes a failed load: detaches what was attached, in reverse order.
void unwind(Registry& reg, const std::vector<std::uint32_t>& attached_order, const Mapped& mapped,
            void* dl) {
    // Only modules whose attach succeeded are in this list, so no module gets a detach here
    // without an attach.
    for (auto it = attached_order.rbegin(); it != attached_order.rend(); ++it) {
        if (Module* m = reg.modules().find(*it))
            reg.call_entry(*it, *m, DLL_PROCESS_DETACH, nullptr);
    }
    // The loader handles are saved before erase removes the modules that hold them, and closed
    // last, when no entry point has to run any more.
    std::vector<void*> handles;
    for (std::uint32_t h : mapped.implicit) {
        if (Module* m = reg.modules().find(h); m && m->dl_handle) handles.push_back(m->dl_handle);
        reg.erase(h);
    }
    if (mapped.target) reg.erase(mapped.target);
    if (dl) ::dlclose(dl);
    for (void* h : handles) ::dlclose(h);
}

// Maps a library and attaches it together with the libraries it brings in. The static initialisers
// run inside dlopen and register their modules; those registrations become registry entries, and
// then the entry points are called, the target's last. A refusal by any of them undoes the whole
// load.
HMODULE load_code_file(const std::filesystem::path& file, const std::string& windows_name) {
    auto& reg = Registry::instance();
    auto canonical = canonical_path(file);
    if (std::uint32_t h = reg.find_by_path(canonical, false)) {
        take_reference(*reg.modules().find(h));
        return HMODULE(h);
    }
    // The system loader trusts the file: one cut short inside a loaded
    // segment crashes the caller. Only a whole ELF file goes on to it.
    if (!res::check_elf_complete(canonical)) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }

    // Has to come before dlopen, so that whatever registers itself during the mapping is counted
    // to this load.
    std::uint64_t previous = reg.begin_load_context();
    const std::uint64_t context = reg.current_context();
    // RTLD_NOW makes a missing symbol fail here rather than at a later call, and RTLD_LOCAL keeps
    // the library's symbols out of the lookups of others.
    void* dl = ::dlopen(canonical.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Copied at once, because a later loader call can replace or clear the message.
    const char* dl_message = dl ? nullptr : ::dlerror();
    std::string dl_error = dl_message ? dl_message : "";
    // The static initialisers that ran inside dlopen registered these.
    std::vector<Registration> newcomers = reg.registrations_of_context(context);
    // Stands before the test of dl, so the previous context returns after a failed load as well.
    reg.end_load_context(previous);
    if (!dl) {
        SetLastError(error_for_dlopen(dl_error.c_str()));
        return nullptr;
    }

    Mapped mapped;
    std::vector<std::uint32_t> order; // attach order
    std::optional<Registration> target_reg;
    for (const auto& r : newcomers) {
        if (r.linux_path == canonical && !target_reg) {
            target_reg = r;
            continue;
        }
        if (r.is_program) continue;
        auto m = module_from(r);
        // The reference this load holds on the library it brought in.
        m->dl_handle = ::dlopen(r.linux_path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        std::uint32_t h = reg.modules().insert(std::move(m));
        mapped.implicit.push_back(h);
        order.push_back(h);
    }
    // Mapped earlier and never unmapped: its registration is still there.
    if (!target_reg) target_reg = reg.registration_for_path(canonical);
    std::unique_ptr<Module> target;
    if (target_reg) {
        target = module_from(*target_reg);
    } else {
        // A library that registered nothing still becomes a module, known by its file name and
        // path.
        target = std::make_unique<Module>();
        target->windows_name = windows_name;
        target->linux_path = canonical;
    }
    target->found_path = file;
    target->dl_handle = dl;
    mapped.target = reg.modules().insert(std::move(target));
    Module* t = reg.modules().find(mapped.target);
    // FreeLibrary walks this list to release the dependencies along with the target.
    t->implicit = mapped.implicit;
    // Added last, so the libraries the target depends on are attached before it.
    order.push_back(mapped.target);

    std::vector<std::uint32_t> attached;
    for (std::uint32_t h : order) {
        Module* m = reg.modules().find(h);
        bool ok = reg.call_entry(h, *m, DLL_PROCESS_ATTACH, nullptr);
        if (!ok) {
            // The refusing module gets its detach at once, as documented.
            reg.call_entry(h, *m, DLL_PROCESS_DETACH, nullptr);
            // The refusing module is not yet in attached, so unwind does not detach it a second
            // time.
            unwind(reg, attached, mapped, dl);
            // Set after unwind, since the detach calls run library code that may change the last
            // error.
            SetLastError(ERROR_DLL_INIT_FAILED);
            return nullptr;
        }
        attached.push_back(h);
    }
    return HMODULE(mapped.target);
}

} // namespace
} // namespace zw::modules

using zw::modules::Module;
using zw::modules::Registry;

HMODULE LoadLibraryEx(LPCSTR lpLibFileName, HANDLE, DWORD dwFlags) {
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& reg = Registry::instance();
    // Held until the function returns, so also while dlopen and the entry points run.
    std::lock_guard g(reg.lock());
    // Comes before the search by name, so that modules linked into the program can be found by it.
    reg.attach_linked_modules();
    const bool data_only = (dwFlags & zw::modules::kDataFlags) != 0;
    std::string name = zw::modules::with_default_extension(lpLibFileName);
    if (!zw::modules::has_path(name)) {
        // A module of that name already loaded is used, wherever it lies.
        if (std::uint32_t h = reg.find_by_name(name)) {
            zw::modules::take_reference(*reg.modules().find(h));
            return HMODULE(h);
        }
    }
    // Reached for a name with a path or one not loaded yet. An already loaded file is still
    // recognised further on, by its canonical path.
    auto file = zw::modules::find_library_file(name);
    if (!file) return nullptr;
    std::string windows_name = zw::windows_name_from_linux(file->filename().string());
    return data_only ? zw::modules::load_data_file(*file, windows_name)
                     : zw::modules::load_code_file(*file, windows_name);
}

HMODULE LoadLibrary(LPCSTR lpLibFileName) {
    return LoadLibraryEx(lpLibFileName, nullptr, 0);
}

BOOL FreeLibrary(HMODULE hLibModule) {
    auto& reg = Registry::instance();
    std::lock_guard g(reg.lock());
    Module* m = hLibModule ? reg.modules().find(hLibModule.value) : nullptr;
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const std::uint32_t handle = hLibModule.value;
    // A pinned module is never unloaded: its count stops at 1 and further calls still succeed.
    if (m->pinned) {
        if (m->references > 1) m->references--;
        return TRUE;
    }
    // While references remain, this drops one loader reference, the counterpart of the dlopen in
    // take_reference. The detach below runs only when the count reaches zero.
    if (--m->references > 0) {
        if (m->dl_handle) ::dlclose(m->dl_handle);
        return TRUE;
    }
    // A data-only module was never mapped as code, so it has no entry point to call and nothing to
    // close.
    if (m->data_only) {
        reg.erase(handle);
        return TRUE;
    }
    reg.call_entry(handle, *m, DLL_PROCESS_DETACH, nullptr);
    // The handle and the list are copied out because erase removes the module that holds them.
    void* dl = m->dl_handle;
    std::vector<std::uint32_t> implicit = m->implicit;
    reg.erase(handle);
    // The libraries this one brought in lose the reference it held.
    std::vector<void*> dep_handles;
    // Runs against the attach order. Each library loses one reference and one loader handle, but
    // is detached and erased only if nothing else still holds it.
    for (auto it = implicit.rbegin(); it != implicit.rend(); ++it) {
        Module* dep = reg.modules().find(*it);
        if (!dep) continue;
        if (dep->dl_handle) dep_handles.push_back(dep->dl_handle);
        if (--dep->references > 0) continue;
        reg.call_entry(*it, *dep, DLL_PROCESS_DETACH, nullptr);
        reg.erase(*it);
    }
    // The mappings go last, because the detach calls above run code inside them.
    if (dl) ::dlclose(dl);
    for (void* h : dep_handles) ::dlclose(h);
    return TRUE;
}

// Searches the module's export table by name, with regard to case, or by ordinal.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    auto& reg = Registry::instance();
    std::lock_guard g(reg.lock());
    Module* m = reg.find(hModule);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!lpProcName || m->data_only || !m->exports) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // A value that fits in 16 bits, such as 5, is an ordinal and not an address, so it must not be
    // read as a string.
    const bool by_ordinal = IS_INTRESOURCE(lpProcName);
    const auto ordinal = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(lpProcName));
    const zw::ModuleExportTable& table = *m->exports;
    for (std::size_t i = 0; i < table.count; ++i) {
        const zw::ModuleExport& e = table.entries[i];
        bool hit = by_ordinal ? (ordinal != 0 && e.ordinal == ordinal)
                              : (e.name && std::strcmp(e.name, lpProcName) == 0);
        // A withheld export ends the search as not found, even when it was asked for by ordinal.
        if (hit && e.name && std::find(m->withheld.begin(), m->withheld.end(), e.name) != m->withheld.end())
            break;
        if (hit && e.address) return reinterpret_cast<FARPROC>(const_cast<void*>(e.address));
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

namespace zw {

// From here on GetProcAddress fails for this name in this module. Returns false for an unknown
// module or a null name, and does not check that such an export exists.
bool withhold_export(HMODULE module, const char* name) {
    auto& reg = zw::modules::Registry::instance();
    std::lock_guard g(reg.lock());
    zw::modules::Module* m = reg.find(module);
    if (!m || !name) return false;
    m->withheld.emplace_back(name);
    return true;
}

}  // namespace zw

// Finds a loaded module without adding a reference, so the result must not be passed to
// FreeLibrary on its own account.
HMODULE GetModuleHandle(LPCSTR lpModuleName) {
    auto& reg = Registry::instance();
    std::lock_guard g(reg.lock());
    reg.attach_linked_modules();
    if (!lpModuleName) return HMODULE(reg.program_module());
    std::string name = zw::modules::with_default_extension(lpModuleName);
    if (zw::modules::has_path(name)) {
        if (auto linux_path = zw::to_linux_path(name)) {
            if (std::uint32_t h = reg.find_by_path(zw::modules::canonical_path(*linux_path), false))
                return HMODULE(h);
        }
    } else {
        if (std::uint32_t h = reg.find_by_name(name)) return HMODULE(h);
        // The program answers to its name with or without ".EXE".
        Module* prog = reg.modules().find(reg.program_module());
        std::string bare = zw::modules::with_default_extension(lpModuleName, "");
        // For a program named APP the candidates are APP and APP.EXE, so both app and app.exe find
        // it.
        for (const std::string& candidate : {prog->windows_name, prog->windows_name + ".EXE"}) {
            if (zw::equal_nocase_1252(candidate, bare) || zw::equal_nocase_1252(candidate, name))
                return HMODULE(reg.program_module());
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    std::string path;
    {
        auto& reg = Registry::instance();
        std::lock_guard g(reg.lock());
        Module* m = reg.find(hModule);
        if (!m || m->data_only) {
            SetLastError(m ? ERROR_INVALID_HANDLE : ERROR_MOD_NOT_FOUND);
            if (lpFilename && nSize) lpFilename[0] = '\0';
            return 0;
        }
        // The path under which the file was found comes first; the canonical one serves when that
        // is empty or has no Windows form.
        auto windows = m->found_path.empty() ? std::nullopt : zw::to_windows_path(m->found_path);
        if (!windows) windows = zw::to_windows_path(m->linux_path);
        if (windows) {
            path = *windows;
        } else {
            // Outside every drive no Windows path names the file: its Linux
            // path, rooted, without a drive letter.
            path = zw::windows_name_from_linux(m->linux_path.string());
            for (char& c : path)
                if (c == '/') c = '\\';
        }
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The terminator needs a place too: a path of 8 characters with nSize 8 is cut to 7 plus the
    // terminator, and the call returns 8. A path that fits returns its length without the
    // terminator.
    if (path.size() >= nSize) {
        std::memcpy(lpFilename, path.data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

BOOL DisableThreadLibraryCalls(HMODULE) {
    return TRUE;
}

namespace zw {

void attach_linked_modules() {
    auto& reg = modules::Registry::instance();
    std::lock_guard g(reg.lock());
    reg.attach_linked_modules();
}

// Returns a copy, so the path stays valid after the lock is released and the module is freed;
// empty for an unknown module.
std::filesystem::path module_linux_path(HMODULE module) {
    auto& reg = modules::Registry::instance();
    std::lock_guard g(reg.lock());
    Module* m = reg.find(module);
    return m ? m->linux_path : std::filesystem::path();
}

std::string module_windows_name(HMODULE module) {
    auto& reg = modules::Registry::instance();
    std::lock_guard g(reg.lock());
    Module* m = reg.find(module);
    return m ? m->windows_name : std::string();
}

// Looks only in the handle table, so a null handle gives 0, as does one already freed.
int module_reference_count(HMODULE module) {
    auto& reg = modules::Registry::instance();
    std::lock_guard g(reg.lock());
    Module* m = module ? reg.modules().find(module.value) : nullptr;
    return m ? m->references : 0;
}

} // namespace zw
