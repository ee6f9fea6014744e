/*
 * Keeps the modules of the process, from static initialiser to handle. Each ModuleRegistration
 * object adds a Registration while its file is being mapped and removes it when destroyed;
 * attach_linked_modules later turns the load-time ones into Module entries and runs their entry
 * procedures. Registrations and modules are separate lists tied by the registration id, so a
 * module can outlive its registration. The lock is recursive because locked methods call each
 * other, and entry procedures run under it may call back in.
 */
#include "module_registry.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "zw/codepage.h"
#include "zw/module_registration.h"
#include "zw/paths.h"
#include "zw/res/elf_section.h"

namespace zw::modules {

std::filesystem::path canonical_path(const std::filesystem::path& p) {
    char buf[PATH_MAX];
    if (::realpath(p.c_str(), buf)) return std::filesystem::path(buf);
    // realpath fails for a file that does not exist; the path is then only tidied as text,
    // "/a/b/../c" to "/a/c", with no links resolved.
    return p.lexically_normal();
}

std::filesystem::path program_file() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}

std::unique_ptr<Module> module_from(const Registration& r) {
    auto m = std::make_unique<Module>();
    m->windows_name = r.windows_name;
    m->linux_path = r.linux_path;
    m->registration = r.id;
    m->exports = r.exports;
    m->entry = r.entry;
    return m;
}

Registry& Registry::instance() {
    // Built on first use: modules register from their static initialisers.
    static Registry* registry =
        new Registry(); // never destroyed: finalisers of modules still unregister
    return *registry;
}

std::uint64_t Registry::add_registration(Registration r) {
    std::lock_guard g(lock_);
    // Ids start at 1, which leaves 0 free to mean "no registration" in Module.
    r.id = next_registration_++;
    r.load_context = current_context_;
    registrations_.push_back(std::move(r));
    return registrations_.back().id;
}

void Registry::remove_registration(std::uint64_t id) {
    std::lock_guard g(lock_);
    std::erase_if(registrations_, [id](const Registration& r) { return r.id == id; });
    // A module whose file is gone can no longer be called.
    modules_.for_each([id](std::uint32_t, Module& m) {
        // The entry stays in the table, so its handle still resolves; only the pointers into the
        // unmapped file are cleared.
        if (m.registration == id) {
            m.registration = 0;
            m.exports = nullptr;
            m.entry = nullptr;
        }
    });
}

// Loads can nest, so the caller keeps the returned value and hands it to end_load_context. From
// context 0, a load gets 1 and a load inside it gets 2; ending them restores 1, then 0. Numbers
// are not reused, so registrations of different loads stay apart. Neither method locks: the caller
// holds the loader lock throughout.
std::uint64_t Registry::begin_load_context() {
    std::uint64_t previous = current_context_;
    current_context_ = next_context_++;
    return previous;
}

void Registry::end_load_context(std::uint64_t previous) {
    current_context_ = previous;
}

std::vector<Registration> Registry::registrations_of_context(std::uint64_t context) const {
    std::vector<Registration> out;
    for (const auto& r : registrations_)
        if (r.load_context == context) out.push_back(r);
    return out;
}

std::optional<Registration>
Registry::registration_for_path(const std::filesystem::path& canonical) const {
    for (const auto& r : registrations_)
        if (!r.is_program && r.linux_path == canonical) return r;
    return std::nullopt;
}

std::uint32_t Registry::program_module() {
    std::lock_guard g(lock_);
    // The handle is remembered, but checked against the table before it is reused.
    if (program_ && modules_.contains(program_)) return program_;
    auto m = std::make_unique<Module>();
    m->pinned = true;
    m->is_program = true;
    for (const auto& r : registrations_) {
        if (!r.is_program) continue;
        m->windows_name = r.windows_name;
        m->linux_path = r.linux_path;
        m->registration = r.id;
        m->exports = r.exports;
        break;
    }
    // No program registration was found, so the entry is described from the executable file alone,
    // without exports.
    if (m->registration == 0) {
        m->linux_path = canonical_path(program_file());
        m->windows_name = windows_name_from_linux(m->linux_path.filename().string());
    }
    program_ = modules_.insert(std::move(m));
    return program_;
}

void Registry::attach_linked_modules() {
    std::lock_guard g(lock_);
    static bool folder_registered = false;
    if (!folder_registered) {
        folder_registered = true;
        auto exe = program_file();
        if (!exe.empty()) register_program_folder(exe.parent_path());
    }
    // The program gets its entry first, so a NULL module handle already resolves when the
    // libraries' entries run.
    program_module();
    // Registrations are in the order the dynamic loader initialised the
    // libraries: dependencies first, as attach order must be.
    std::vector<Registration> pending;
    // Context 0 marks what was mapped at program start. Modules already in the table are passed
    // over, which makes repeated calls harmless. The rest are copied out first, because an entry
    // procedure may load a library and so change registrations_ during the loop.
    for (const auto& r : registrations_) {
        if (r.load_context != 0 || r.is_program) continue;
        bool known = false;
        modules_.for_each(
            [&](std::uint32_t, Module& m) { known = known || m.registration == r.id; });
        if (!known) pending.push_back(r);
    }
    for (const auto& r : pending) {
        auto m = module_from(r);
        m->pinned = true;
        std::uint32_t h = modules_.insert(std::move(m));
        Module* mod = modules_.find(h);
        // A library linked at load time that refuses to start stops the
        // program, as the target system does.
        static int static_load = 1;
        // The reserved argument is non-null for a library linked at load time, the DllMain
        // convention for telling it from one loaded at run time.
        if (!call_entry(h, *mod, DLL_PROCESS_ATTACH, &static_load)) {
            std::fprintf(stderr, "%s: initialisation of %s failed\n",
                         program_file().filename().c_str(), r.windows_name.c_str());
            // _Exit ends the process without running static destructors or atexit handlers.
            std::_Exit(1);
        }
    }
}

Module* Registry::find(HMODULE module, std::uint32_t* handle_out) {
    std::uint32_t h = module ? module.value : program_module();
    if (handle_out) *handle_out = h;
    return modules_.find(h);
}

std::uint32_t Registry::find_by_name(std::string_view windows_name) const {
    std::uint32_t found = 0;
    modules_.for_each([&](std::uint32_t h, Module& m) {
        // for_each visits the whole table, so found is tested to keep the first match. Data-only
        // modules do not answer to a name; 0 means no match.
        if (found || m.data_only) return;
        if (zw::equal_nocase_1252(m.windows_name, windows_name)) found = h;
    });
    return found;
}

std::uint32_t Registry::find_by_path(const std::filesystem::path& canonical, bool data_only) const {
    std::uint32_t found = 0;
    modules_.for_each([&](std::uint32_t h, Module& m) {
        if (!found && m.data_only == data_only && m.linux_path == canonical) found = h;
    });
    return found;
}

bool Registry::call_entry(std::uint32_t handle, Module& m, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Set before the entry runs and left set when it returns FALSE, so a later detach still
        // reaches a module that refused to attach.
        m.attached = true;
        if (!m.entry) return true;
        return m.entry(HINSTANCE(handle), reason, reserved) != FALSE;
    }
    if (!m.attached) return true;
    // Cleared before the call, so a second detach, even one made from inside the entry, does
    // nothing.
    m.attached = false;
    if (m.entry) m.entry(HINSTANCE(handle), reason, reserved);
    return true;
}

void Registry::erase(std::uint32_t handle) {
    auto m = modules_.erase(handle);
    // The table has given up the module but m still owns it, so its resource state is alive while
    // the handles are released.
    if (m) release_resource_handles(m->resources);
    if (handle == program_) program_ = 0;
}

const res::ResourceDirectory* module_resources(Module& m) {
    if (!m.resources.loaded) {
        // Set before reading, so a failure is not retried: the error text is kept and later calls
        // return null. A file without the section also gives null, but with no error text.
        m.resources.loaded = true;
        auto section = res::read_elf_section(m.linux_path, res::kSectionName);
        if (!section) {
            m.resources.error = section.error();
        } else if (section->found) {
            auto dir = res::ResourceDirectory::parse(std::move(section->bytes));
            if (dir) {
                m.resources.directory =
                    std::make_shared<const res::ResourceDirectory>(std::move(dir.value()));
                // One slot per directory entry, in the same order; 0 means no handle has been
                // given out for it.
                m.resources.handles.assign(m.resources.directory->entries().size(), 0);
            } else {
                m.resources.error = dir.error();
            }
        }
    }
    return m.resources.directory.get();
}

} // namespace zw::modules

namespace zw::detail {

ModuleRegistration::ModuleRegistration(const char* windows_name, bool is_program,
                                       const void* anchor, const ModuleExportTable* exports,
                                       const ModuleEntryProc* entry) {
    modules::Registration r;
    r.windows_name = windows_name;
    r.is_program = is_program;
    r.exports = exports;
    // The entry procedure's value is copied here, while for exports only the table's address is
    // kept.
    r.entry = entry ? *entry : nullptr;
    if (is_program) {
        r.linux_path = modules::canonical_path(modules::program_file());
    } else {
        Dl_info info{};
        // anchor is an address inside the module; dladdr reports which mapped file contains it. If
        // that fails, linux_path stays empty.
        if (::dladdr(anchor, &info) && info.dli_fname)
            r.linux_path = modules::canonical_path(info.dli_fname);
    }
    id_ = modules::Registry::instance().add_registration(std::move(r));
}

ModuleRegistration::~ModuleRegistration() {
    modules::Registry::instance().remove_registration(id_);
}

} // namespace zw::detail
