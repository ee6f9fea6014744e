/*
 * Loads the camera library, binds its entry points by ordinal and wraps the calls whose order
 * matters. The expected order is load, probe, open_dialog, close_dialog, release; the module
 * handle tells whether the bound pointers may still be called.
 */
#include "video_library.h"

#include "win/modules.h"
#include "win/user.h"

namespace camhost {
namespace {

template <class T>
T bind(HMODULE m, int ordinal) {
    // MAKEINTRESOURCE makes GetProcAddress look up the ordinal instead of a name; a missing one
    // gives null.
    return reinterpret_cast<T>(GetProcAddress(m, MAKEINTRESOURCE(ordinal)));
}

}  // namespace

bool VideoLibrary::load(const std::string& path) {
    module_ = LoadLibrary(path.c_str());
    if (!module_) return false;
    F2 = bind<video_driver::ProbeProc>(module_, 2);
    F3 = bind<video_driver::ReleaseProc>(module_, 3);
    F4 = bind<video_driver::CreateDialogProc>(module_, 4);
    F5 = bind<video_driver::DestroyDialogProc>(module_, 5);
    F6 = bind<video_driver::PollPedalProc>(module_, 6);
    F7 = bind<video_driver::ExportRawProc>(module_, 7);
    F9 = bind<video_driver::ShowDialogProc>(module_, 9);
    F10 = bind<video_driver::SetLiveProc>(module_, 10);
    F11 = bind<video_driver::ExportPackedProc>(module_, 11);
    F12 = bind<video_driver::TakeStillProc>(module_, 12);
    F13 = bind<video_driver::ImportRawProc>(module_, 13);
    F18 = bind<video_driver::CaptureDialogProc>(module_, 18);
    // One missing entry point rejects the library, so callers need not test single pointers after
    // a successful load.
    if (F2 && F3 && F4 && F5 && F6 && F7 && F9 && F10 && F11 && F12 && F13 && F18) return true;
    FreeLibrary(module_);
    module_ = nullptr;
    return false;
}

bool VideoLibrary::probe(HWND owner) {
    if (F2(owner)) return true;
    // A failed probe unloads the library, so load must succeed again before any entry point is
    // called.
    release();
    return false;
}

bool VideoLibrary::open_dialog(HWND parent, HWND panel) {
    F4(parent);
    HWND dialog = F18();
    if (!dialog) return false;
    // The panel is attached before F9 shows the dialog.
    SetProp(dialog, MAKEINTATOM(100), panel);
    F9(SW_SHOW);
    return true;
}

void VideoLibrary::close_dialog() {
    if (module_) F5(0);
}

void VideoLibrary::release() {
    if (!module_) return;
    // F3 must run before FreeLibrary, which may unmap its code.
    F3(0);
    FreeLibrary(module_);
    module_ = nullptr;
}

}  // namespace camhost
