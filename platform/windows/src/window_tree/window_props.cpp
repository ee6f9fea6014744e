// Window properties keyed by integer atoms or names.
#include <algorithm>
#include <cstring>

#include "atoms.h"
#include "remote_windows.h"
#include "win/errors.h"
#include "win/window.h"
#include "window_table.h"
#include "zw/codepage.h"

using namespace zw::win;

namespace {

// A property key: any integer up to 0xBFFF, or a name matched without case.
struct Key {
    ATOM atom = 0;
    std::string name;
};

bool make_key(LPCSTR name, Key& key) {
    if (!name) return false;
    if (IS_INTRESOURCE(name)) {
        key.atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
        return key.atom != 0;
    }
    if (auto n = int_atom_of(name)) {
        key.atom = *n;
        return key.atom != 0;
    }
    key.name = name;
    return !key.name.empty();
}

std::vector<Property>::iterator find_prop(Window* w, const Key& key) {
    return std::find_if(w->props.begin(), w->props.end(), [&](const Property& p) {
        if (!key.name.empty()) return !p.name.empty() && zw::equal_nocase_1252(p.name, key.name);
        return p.name.empty() ? p.atom == key.atom
                              : global_atoms().find(p.name.c_str()) == key.atom;
    });
}

} // namespace

BOOL SetProp(HWND hwnd, LPCSTR name, AnyHandle data) {
    Window* w = checked_window(hwnd);
    Key key;
    if (!w || !make_key(name, key)) {
        if (w) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto it = find_prop(w, key);
    if (it != w->props.end()) {
        it->value = data.value;
        return TRUE;
    }
    w->props.push_back(Property{key.atom, key.name, data.value});
    return TRUE;
}

AnyValue GetProp(HWND hwnd, LPCSTR name) {
    Window* w = find_window(hwnd);
    Key key;
    if (!w || !make_key(name, key)) return AnyValue{};
    auto it = find_prop(w, key);
    return it == w->props.end() ? AnyValue{} : AnyValue{it->value};
}

AnyValue RemoveProp(HWND hwnd, LPCSTR name) {
    // Another process's window: integer atoms only, the name does not cross.
    if (is_remote(hwnd)) {
        if (!IS_INTRESOURCE(name)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return AnyValue{};
        }
        auto atom = static_cast<std::int64_t>(reinterpret_cast<ULONG_PTR>(name));
        return AnyValue{
            static_cast<ULONG_PTR>(remote_value(hwnd, zw::WindowCall::RemoveProp, {atom}))};
    }
    Window* w = checked_window(hwnd);
    Key key;
    if (!w || !make_key(name, key)) return AnyValue{};
    auto it = find_prop(w, key);
    if (it == w->props.end()) return AnyValue{};
    ULONG_PTR v = it->value;
    w->props.erase(it);
    return AnyValue{v};
}

namespace {

// Calls `call(key, value)` for each property, the newest first, until it
// answers 0; answers the last result, -1 when none was called. The calls
// see a copy, so that they may add and remove properties.
template <class Call>
int enum_props(Window* w, Call call) {
    std::vector<Property> props = w->props;
    int last = -1;
    for (auto it = props.rbegin(); it != props.rend(); ++it) {
        LPSTR key = it->name.empty() ? reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(it->atom))
                                     : it->name.data();
        last = call(key, HANDLE(static_cast<std::uint32_t>(it->value)));
        if (!last) break;
    }
    return last;
}

} // namespace

int EnumPropsEx(HWND hwnd, PROPENUMPROCEX proc, LPARAM lParam) {
    Window* w = checked_window(hwnd);
    if (!w || !proc) return -1;
    return enum_props(w, [&](LPSTR key, HANDLE value) {
        return proc(hwnd, key, value, static_cast<ULONG_PTR>(lParam));
    });
}

int EnumProps(HWND hwnd, PROPENUMPROC proc) {
    Window* w = checked_window(hwnd);
    if (!w || !proc) return -1;
    return enum_props(w, [&](LPSTR key, HANDLE value) { return proc(hwnd, key, value); });
}
