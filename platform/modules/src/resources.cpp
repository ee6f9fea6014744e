// FindResource, LoadResource, LockResource and the other resource calls.
#include <cstdlib>

#include "module_registry.h"
#include "resource_lookup.h"
#include "win/resources.h"
#include "zw/resource_names.h"

namespace zw::modules {
namespace {

// The shared pointer keeps the parsed directory alive for as long as the handle exists, so the
// data calls need only the handle and can ignore their module argument.
struct ResourceRef {
    std::shared_ptr<const res::ResourceDirectory> directory;
    std::size_t index = 0;
};

HandleTable<ResourceRef>& resource_handles() {
    static auto* table = new HandleTable<ResourceRef>(HandleKind::Resource);
    return *table;
}

const res::ResourceDirectory* directory_of(Module& m) {
    const res::ResourceDirectory* dir = module_resources(m);
    return dir;
}

// The HRSRC of entry `index` of module `m`; the same handle every time.
std::uint32_t handle_for(Module& m, std::size_t index) {
    // A slot of 0 means no handle has been issued yet. Indexing adds no slot, so `index` must be
    // that of an existing entry. The caller holds the registry lock, which keeps two threads from
    // issuing two handles for one entry.
    auto& slot = m.resources.handles[index];
    if (!slot) {
        auto ref = std::make_unique<ResourceRef>();
        ref->directory = m.resources.directory;
        ref->index = index;
        slot = resource_handles().insert(std::move(ref));
    }
    return slot;
}

HRSRC find(HMODULE module, LPCSTR type, LPCSTR name, std::optional<std::uint16_t> language) {
    if (!type || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& reg = Registry::instance();
    std::lock_guard g(reg.lock());
    Module* m = reg.find(module);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const res::ResourceDirectory* dir = directory_of(*m);
    if (!dir) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    res::ResourceId type_id = resource_id_from(type);
    res::ResourceId name_id = resource_id_from(name);
    const res::ResourceDirectory::Entry* e = dir->find(type_id, name_id, language);
    if (!e) {
        // Splits a miss into two errors: if some entry has this type, only the name or the
        // language failed to match.
        bool type_known = false;
        for (const auto& any : dir->entries()) type_known = type_known || any.type.matches(type_id);
        SetLastError(type_known ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    // The entry pointer points into the contiguous entries, so the subtraction gives its index:
    // the third entry yields 2.
    return HRSRC(handle_for(*m, static_cast<std::size_t>(e - dir->entries().data())));
}

ResourceRef* ref_of(std::uint32_t handle) {
    return resource_handles().find(handle);
}

} // namespace

// Integer values are recognised before anything is dereferenced, since such a pointer carries a
// number and not an address.
res::ResourceId resource_id_from(LPCSTR value) {
    if (IS_INTRESOURCE(value))
        return res::ResourceId::number(
            static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(value)));
    if (value[0] == '#') {
        char* end = nullptr;
        unsigned long n = std::strtoul(value + 1, &end, 10);
        // "#16" becomes number 16. "#" has no digits, "#16x" has a tail and "#70000" exceeds 16
        // bits, so each of these stays a text name.
        if (end != value + 1 && *end == '\0' && n <= 0xFFFF)
            return res::ResourceId::number(static_cast<std::uint16_t>(n));
    }
    return res::ResourceId::text(value);
}

std::optional<std::span<const std::uint8_t>>
find_module_resource(HMODULE module, const res::ResourceId& type, const res::ResourceId& name,
                     std::optional<std::uint16_t> language) {
    auto& reg = Registry::instance();
    std::lock_guard g(reg.lock());
    Module* m = reg.find(module);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return std::nullopt;
    }
    const res::ResourceDirectory* dir = directory_of(*m);
    const res::ResourceDirectory::Entry* e = dir ? dir->find(type, name, language) : nullptr;
    if (!e) {
        // An unknown type and an unknown name share one error here, whereas find tells them apart.
        SetLastError(dir ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_DATA_NOT_FOUND);
        return std::nullopt;
    }
    return dir->data(*e);
}

// Erasing a handle drops its share of the directory, and the old HRSRC values no longer resolve
// through ref_of. Zero slots were never issued and are skipped.
void release_resource_handles(ResourceState& state) {
    for (std::uint32_t h : state.handles)
        if (h) resource_handles().erase(h);
    state.handles.clear();
}

} // namespace zw::modules

// Name comes before type here, but type before name in FindResourceEx and in find, so the two
// arguments are swapped on the way.
HRSRC FindResource(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
    return zw::modules::find(hModule, lpType, lpName, std::nullopt);
}

HRSRC FindResourceEx(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage) {
    return zw::modules::find(hModule, lpType, lpName, wLanguage);
}

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) {
    if (!zw::modules::ref_of(hResInfo.value)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // The resource's handle doubles as its loaded-data handle.
    return HGLOBAL(hResInfo.value);
}

// Hands out a pointer into the directory's own bytes, with const cast away only to fit the
// signature. A bad handle gives null and leaves the last error as it was.
LPVOID LockResource(HGLOBAL hResData) {
    auto* ref = zw::modules::ref_of(hResData.value);
    if (!ref) return nullptr;
    const auto& e = ref->directory->entries()[ref->index];
    return const_cast<std::uint8_t*>(ref->directory->data(e).data());
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo) {
    auto* ref = zw::modules::ref_of(hResInfo.value);
    if (!ref) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return ref->directory->entries()[ref->index].size;
}

// There is nothing to release, because LoadResource returns the HRSRC's own handle and the
// directory owns the bytes. FALSE is the Win32 success value for this call.
BOOL FreeResource(HGLOBAL) {
    return FALSE;
}

constexpr DWORD kErrorResourceEnumUserStop = 15106;

BOOL EnumResourceNames(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc,
                       LONG_PTR lParam) {
    if (!lpType || !lpEnumFunc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Names are copied under the registry lock and the callbacks run after it is released, so a
    // callback does not run inside the lock and the list cannot change under the loop.
    std::vector<zw::res::ResourceId> names;
    {
        auto& reg = zw::modules::Registry::instance();
        std::lock_guard g(reg.lock());
        auto* m = reg.find(hModule);
        if (!m) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        const zw::res::ResourceDirectory* dir = zw::modules::module_resources(*m);
        auto type = zw::modules::resource_id_from(lpType);
        if (dir) {
            for (const auto& e : dir->entries()) {
                if (!e.type.matches(type)) continue;
                bool seen = false;
                // A name stored in several languages has several entries but is reported once, at
                // the place of its first entry.
                for (const auto& n : names) seen = seen || n.matches(e.name);
                if (!seen) names.push_back(e.name);
            }
        }
    }
    // A module with no resources at all also ends here, so it gets the type error and not the data
    // error that find sets.
    if (names.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    for (auto& n : names) {
        // A text name is passed as a pointer into the local list, so it is valid only until this
        // function returns.
        LPSTR arg = n.is_name() ? n.name.data() : MAKEINTRESOURCE(n.id);
        if (!lpEnumFunc(hModule, lpType, arg, lParam)) {
            SetLastError(kErrorResourceEnumUserStop);
            return FALSE;
        }
    }
    return TRUE;
}

// Reverse lookup by address: `data` must be exactly the start of a resource, as LockResource
// returns it. A pointer into the middle of one, or to a copy, matches nothing and gives an empty
// string.
std::string zw::resource_name_at(const void* data, LPCSTR type) {
    if (!data || !type) return {};
    const zw::res::ResourceId type_id = zw::modules::resource_id_from(type);
    auto& reg = zw::modules::Registry::instance();
    std::lock_guard g(reg.lock());
    std::string found;
    reg.modules().for_each([&](std::uint32_t, zw::modules::Module& m) {
        // Returning from the lambda ends the work on one module only, so this test makes the
        // remaining modules pass without a search.
        if (!found.empty()) return;
        const zw::res::ResourceDirectory* dir = zw::modules::module_resources(m);
        if (!dir) return;
        for (const auto& e : dir->entries()) {
            if (!e.type.matches(type_id) || dir->data(e).data() != data) continue;
            // A numbered resource comes back as "#16", a form that resource_id_from turns into the
            // number again.
            found = e.name.is_name() ? e.name.name : "#" + std::to_string(e.name.id);
            return;
        }
    });
    return found;
}
