/*
 * Keeps the one process-wide list of window classes behind a single lock and answers the Win32
 * class calls from it. RegisterClass widens its argument to the extended form, and both register
 * calls end in add_class, which checks the name for clashes and copies the caller's fields into a
 * shared WindowClass. Searches go through lookup, which prefers the module's own class to a global
 * one and a global one to a system one. The built-in classes must be in place before a search or
 * an application's registration, so those paths call ensure_system_classes first. The class word
 * and long calls start from a window and work on its class object directly.
 */
#include "class_registry.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "atoms.h"
#include "procedures.h"
#include "remote_windows.h"
#include "system_classes.h"
#include "text_buffer.h"
#include "win/errors.h"
#include "window_table.h"
#include "zw/codepage.h"
#include "zw/window_classes.h"

namespace zw::win {

namespace {

struct Registry {
    // Recursive because UnregisterClass holds it while calling lookup, which locks it again; a
    // plain mutex would deadlock there.
    std::recursive_mutex mutex;
    std::vector<std::shared_ptr<WindowClass>> classes;
};

Registry& registry() {
    // Allocated once and not destroyed, so class calls made from static destructors at exit still
    // find a live registry.
    static Registry* r = new Registry;
    return *r;
}

bool global_or_system(const WindowClass& c) {
    return c.system || (c.style & CS_GLOBALCLASS);
}

// Matches a class name given as text or as an integer atom.
bool name_matches(const WindowClass& c, LPCSTR name) {
    // An integer name is compared with the atom, so a class registered by text is also found
    // through the atom that add_class returned for it.
    if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    return zw::equal_nocase_1252(c.name, name);
}

// Three passes give the search order, whatever order the classes were registered in. The result
// shares ownership, so it stays usable after the lock is dropped, even if the class is
// unregistered meanwhile.
std::shared_ptr<WindowClass> lookup(LPCSTR name, HINSTANCE instance, bool include_system) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& c : r.classes)
        if (!global_or_system(*c) && c->instance == instance && name_matches(*c, name)) return c;
    for (auto& c : r.classes)
        if (!c->system && (c->style & CS_GLOBALCLASS) && name_matches(*c, name)) return c;
    if (include_system)
        for (auto& c : r.classes)
            if (c->system && name_matches(*c, name)) return c;
    return nullptr;
}

} // namespace

std::shared_ptr<WindowClass> find_class(LPCSTR name, HINSTANCE instance) {
    if (!name) return nullptr;
    // Runs before the registry lock is taken. The first call registers classes and needs that lock
    // itself, so a thread holding it while waiting here could deadlock with the one doing the
    // work.
    ensure_system_classes();
    return lookup(name, instance, true);
}

// Returns the class atom, or 0 on failure. Nothing enters the list until every check has passed.
// It must not call ensure_system_classes, because that function calls it from inside its own
// once-only block.
ATOM add_class(const WNDCLASSEX& wc, bool system) {
    if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
        wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // A name is taken when the module has it, or a global or system class has it.
    for (auto& c : r.classes) {
        if (!name_matches(*c, wc.lpszClassName)) continue;
        // Two modules may each have a local class "Foo". A new global or system "Foo" clashes with
        // either of them, since it would be visible to both.
        bool clash = global_or_system(*c) || (wc.style & CS_GLOBALCLASS) || system ||
                     c->instance == wc.hInstance;
        if (clash) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    auto c = std::make_shared<WindowClass>();
    if (IS_INTRESOURCE(wc.lpszClassName)) {
        c->atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(wc.lpszClassName));
        // The number is also kept as text, so atom 0x8002 gets the name "#32770" and a search for
        // that string finds the class.
        c->name = "#" + std::to_string(c->atom);
    } else {
        c->name = wc.lpszClassName;
        // Takes a reference on the atom, which UnregisterClass gives back.
        c->atom = global_atoms().add(wc.lpszClassName);
        if (!c->atom) return 0;
    }
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->cls_extra = wc.cbClsExtra;
    c->wnd_extra = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->icon_small = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    if (wc.lpszMenuName) {
        // A numbered menu is kept as its number. A named one is copied, so the caller's string
        // need not outlive the call.
        if (IS_INTRESOURCE(wc.lpszMenuName)) {
            c->menu_id = reinterpret_cast<ULONG_PTR>(wc.lpszMenuName);
        } else {
            c->menu_name = wc.lpszMenuName;
        }
    }
    // Class extra bytes start at zero, and their count stays fixed from here on.
    c->extra.assign(static_cast<std::size_t>(wc.cbClsExtra), 0);
    c->system = system;
    r.classes.push_back(c);
    return c->atom;
}

std::shared_ptr<WindowClass> desktop_class() {
    ensure_system_classes();
    // The atom under which ensure_system_classes registers the desktop class. System classes are
    // matched without regard to module, so an empty instance will do.
    return lookup(MAKEINTATOM(0x8001), HINSTANCE(), true);
}

} // namespace zw::win

using namespace zw::win;

// Passing true makes the class visible to every module and keeps UnregisterClass from finding it.
ATOM zw::register_system_class(const WNDCLASSEX& wc) {
    return add_class(wc, true);
}

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Called here and not in add_class, which itself runs during the built-in registration and
    // would wait on itself.
    ensure_system_classes();
    return add_class(*wc, false);
}

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The older structure has no small icon, so that field gets an empty handle.
    WNDCLASSEX ex{sizeof(WNDCLASSEX), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                  wc->cbWndExtra,     wc->hInstance,    wc->hIcon,         wc->hCursor,
                  wc->hbrBackground,  wc->lpszMenuName, wc->lpszClassName, HICON()};
    ensure_system_classes();
    return add_class(ex, false);
}

BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance) {
    if (!class_name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // System classes are left out of this search, so trying to unregister one reports that the
    // class does not exist.
    auto c = lookup(class_name, instance, false);
    if (!c || (!(c->style & CS_GLOBALCLASS) && c->instance != instance)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class with live windows stays registered, as those windows still depend on it.
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    // For a class registered by text this releases the atom reference add_class took, whether the
    // caller names the class by text or by atom.
    if (!IS_INTRESOURCE(class_name) || c->atom >= kFirstStringAtom) global_atoms().remove(c->atom);
    r.classes.erase(std::remove(r.classes.begin(), r.classes.end(), c), r.classes.end());
    return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE instance, LPCSTR class_name, LPWNDCLASSEX wc) {
    auto c = find_class(class_name, instance);
    if (!c || !wc) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->cls_extra;
    wc->cbWndExtra = c->wnd_extra;
    // System classes report no owning module, whatever instance they were registered with.
    wc->hInstance = c->system ? HINSTANCE() : c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    // A numbered menu goes back in its integer form. A named one is a pointer into the class
    // object, and no menu at all gives null.
    wc->lpszMenuName = c->menu_id ? reinterpret_cast<LPCSTR>(c->menu_id)
                                  : (c->menu_name.empty() ? nullptr : c->menu_name.c_str());
    // Class names are kept by the registry, so the pointer stays valid while
    // the class lives, as on the target system.
    wc->lpszClassName = IS_INTRESOURCE(class_name) ? class_name : c->name.c_str();
    wc->hIconSm = c->icon_small;
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR class_name, LPWNDCLASS wc) {
    WNDCLASSEX ex{};
    ex.cbSize = sizeof ex;
    if (!GetClassInfoEx(instance, class_name, &ex)) return FALSE;
    // A null wc still returns TRUE when the class exists, so the call can serve as a plain
    // existence test.
    if (wc)
        *wc =
            WNDCLASS{ex.style, ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                     ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
    std::string remote_name;
    Window* w = nullptr;
    if (is_remote(hwnd)) {
        auto r = remote_call(hwnd, zw::WindowCall::GetClassName);
        if (!r || !buffer || size <= 0) return 0;
        remote_name = r->text;
    } else {
        w = checked_window(hwnd);
        if (!w || !buffer || size <= 0) return 0;
    }
    // The branches mix stored strings with a temporary, so the result is a copy, and the const
    // reference keeps it alive to the end of the function.
    const std::string& name = !w ? remote_name : w->cls ? w->cls->name : std::string();
    // The size counts the terminator: "BUTTON" into 5 chars gives "BUTT" and returns 4.
    return static_cast<int>(copy_to_buffer(name, buffer, static_cast<std::size_t>(size)));
}

namespace {

// Reads or writes a class word; `width` is 2, 4 or 8 bytes.
bool class_extra_access(WindowClass& c, int index, int width, ULONG_PTR* read,
                        const ULONG_PTR* write) {
    // The whole value must fit. With 8 extra bytes and a width of 4, index 4 is accepted and index
    // 5 is refused.
    if (index < 0 || index + width > c.cls_extra) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    auto* p = c.extra.data() + index;
    ULONG_PTR old = 0;
    // Copied bytewise because the index need not be aligned. A narrow read leaves the upper bytes
    // of old at zero.
    std::memcpy(&old, p, static_cast<std::size_t>(width));
    if (read) *read = old;
    if (write) std::memcpy(p, write, static_cast<std::size_t>(width));
    return true;
}

// `wide`: the pointer-sized form (GetClassLongPtr) rather than the 32-bit one.
ULONG_PTR class_long(HWND hwnd, int index, bool wide, const LONG_PTR* set) {
    Window* w = checked_window(hwnd);
    if (!w || !w->cls) return 0;
    WindowClass& c = *w->cls;
    // Non-negative indexes address the class extra bytes; the negative GCL_ constants below name
    // fields.
    if (index >= 0) {
        ULONG_PTR old = 0;
        ULONG_PTR v = set ? static_cast<ULONG_PTR>(*set) : 0;
        if (!class_extra_access(c, index, wide ? 8 : 4, &old, set ? &v : nullptr)) return 0;
        return old;
    }
    ULONG_PTR old = 0;
    // Handles hold a 32-bit value, so the new one is rebuilt from the low half of the argument,
    // after the old one has been saved.
    auto handle_field = [&](auto& field) {
        old = field.value;
        if (set) field = std::remove_reference_t<decltype(field)>(static_cast<std::uint32_t>(*set));
    };
    switch (index) {
    case GCL_HCURSOR:
        handle_field(c.cursor);
        break;
    case GCL_HICON:
        handle_field(c.icon);
        break;
    case GCL_HICONSM:
        handle_field(c.icon_small);
        break;
    case GCL_HBRBACKGROUND:
        handle_field(c.background);
        break;
    case GCL_HMODULE:
        handle_field(c.instance);
        break;
    case GCL_STYLE:
        old = c.style;
        if (set) c.style = static_cast<UINT>(*set);
        break;
    case GCL_CBWNDEXTRA:
        old = static_cast<ULONG_PTR>(c.wnd_extra);
        break;
    case GCL_CBCLSEXTRA:
        // This count bounds access to the extra bytes, so a set call leaves it alone and just
        // reads it.
        old = static_cast<ULONG_PTR>(c.cls_extra);
        break;
    case GCW_ATOM:
        old = c.atom;
        break;
    case GCL_MENUNAME:
        old = c.menu_id ? c.menu_id : reinterpret_cast<ULONG_PTR>(c.menu_name.c_str());
        break;
    case GCL_WNDPROC:
        // The pointer-sized call returns the address itself. The 32-bit call returns a procedure
        // handle, since an address may not fit.
        old = wide ? reinterpret_cast<ULONG_PTR>(c.proc)
                   : procedure_handle(reinterpret_cast<void*>(c.proc));
        if (set)
            c.proc = reinterpret_cast<WNDPROC>(resolve_procedure(static_cast<ULONG_PTR>(*set)));
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

} // namespace

DWORD GetClassLong(HWND hwnd, int index) {
    return static_cast<DWORD>(class_long(hwnd, index, false, nullptr));
}
DWORD SetClassLong(HWND hwnd, int index, LONG value) {
    // Going through DWORD avoids sign extension: -1 becomes 0xFFFFFFFF. A procedure handle with
    // its top bit set thus still fits in 32 bits, as resolve_procedure requires.
    LONG_PTR v = static_cast<LONG_PTR>(static_cast<DWORD>(value));
    return static_cast<DWORD>(class_long(hwnd, index, false, &v));
}
ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
    return class_long(hwnd, index, true, nullptr);
}
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
    return class_long(hwnd, index, true, &value);
}

WORD GetClassWord(HWND hwnd, int index) {
    Window* w = checked_window(hwnd);
    if (!w || !w->cls) return 0;
    if (index == GCW_ATOM) return w->cls->atom;
    // Stays 0 if the access is refused, so a bad index returns 0 with the error set.
    ULONG_PTR old = 0;
    class_extra_access(*w->cls, index, 2, &old, nullptr);
    return static_cast<WORD>(old);
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
    Window* w = checked_window(hwnd);
    if (!w || !w->cls) return 0;
    ULONG_PTR old = 0;
    ULONG_PTR v = value;
    // Reads the old word before writing the new one, so the previous value is returned.
    class_extra_access(*w->cls, index, 2, &old, &v);
    return static_cast<WORD>(old);
}
