// Where the desktop area plugs in a clipboard shared by every process of the
// desktop. While one is installed, the clipboard calls of win/clipboard.h
// go to it; the clipboard viewer chain stays with the layer.
#pragma once

#include <memory>

#include "win/types.h"

namespace zw {

class SharedClipboard {
  public:
    virtual ~SharedClipboard() = default;
    // The calls as the reference describes them; the layer has checked
    // nothing beforehand. `close` tells through *changed whether the
    // contents changed while the clipboard was open (for the viewer).
    virtual BOOL open(HWND window) = 0;
    virtual BOOL close(bool* changed) = 0;
    virtual BOOL empty() = 0;
    virtual ULONG_PTR set(UINT format, ULONG_PTR data) = 0;
    virtual ULONG_PTR get(UINT format) = 0;
    virtual BOOL available(UINT format) = 0;
    virtual int count() = 0;
    virtual UINT next_format(UINT format) = 0;
    virtual HWND owner() = 0;
    virtual HWND open_window() = 0;
    virtual DWORD sequence() = 0;
};

// Installs the shared clipboard (nullptr gives the process its own again).
void set_shared_clipboard(std::shared_ptr<SharedClipboard> clipboard);

} // namespace zw
