// The clipboard of the process: memory blocks by format, owned by the
// clipboard once set, with CF_TEXT, CF_OEMTEXT and CF_UNICODETEXT made
// from one another on request, and delayed rendering.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "atoms.h"
#include "messaging.h"
#include "remote_windows.h"
#include "text_buffer.h"
#include "win/clipboard.h"
#include "win/core.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/user.h"
#include "window_table.h"
#include "zw/codepage.h"
#include "zw/shared_clipboard.h"

using namespace zw::win;

namespace {

// A synthesized entry was made from another text format. It is never used as a source for further
// conversion and is dropped when new text is set.
struct Entry {
    ULONG_PTR handle = 0; // 0: promised (delayed rendering)
    bool synthesized = false;
};

// Formats are kept in a map, so they are enumerated in ascending number. `open_window` is the
// window given to OpenClipboard and becomes `owner` only through EmptyClipboard. `sequence` rises
// on emptying and on setting data, but not when a text format is synthesized. `changed` collects
// whether the viewer must be told on closing.
struct Clipboard {
    bool open = false;
    DWORD open_thread = 0;
    HWND open_window;
    HWND owner;
    HWND viewer;
    std::map<UINT, Entry> formats;
    DWORD sequence = 1;
    bool changed = false;
};

// Allocated once and not freed, so calls made while static objects are being destroyed still find
// it.
Clipboard& clip() {
    static auto* c = new Clipboard;
    return *c;
}

std::shared_ptr<zw::SharedClipboard>& shared_slot() {
    static auto* s = new std::shared_ptr<zw::SharedClipboard>;
    return *s;
}

// The desktop's clipboard when one is installed.
std::shared_ptr<zw::SharedClipboard> shared() {
    // Returned as a copy of the pointer, which keeps the object alive for the whole call even if
    // set_shared_clipboard replaces it meanwhile.
    return shared_slot();
}

bool gdi_format(UINT f) {
    return f == CF_BITMAP || f == CF_PALETTE || (f >= CF_GDIOBJFIRST && f <= CF_GDIOBJLAST);
}

// The format decides how a handle is released: GDI objects are deleted, other handles are freed as
// global memory, and CF_OWNERDISPLAY is left alone. A promised entry has nothing to free.
void free_entry(UINT format, const Entry& e) {
    if (!e.handle) return;
    if (gdi_format(format))
        DeleteObject(HGDIOBJ(static_cast<std::uint32_t>(e.handle)));
    else if (format != CF_OWNERDISPLAY)
        GlobalFree(HGLOBAL(static_cast<std::uint32_t>(e.handle)));
}

bool opened_by_caller() {
    Clipboard& c = clip();
    return c.open && c.open_thread == current_thread_id();
}

std::string read_text(ULONG_PTR handle) {
    HGLOBAL h(static_cast<std::uint32_t>(handle));
    const char* p = static_cast<const char*>(GlobalLock(h));
    if (!p) return {};
    std::size_t size = GlobalSize(h);
    // The search for the terminator is bounded by the block size, so text that lacks one is still
    // read within its block.
    std::string s(p, strnlen(p, size));
    GlobalUnlock(h);
    return s;
}

HGLOBAL block_of(const void* data, std::size_t bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes);
    if (void* p = GlobalLock(h)) {
        std::memcpy(p, data, bytes);
        GlobalUnlock(h);
    }
    return h;
}

// Makes one text format from another that is present.
ULONG_PTR synthesize(UINT format) {
    // All conversions pass through code page 1252, with CF_TEXT preferred as the source, then
    // CF_OEMTEXT, then CF_UNICODETEXT. Characters outside that code page therefore cannot survive
    // even from Unicode to OEM text. Promised and synthesized entries do not count as sources, and
    // 0 is returned when no other is found.
    Clipboard& c = clip();
    auto have = [&](UINT f) {
        auto it = c.formats.find(f);
        return it != c.formats.end() && it->second.handle && !it->second.synthesized
                   ? it->second.handle
                   : 0;
    };
    std::string ansi;
    if (ULONG_PTR t = have(CF_TEXT))
        ansi = read_text(t);
    else if (ULONG_PTR o = have(CF_OEMTEXT))
        ansi = zw::cp850_to_cp1252(read_text(o));
    else if (ULONG_PTR u = have(CF_UNICODETEXT)) {
        HGLOBAL h(static_cast<std::uint32_t>(u));
        const auto* p = static_cast<const char16_t*>(GlobalLock(h));
        if (!p) return 0;
        // The size is in bytes and the loop counts 16-bit units: a 10-byte block holds at most 5,
        // with or without a terminator.
        std::size_t n = GlobalSize(h) / 2, len = 0;
        while (len < n && p[len]) ++len;
        ansi = zw::utf16_to_cp1252(std::u16string_view(p, len));
        GlobalUnlock(h);
    } else {
        return 0;
    }
    HGLOBAL out;
    if (format == CF_UNICODETEXT) {
        std::u16string w = zw::cp1252_to_utf16(ansi);
        // The terminator is copied too: "Hi" takes (2 + 1) * 2 = 6 bytes here and 3 bytes in the
        // branch below.
        out = block_of(w.c_str(), (w.size() + 1) * 2);
    } else {
        std::string s = format == CF_OEMTEXT ? zw::cp1252_to_cp850(ansi) : ansi;
        out = block_of(s.c_str(), s.size() + 1);
    }
    // Kept in the map, so the clipboard owns the block and a second request for the format returns
    // the same handle.
    c.formats[format] = Entry{out.value, true};
    return out.value;
}

bool text_format(UINT f) {
    return f == CF_TEXT || f == CF_OEMTEXT || f == CF_UNICODETEXT;
}

bool any_text(const Clipboard& c) {
    return std::any_of(c.formats.begin(), c.formats.end(),
                       [](const auto& e) { return text_format(e.first); });
}

} // namespace

BOOL OpenClipboard(HWND owner) {
    if (auto d = shared()) return d->open(owner);
    Clipboard& c = clip();
    // Only another thread is turned away; the thread that has the clipboard open may open it
    // again, which replaces the window and clears `changed`.
    if (c.open && c.open_thread != current_thread_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.open = true;
    c.open_thread = current_thread_id();
    c.open_window = owner;
    c.changed = false;
    return TRUE;
}

BOOL CloseClipboard() {
    if (auto d = shared()) {
        bool changed = false;
        if (!d->close(&changed)) return FALSE;
        // The viewer is kept in this process even when a shared clipboard holds the data, so it is
        // told from here.
        HWND viewer = clip().viewer;
        if (changed && IsWindow(viewer)) SendMessage(viewer, WM_DRAWCLIPBOARD, 0, 0);
        return TRUE;
    }
    Clipboard& c = clip();
    if (!opened_by_caller()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    // Closed before the viewer is told, so that its WM_DRAWCLIPBOARD handler can open the
    // clipboard and read it.
    c.open = false;
    c.open_window = HWND();
    if (c.changed && IsWindow(c.viewer)) SendMessage(c.viewer, WM_DRAWCLIPBOARD, 0, 0);
    c.changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (auto d = shared()) return d->empty();
    Clipboard& c = clip();
    if (!opened_by_caller()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    // The old owner hears of the loss while its data is still there; the handles are freed after
    // that. Ownership then passes to the window that opened the clipboard, which may be null.
    if (c.owner && IsWindow(c.owner)) SendMessage(c.owner, WM_DESTROYCLIPBOARD, 0, 0);
    for (const auto& [f, e] : c.formats) free_entry(f, e);
    c.formats.clear();
    c.owner = c.open_window;
    ++c.sequence;
    c.changed = true;
    return TRUE;
}

// The clipboard takes over the handle, and the caller must not free it afterwards. A null handle
// is a promise, which GetClipboardData redeems by sending WM_RENDERFORMAT to the owner. Format 0
// is refused with the same error as a clipboard that is not open.
AnyValue SetClipboardData(UINT format, AnyHandle data) {
    if (auto d = shared()) return AnyValue{d->set(format, data.value)};
    Clipboard& c = clip();
    if (!opened_by_caller() || format == 0) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return AnyValue{};
    }
    auto it = c.formats.find(format);
    if (it != c.formats.end()) free_entry(format, it->second);
    // A new text replaces what was made from the old one.
    if (text_format(format)) {
        for (auto i = c.formats.begin(); i != c.formats.end();) {
            if (text_format(i->first) && i->second.synthesized) {
                free_entry(i->first, i->second);
                i = c.formats.erase(i);
            } else {
                ++i;
            }
        }
    }
    c.formats[format] = Entry{data.value, false};
    ++c.sequence;
    c.changed = true;
    return AnyValue{data.value};
}

AnyValue GetClipboardData(UINT format) {
    if (auto d = shared()) return AnyValue{d->get(format)};
    Clipboard& c = clip();
    if (!opened_by_caller()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return AnyValue{};
    }
    auto it = c.formats.find(format);
    if (it == c.formats.end()) {
        // Reached only when the format itself is absent. A text format that was set directly is
        // returned as it is, without conversion.
        if (text_format(format) && any_text(c)) return AnyValue{synthesize(format)};
        return AnyValue{};
    }
    if (!it->second.handle && IsWindow(c.owner)) {
        // Delayed rendering: the owner puts the data there now.
        SendMessage(c.owner, WM_RENDERFORMAT, format, 0);
        // The handler may have changed the map, so the old iterator cannot be relied on. If the
        // owner supplied nothing, the handle is still 0 and the caller gets null.
        it = c.formats.find(format);
        if (it == c.formats.end()) return AnyValue{};
    }
    return AnyValue{it->second.handle};
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (auto d = shared()) return d->available(format);
    Clipboard& c = clip();
    if (c.formats.count(format)) return TRUE;
    return text_format(format) && any_text(c) ? TRUE : FALSE;
}

int CountClipboardFormats() {
    if (auto d = shared()) return d->count();
    Clipboard& c = clip();
    int n = 0;
    for (const auto& [f, e] : c.formats)
        if (!e.synthesized) ++n;
    // Any text makes all three text formats count, once each. With just CF_TEXT set, the loop
    // above gives 1 and this one adds 2, making 3. The total stays 3 after CF_OEMTEXT has been
    // synthesized, because that entry is skipped above and counted here.
    if (any_text(c))
        for (UINT f : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT})
            if (!c.formats.count(f) || c.formats[f].synthesized) ++n;
    return n;
}

UINT EnumClipboardFormats(UINT format) {
    if (auto d = shared()) return d->next_format(format);
    Clipboard& c = clip();
    if (!opened_by_caller()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return 0;
    }
    // The list is rebuilt on each call and the position found again from the format passed in.
    // With CF_TEXT (1) and CF_BITMAP (2) set, the sequence is 1, 2, 7, 13 and then 0: formats that
    // were set come first, obtainable text formats after them.
    std::vector<UINT> list;
    for (const auto& [f, e] : c.formats)
        if (!e.synthesized) list.push_back(f);
    if (any_text(c))
        for (UINT f : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT})
            if (std::find(list.begin(), list.end(), f) == list.end()) list.push_back(f);
    // A return of 0 means either the end of the list or a failure, and the cleared error code lets
    // the caller tell them apart.
    SetLastError(0);
    if (format == 0) return list.empty() ? 0 : list.front();
    auto it = std::find(list.begin(), list.end(), format);
    if (it == list.end() || ++it == list.end()) return 0;
    return *it;
}

// Uses the shared name table when one is installed, else the global atoms. GetClipboardFormatName
// chooses in the same way, so both hooks of the table should be installed together.
UINT RegisterClipboardFormat(LPCSTR name) {
    if (!name || !*name) return 0;
    if (const auto& names = zw::win::shared_names(); names.register_name)
        return names.register_name(name);
    return global_atoms().add(name);
}

int GetClipboardFormatName(UINT format, LPSTR buffer, int size) {
    // Numbers below the string atoms are predefined formats, which have no registered name.
    if (format < kFirstStringAtom) return 0;
    if (const auto& names = zw::win::shared_names(); names.name_of) {
        auto name = names.name_of(format);
        if (!name || !buffer || size <= 0) return 0;
        return static_cast<int>(copy_to_buffer(*name, buffer, static_cast<std::size_t>(size)));
    }
    return static_cast<int>(GlobalGetAtomName(static_cast<ATOM>(format), buffer, size));
}

HWND GetClipboardOwner() {
    if (auto d = shared()) return d->owner();
    // The owner may have been destroyed since it was recorded, so a dead handle is reported as
    // null.
    return IsWindow(clip().owner) ? clip().owner : HWND();
}
HWND GetOpenClipboardWindow() {
    if (auto d = shared()) return d->open_window();
    return clip().open ? clip().open_window : HWND();
}

// Only the head of the viewer chain is stored. The caller gets the previous head and must pass
// clipboard messages on to it.
HWND SetClipboardViewer(HWND viewer) {
    HWND next = clip().viewer;
    clip().viewer = viewer;
    return IsWindow(next) ? next : HWND();
}

BOOL ChangeClipboardChain(HWND remove, HWND next) {
    if (clip().viewer == remove) clip().viewer = next;
    return TRUE;
}

DWORD GetClipboardSequenceNumber() {
    if (auto d = shared()) return d->sequence();
    return clip().sequence;
}

// Passing null returns to the in-process clipboard, whose contents were left untouched in the
// meantime.
void zw::set_shared_clipboard(std::shared_ptr<SharedClipboard> clipboard) {
    shared_slot() = std::move(clipboard);
}
