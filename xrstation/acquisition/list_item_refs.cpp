#include "list_item_refs.h"

#include <cctype>
#include <cstring>

#include "win/combo_box.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/window.h"

void FreeListItemRefs(HWND window) {
    char name[32] = "";
    GetClassName(window, name, sizeof name);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool combo = std::strncmp(name, "COMBO", 5) == 0;
    const UINT getCount = combo ? CB_GETCOUNT : LB_GETCOUNT;
    const UINT getData = combo ? CB_GETITEMDATA : LB_GETITEMDATA;
    const UINT setData = combo ? CB_SETITEMDATA : LB_SETITEMDATA;
    const LRESULT count = SendMessage(window, getCount, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const auto data =
            static_cast<std::int32_t>(SendMessage(window, getData, static_cast<WPARAM>(i), 0));
        if (data <= 0) break;
        GlobalFree(HGLOBAL(static_cast<std::uint32_t>(data)));
        SendMessage(window, setData, static_cast<WPARAM>(i), 0);
    }
}
