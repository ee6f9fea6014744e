// Menus: the objects and the calls that build and query them.
#include "menus.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "geometry.h"
#include "messaging.h"
#include "text_buffer.h"
#include "win/errors.h"
#include "win/menu.h"
#include "win/modules.h"
#include "win/resources.h"
#include "win/user.h"
#include "window_table.h"
#include "zw/handle_table.h"
#include "zw/menu_template.h"

namespace zw::win {

namespace {

zw::HandleTable<Menu>& menus() {
    // The table is allocated once and not deleted, so menus can still be looked up while other
    // static objects are torn down at exit.
    static auto* t = new zw::HandleTable<Menu>(zw::HandleKind::Menu);
    return *t;
}

HMENU new_menu() {
    // The table owns the object from here on. Callers hold a handle, and a Menu pointer lasts
    // until the entry is erased.
    return HMENU(menus().insert(std::make_unique<Menu>()));
}

// The item a position or command names; commands are searched in submenus too.
struct Found {
    // Null means that nothing was found. Otherwise it may be a submenu of the one searched, so
    // callers must edit this menu and not the one they were given.
    Menu* menu = nullptr;
    std::size_t index = 0;
};

// A position is looked up in the given menu alone. A command is tried on the direct items first,
// then depth first through the submenus, and last against submenu handles, so a direct command
// wins over an equal id deeper down.
Found locate(HMENU handle, UINT item, UINT flags) {
    Menu* m = find_menu(handle);
    if (!m) return {};
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return {};
        return {m, item};
    }
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (!(it.type & MF_POPUP) && it.id == item) return {m, i};
    }
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (it.type & MF_POPUP) {
            Found f = locate(it.submenu, item, flags);
            if (f.menu) return f;
        }
    }
    // A popup item may be named by its submenu handle.
    for (std::size_t i = 0; i < m->items.size(); ++i)
        if ((m->items[i].type & MF_POPUP) && m->items[i].submenu.value == item) return {m, i};
    return {};
}

// The two masks split the flags of a call between the type and the state of an item. Bits in
// neither, such as MF_BYPOSITION, are lookup hints and are not stored.
constexpr UINT kTypeBits = MF_SEPARATOR | MF_POPUP | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK |
                           MF_MENUBREAK | MFT_RADIOCHECK | MF_HELP;
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

// Two arguments change meaning with the flags: id_or_popup is a submenu handle for MF_POPUP and a
// command otherwise, while text is a bitmap handle, the owner's data or a string. A separator
// ignores its text.
MenuItem make_item(UINT flags, UINT_PTR id_or_popup, LPCSTR text) {
    MenuItem it;
    it.type = flags & kTypeBits;
    it.state = flags & kStateBits;
    if (flags & MF_POPUP) {
        it.submenu = HMENU(static_cast<std::uint32_t>(id_or_popup));
    } else {
        it.id = static_cast<UINT>(id_or_popup);
    }
    if (flags & MF_BITMAP)
        it.bitmap = HBITMAP(static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(text)));
    else if (flags & MF_OWNERDRAW)
        it.data = reinterpret_cast<ULONG_PTR>(text);
    else if (!(flags & MF_SEPARATOR) && text)
        it.text = text;
    return it;
}

void destroy_menu_tree(HMENU handle) {
    // The menu leaves the table before its submenus are visited. If a handle turns up twice, or a
    // menu contains itself, the second erase finds nothing and the recursion ends.
    auto m = menus().erase(handle.value);
    if (!m) return;
    for (MenuItem& it : m->items)
        if (it.type & MF_POPUP) destroy_menu_tree(it.submenu);
}

HMENU default_system_menu() {
    // The commands are the SC_ values, because track_system_menu sends the chosen id as
    // WM_SYSCOMMAND. The ids also let update_system_menu find the items without relying on
    // positions.
    HMENU m = new_menu();
    AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    return m;
}

// The system menu's items follow the window's state when it opens.
void update_system_menu(Window* w, HMENU m) {
    // For a maximized window with a thick frame and both boxes, Restore and Minimize are enabled
    // while Move, Size and Maximize are greyed.
    bool min = (w->style & WS_MINIMIZE) != 0, max = (w->style & WS_MAXIMIZE) != 0;
    bool sizable = (w->style & WS_THICKFRAME) != 0;
    auto set = [&](UINT id, bool enabled) {
        // The result is ignored on purpose of lookup by command: if a program has removed one of
        // these items, the call finds nothing and the others are still updated.
        EnableMenuItem(m, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    set(SC_RESTORE, min || max);
    set(SC_MOVE, !max);
    set(SC_SIZE, sizable && !min && !max);
    set(SC_MINIMIZE, (w->style & WS_MINIMIZEBOX) && !min);
    set(SC_MAXIMIZE, (w->style & WS_MAXIMIZEBOX) && !max);
}

HMENU build_from_template(const std::vector<zw::MenuTemplateItem>& items) {
    HMENU m = new_menu();
    for (const auto& it : items) {
        // MF_END marks the last item of a level in the template and has the same bit as MF_HILITE,
        // so leaving it in would store a highlighted state. MF_POPUP is added back below, together
        // with a real submenu handle.
        UINT flags = it.flags & ~static_cast<UINT>(MF_END | MF_POPUP);
        if (it.is_popup()) {
            // The submenu is built first because its handle has to be there when the parent item
            // is appended. From then on, destroying the parent destroys it too.
            HMENU sub = build_from_template(it.children);
            AppendMenu(m, flags | MF_POPUP, static_cast<UINT_PTR>(sub.value), it.text.c_str());
        } else if (it.is_separator()) {
            AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(m, flags | MF_STRING, it.id, it.text.c_str());
        }
    }
    return m;
}

} // namespace

Menu* find_menu(HMENU menu) {
    // The pointer belongs to the table. Look it up again after anything that can run a program's
    // code, since a handler may destroy the menu.
    return menus().find(menu.value);
}

void destroy_window_menus(Window* w) {
    if (w->sys_menu) destroy_menu_tree(w->sys_menu);
    w->sys_menu = HMENU();
    // A child's menu field is not treated as a menu, so it is cleared without destroying anything.
    // Both fields are reset to null handles, so a second call does nothing.
    if (w->menu && !w->is_child()) destroy_menu_tree(w->menu);
    w->menu = HMENU();
}

void track_system_menu(Window* w) {
    if (!(w->style & WS_SYSMENU)) return;
    // This call also creates the menu on first use, so the item states are set just afterwards,
    // each time it opens.
    HMENU m = GetSystemMenu(w->handle, FALSE);
    if (!m) return;
    update_system_menu(w, m);
    RECT wr = window_rect_on_screen(w);
    int x = wr.left + 3, y = wr.top + 3 + 19;
    UINT cmd = track_popup(m, x, y, TPM_RETURNCMD | TPM_LEFTALIGN, w->handle, true);
    if (cmd && find_window(w->handle)) send(w, WM_SYSCOMMAND, cmd, 0);
}

} // namespace zw::win

using namespace zw::win;

HMENU CreateMenu() {
    return new_menu();
}
HMENU CreatePopupMenu() {
    // The same kind of object serves as a menu bar and as a popup; the table keeps no difference
    // between them.
    return new_menu();
}

BOOL DestroyMenu(HMENU menu) {
    if (!find_menu(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // Submenus go with it, so a program that wants to keep one must take it out with RemoveMenu
    // first.
    destroy_menu_tree(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return find_menu(menu) ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id_or_popup, LPCSTR item) {
    Menu* m = find_menu(menu);
    if (!m) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    m->items.push_back(make_item(flags, id_or_popup, item));
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_popup, LPCSTR item) {
    Menu* m = find_menu(menu);
    if (!m) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // The position 0xFFFFFFFF asks for the end of the menu, whichever way items are named.
    if (position == 0xFFFFFFFF) return AppendMenu(menu, flags & ~MF_BYPOSITION, id_or_popup, item);
    Found f = locate(menu, position, flags);
    if (!f.menu) {
        // A position past the end also appends: position 5 in a menu of 3 items makes a fourth. An
        // unknown command has no such fallback and fails.
        if (flags & MF_BYPOSITION)
            return AppendMenu(menu, flags & ~MF_BYPOSITION, id_or_popup, item);
        return FALSE;
    }
    // The new item goes in front of the one found, in the menu that holds it, which may be a
    // submenu. The lookup flag is stripped first, as it says nothing about the item.
    f.menu->items.insert(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.index),
                         make_item(flags & ~MF_BYPOSITION, id_or_popup, item));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id_or_popup, LPCSTR item) {
    Found f = locate(menu, position, flags);
    if (!f.menu) return FALSE;
    // The whole item is replaced, so a check mark or grey state is lost unless the new flags carry
    // it.
    f.menu->items[f.index] = make_item(flags & ~MF_BYPOSITION, id_or_popup, item);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    Found f = locate(menu, position, flags);
    if (!f.menu) return FALSE;
    // The item is copied because erasing it would leave a reference pointing at another item or
    // past the end, and its submenu handle is needed afterwards.
    MenuItem it = f.menu->items[f.index];
    f.menu->items.erase(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.index));
    if (it.type & MF_POPUP) destroy_menu_tree(it.submenu);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    Found f = locate(menu, position, flags);
    if (!f.menu) return FALSE;
    // Unlike DeleteMenu, this leaves a submenu alive. Its handle stays valid, and the caller can
    // attach it elsewhere or must destroy it.
    f.menu->items.erase(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.index));
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT check) {
    Found f = locate(menu, id, check);
    // All bits set means that no item was found, which can't be confused with the old state, 0 or
    // MF_CHECKED.
    if (!f.menu) return static_cast<DWORD>(-1);
    MenuItem& it = f.menu->items[f.index];
    DWORD old = it.state & MF_CHECKED;
    // The check argument holds both the lookup flag and the new state, so only its MF_CHECKED bit
    // may reach the item.
    it.state = (it.state & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    Menu* m = find_menu(menu);
    if (!m) return FALSE;
    bool found = false;
    for (UINT i = first; i <= last; ++i) {
        Found f = locate(menu, i, flags);
        // Gaps in the range are allowed: an id or position without an item is skipped.
        if (!f.menu) continue;
        MenuItem& it = f.menu->items[f.index];
        if (i == check) {
            it.state |= MF_CHECKED;
            // The chosen item takes the round mark. The others lose their check but keep their
            // type, so an item chosen earlier is still drawn with a bullet if it is checked again.
            it.type |= MFT_RADIOCHECK;
            found = true;
        } else {
            it.state &= ~MF_CHECKED;
        }
    }
    return found ? TRUE : FALSE;
}

BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable) {
    Found f = locate(menu, id, enable);
    // -1 marks a missing item, since 0 is a valid answer meaning that the item was enabled before.
    if (!f.menu) return -1;
    MenuItem& it = f.menu->items[f.index];
    BOOL old = static_cast<BOOL>(it.state & (MF_GRAYED | MF_DISABLED));
    // MF_ENABLED is zero, so enabling works by clearing both bits. Enabling an item that was only
    // greyed returns MF_GRAYED, 1, and leaves neither bit set.
    it.state = (it.state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    Found f = locate(menu, id, flags);
    if (!f.menu) return static_cast<UINT>(-1);
    const MenuItem& it = f.menu->items[f.index];
    UINT state = it.state | it.type;
    if (it.type & MF_POPUP) {
        Menu* sub = find_menu(it.submenu);
        UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
        // For a submenu the item count moves above the low byte of flags: 5 items and MF_POPUP
        // alone give 0x0510. The mask keeps higher flags from mixing with the count.
        return (count << 8) | (state & 0xFF);
    }
    return state;
}

UINT GetMenuItemID(HMENU menu, int position) {
    Menu* m = find_menu(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& it = m->items[static_cast<std::size_t>(position)];
    // An item with a submenu has no command of its own, so it gives the same -1 as a bad position.
    if (it.type & MF_POPUP) return static_cast<UINT>(-1);
    return it.id;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = find_menu(menu);
    if (!m) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return -1;
    }
    return static_cast<int>(m->items.size());
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = find_menu(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return HMENU();
    const MenuItem& it = m->items[static_cast<std::size_t>(position)];
    return (it.type & MF_POPUP) ? it.submenu : HMENU();
}

int GetMenuString(HMENU menu, UINT id, LPSTR buffer, int size, UINT flags) {
    Found f = locate(menu, id, flags);
    if (!f.menu) return 0;
    const std::string& text = f.menu->items[f.index].text;
    // Without a buffer the answer is the length of the text, not counting a terminator, so a
    // caller can learn the size before asking for the text.
    if (!buffer || size <= 0) return static_cast<int>(text.size());
    return static_cast<int>(copy_to_buffer(text, buffer, static_cast<std::size_t>(size)));
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL by_position, LPMENUITEMINFO info) {
    Found f = locate(menu, item, by_position ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!f.menu || !info) return FALSE;
    const MenuItem& it = f.menu->items[f.index];
    // MF_POPUP is internal to the type here and is hidden from the caller, who learns of a submenu
    // through MIIM_SUBMENU.
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it.type & ~MF_POPUP;
    if (info->fMask & MIIM_STATE) info->fState = it.state;
    if (info->fMask & MIIM_ID) info->wID = it.id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it.submenu;
    if (info->fMask & MIIM_DATA) info->dwItemData = it.data;
    if (info->fMask & (MIIM_TYPE | MIIM_STRING)) {
        if (info->dwTypeData && info->cch > 0) copy_to_buffer(it.text, info->dwTypeData, info->cch);
        // The full length is reported even when the text was cut or no buffer was given. A caller
        // can ask once with a null pointer, allocate one more than cch and ask again.
        info->cch = static_cast<UINT>(it.text.size());
    }
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL by_position, LPCMENUITEMINFO info) {
    Found f = locate(menu, item, by_position ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!f.menu || !info) return FALSE;
    MenuItem& it = f.menu->items[f.index];
    // The caller's type can't add or drop MF_POPUP. That bit follows the submenu handle below, so
    // locate and destroy_menu_tree can rely on it.
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        it.type = (it.type & MF_POPUP) | (info->fType & ~MF_POPUP);
    // The state is replaced as a whole, so a caller who wants to change one bit has to read the
    // old state first.
    if (info->fMask & MIIM_STATE) it.state = info->fState;
    if (info->fMask & MIIM_ID) it.id = info->wID;
    if (info->fMask & MIIM_SUBMENU) {
        // Attaching a submenu sets MF_POPUP and a null handle clears it. The previous submenu is
        // not destroyed here.
        it.submenu = info->hSubMenu;
        if (it.submenu)
            it.type |= MF_POPUP;
        else
            it.type &= ~MF_POPUP;
    }
    if (info->fMask & MIIM_DATA) it.data = info->dwItemData;
    if ((info->fMask & (MIIM_TYPE | MIIM_STRING)) && info->dwTypeData) it.text = info->dwTypeData;
    return TRUE;
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL by_position, LPCMENUITEMINFO info) {
    if (!info) return FALSE;
    // A blank item is inserted first and then filled from the structure by SetMenuItemInfo, so
    // that fields left out of fMask keep their blank values.
    if (!InsertMenu(menu, item, (by_position ? MF_BYPOSITION : MF_BYCOMMAND) | MF_STRING, 0, ""))
        return FALSE;
    Found f = locate(menu, by_position ? item : 0, by_position ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!by_position) {
        // The new item sits where the named command was.
        f = {};
        Menu* m = find_menu(menu);
        for (std::size_t i = 0; m && i < m->items.size(); ++i)
            if (m->items[i].id == 0 && m->items[i].text.empty()) f = {m, i};
    }
    if (!f.menu) return FALSE;
    return SetMenuItemInfo(menu, static_cast<UINT>(f.index), TRUE, info);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT by_position) {
    Menu* m = find_menu(menu);
    if (!m) return FALSE;
    // The old default among the direct items is cleared before the lookup, so passing -1 simply
    // leaves this menu without one.
    for (MenuItem& it : m->items) it.state &= ~MF_DEFAULT;
    if (item == static_cast<UINT>(-1)) return TRUE;
    Found f = locate(menu, item, by_position ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!f.menu) return FALSE;
    f.menu->items[f.index].state |= MF_DEFAULT;
    return TRUE;
}

// Just the direct items are searched, and the first one marked as default gives its position or
// its command. -1 stands for no default or an unknown menu.
UINT GetMenuDefaultItem(HMENU menu, UINT by_position, UINT) {
    Menu* m = find_menu(menu);
    if (!m) return static_cast<UINT>(-1);
    for (std::size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].state & MF_DEFAULT)
            return by_position ? static_cast<UINT>(i) : m->items[i].id;
    return static_cast<UINT>(-1);
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    Window* w = checked_window(hwnd);
    if (!w) return HMENU();
    if (revert) {
        // Reverting throws away the program's changed menu and answers a null handle; the next
        // call without revert builds a fresh default.
        if (w->sys_menu) destroy_menu_tree(w->sys_menu);
        w->sys_menu = HMENU();
        return HMENU();
    }
    if (!(w->style & WS_SYSMENU)) return HMENU();
    // The menu is made when first asked for. Testing the handle in the table, and not just for
    // null, also replaces a menu that the program destroyed itself.
    if (!find_menu(w->sys_menu)) w->sys_menu = default_system_menu();
    return w->sys_menu;
}

HMENU GetMenu(HWND hwnd) {
    Window* w = checked_window(hwnd);
    // A child window has no menu bar, so its field must not be handed out as a menu.
    if (!w || w->is_child()) return HMENU();
    return w->menu;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    Window* w = checked_window(hwnd);
    if (!w || w->is_child()) return FALSE;
    w->menu = menu;
    // The menu bar takes room from the client area, so the frame has to be worked out again. The
    // other flags leave size, position, stacking order and activation alone. The old menu is not
    // destroyed and remains the caller's.
    SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
    // RDW_FRAME includes the frame, where the menu bar lies; without it only the client area would
    // be redrawn.
    return RedrawWindow(hwnd, nullptr, HRGN(), RDW_FRAME | RDW_INVALIDATE);
}

HMENU LoadMenuIndirect(const void* menu_template) {
    if (!menu_template) return HMENU();
    // The size is unknown; the parser stops at the template's end.
    auto parsed = zw::parse_menu_template(
        std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(menu_template), 0x10000));
    if (!parsed) return HMENU();
    return build_from_template(parsed->items);
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
    HRSRC res = FindResource(instance, name, RT_MENU);
    if (!res) return HMENU();
    HGLOBAL data = LoadResource(instance, res);
    const void* bytes = LockResource(data);
    // The resource's size bounds the parser, so a template that is cut short is not read past its
    // end.
    DWORD size = SizeofResource(instance, res);
    if (!bytes) return HMENU();
    auto parsed = zw::parse_menu_template(
        std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(bytes), size));
    if (!parsed) {
        // This tells a malformed template from one that was not found, where no error is set here.
        SetLastError(ERROR_INVALID_DATA);
        return HMENU();
    }
    return build_from_template(parsed->items);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hwnd, const RECT*) {
    // The rectangle and the unnamed integer are ignored, and the rest is passed on in the order
    // that TrackPopupMenuEx takes.
    return TrackPopupMenuEx(menu, flags, x, y, hwnd, nullptr);
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND hwnd, LPTPMPARAMS) {
    if (!find_menu(menu) || !checked_window(hwnd)) return FALSE;
    UINT cmd = track_popup(menu, x, y, flags, hwnd, false);
    // With TPM_RETURNCMD the result is the chosen command and the window gets no WM_COMMAND.
    // Without it the result only says whether something was chosen.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(cmd);
    // The command is posted and not sent, so its handler runs from the message loop after this
    // call has returned and the menu is gone.
    if (cmd && !(flags & TPM_NONOTIFY)) PostMessage(hwnd, WM_COMMAND, cmd, 0);
    return cmd ? TRUE : FALSE;
}
