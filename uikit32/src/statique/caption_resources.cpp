// A library named in a caption comes from a dialog template, that is from
// outside: it is loaded as resource data only, so none of its code runs.
#include "caption_resources.h"

#include <string>

#include "caption_text.h"
#include "library_paths.h"
#include "library_state.h"
#include "win/modules.h"
#include "win/user.h"
#include "win/user_draw.h"

namespace uikit32 {
namespace {

std::string caption_of(HWND control) {
    int length = GetWindowTextLength(control);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    // Cut to the number of characters really copied, which drops the terminating zero.
    text.resize(static_cast<std::size_t>(GetWindowText(control, text.data(), length + 1)));
    return text;
}

void cut_caption(HWND control, const std::string& caption, std::size_t at) {
    SetWindowText(control, caption.substr(0, at).c_str());
}

HINSTANCE creating_module(HWND control) {
    return HINSTANCE{static_cast<DWORD>(GetWindowLongPtr(control, GWLP_HINSTANCE))};
}

HMODULE load_as_data(const char* name) {
    return LoadLibraryEx(name, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

// A library that is not loaded or cannot be loaded falls back to LibraryModule, so the lookup goes
// on there.
HMODULE module_for(const BmpCaption& caption) {
    HMODULE chosen{};
    switch (caption.module) {
    case CaptionModule::Own:
        break;
    case CaptionModule::BitmapLibrary:
        chosen = BitmapLibrary;
        break;
    case CaptionModule::PictureLibrary:
        chosen = PictureLibrary;
        break;
    case CaptionModule::Rsc1:
        chosen = load_as_data("zwrs321.dll");
        break;
    case CaptionModule::Rsc2:
        chosen = load_as_data("zwrs322.dll");
        break;
    case CaptionModule::Named:
        chosen = load_as_data(caption.module_name.c_str());
        break;
    }
    return chosen ? chosen : LibraryModule;
}

// For a name the pointer belongs to the entry's string, so the entry must outlive its use.
LPCSTR resource_id(const CaptionEntry& entry) {
    if (entry.kind == CaptionEntry::Kind::Number) return MAKEINTRESOURCE(entry.number);
    return entry.name.c_str();
}

} // namespace

// The caption is parsed afresh on each call, so load every picture before stripping.
// "OKBMP:#12|#13" gives bitmap 13 for index 1; stripping leaves "OK", and later calls find
// nothing.
HBITMAP LoadCaptionBitmaps(HWND control, int index, BOOL strip) {
    std::string caption = caption_of(control);
    BmpCaption parsed;
    if (!ParseBmpCaption(caption, &parsed)) return nullptr;
    if (strip) {
        cut_caption(control, caption, parsed.start);
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int>(parsed.entries.size())) return nullptr;
    const CaptionEntry& entry = parsed.entries[static_cast<std::size_t>(index)];
    if (entry.kind == CaptionEntry::Kind::None) return nullptr;
    HBITMAP bitmap = LoadBitmap(module_for(parsed), resource_id(entry));
    // The second try is the module that created the control, which lets a program name its own
    // pictures.
    if (!bitmap) bitmap = LoadBitmap(creating_module(control), resource_id(entry));
    return bitmap;
}

// "ICO:#5^Save" loads icon 5 and changes the caption to "Save". The mark is then gone and a second
// call returns none, so the caller has to keep the handle.
HICON LoadCaptionIcon(HWND control, BOOL strip) {
    std::string caption = caption_of(control);
    IcoCaption parsed;
    if (!ParseIcoCaption(caption, &parsed)) return nullptr;
    if (strip) {
        cut_caption(control, caption, parsed.start);
        return nullptr;
    }
    if (parsed.icon.kind == CaptionEntry::Kind::None) return nullptr;
    // Without a loaded BitmapLibrary the icon is looked for in LibraryModule.
    HMODULE module = parsed.bitmap_library && BitmapLibrary ? BitmapLibrary : LibraryModule;
    HICON icon = LoadIcon(module, resource_id(parsed.icon));
    if (!icon) icon = LoadIcon(creating_module(control), resource_id(parsed.icon));
    // Done only once the icon is loaded; after a failure the caption still names it and the call
    // can be repeated.
    if (icon && parsed.has_text) SetWindowText(control, parsed.text.c_str());
    return icon;
}

} // namespace uikit32
