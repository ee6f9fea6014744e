// Small owners for the GDI objects a drawing makes: deleted, or put back
// out of the DC, when they go out of scope.
#pragma once

#include "win/gdi.h"

namespace dentchart {

template <class Handle>
class OwnedObject {
public:
    explicit OwnedObject(Handle h) : handle_(h) {}
    ~OwnedObject() {
        if (handle_) DeleteObject(handle_);
    }
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;
    Handle get() const { return handle_; }
    operator Handle() const { return handle_; }

private:
    Handle handle_;
};

using OwnedBrush = OwnedObject<HBRUSH>;
using OwnedPen = OwnedObject<HPEN>;
using OwnedRegion = OwnedObject<HRGN>;

// Selects an object into a DC and selects the previous one back at the end.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    template <class Handle>
    Selection(HDC dc, const OwnedObject<Handle>& object) : Selection(dc, HGDIOBJ(object.get())) {}
    ~Selection() {
        if (previous_) SelectObject(dc_, previous_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace dentchart
