// GDI objects (pens, brushes, fonts, bitmaps, palettes, regions) and the
// handle table that names them. Every object handle is a 32-bit value from
// one table; the object's kind is checked on every use.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "region.h"
#include "zw/handle_table.h"
#include "win/gdi.h"
#include "zw/gdi_surface.h"

namespace zw::gdi {

struct GdiObject {
    explicit GdiObject(DWORD t) : type(t) {}
    virtual ~GdiObject() = default;
    DWORD type;          // OBJ_PEN, OBJ_BRUSH, ...
    bool stock = false;  // stock objects and system-colour brushes are never deleted
    int selections = 0;  // how many DCs hold it selected
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(OBJ_PEN) {}
    int style = PS_SOLID;  // PS_SOLID ... PS_INSIDEFRAME
    int width = 0;         // logical units; 0 = one pixel whatever the mapping
    COLORREF color = 0;
    bool extended = false;  // made by ExtCreatePen
    DWORD ext_style = 0;    // the full ExtCreatePen style
    std::vector<DWORD> user_style;
};

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(OBJ_BRUSH) {}
    UINT style = BS_SOLID;  // BS_SOLID, BS_NULL, BS_HATCHED, BS_PATTERN, BS_DIBPATTERNPT
    COLORREF color = 0;
    int hatch = 0;
    // Pattern brushes: the pattern's pixels. A monochrome pattern is drawn
    // in the text colour (0 bits) and the background colour (1 bits).
    std::shared_ptr<Surface> pattern;
    bool pattern_mono = false;
    ULONG_PTR log_hatch = 0;  // what GetObject reports in lbHatch
    UINT dib_usage = DIB_RGB_COLORS;
    std::vector<WORD> pal_indices;  // a DIB pattern with DIB_PAL_COLORS
};

struct FontObject : GdiObject {
    FontObject() : GdiObject(OBJ_FONT) {}
    LOGFONTA log{};
};

struct PaletteObject : GdiObject {
    PaletteObject() : GdiObject(OBJ_PAL) {}
    std::vector<PALETTEENTRY> entries;
    // System palette index of each entry after realisation (8-bit screens).
    std::vector<std::uint8_t> mapping;
    bool realized = false;
};

struct RegionObject : GdiObject {
    RegionObject() : GdiObject(OBJ_REGION) {}
    Region region;
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(OBJ_BITMAP) {}
    ~BitmapObject() override;

    std::shared_ptr<Surface> surface;
    int reported_bpp = 32;        // what BITMAP.bmBitsPixel says (device depth)
    std::uint32_t selected_dc = 0;  // the one DC it is selected into (0 = none)
    SIZE dimension{0, 0};          // SetBitmapDimensionEx

    // DIB sections: the bits the caller sees and writes, with their header
    // and colour table. Formats other than 1, 8 and 32 bits BI_RGB are drawn
    // on a 32-bit shadow surface kept in step with the bits.
    bool dib_section = false;
    BITMAPINFOHEADER dib_header{};
    DWORD bitfields[3]{};
    std::vector<RGBQUAD> dib_colors;
    std::unique_ptr<std::uint8_t[]> dib_storage;
    std::uint8_t* dib_bits = nullptr;
    std::size_t dib_bytes = 0;
    bool shadowed = false;
    int access_depth = 0;  // canvases open on the shadow
    bool shadow_dirty = false;

    // Brings the shadow surface up to date with the bits, and back.
    void pull();
    void push();
};

// The table of every GDI object of the process.
HandleTable<GdiObject>& object_table();

std::uint32_t add_object(std::unique_ptr<GdiObject> object);
GdiObject* find_object(std::uint32_t handle);

template <class T>
T* find_as(std::uint32_t handle, DWORD type) {
    GdiObject* o = find_object(handle);
    if (!o || o->type != type) return nullptr;
    return static_cast<T*>(o);
}
inline PenObject* find_pen(HGDIOBJ h) { return find_as<PenObject>(h.value, OBJ_PEN); }
inline BrushObject* find_brush(HGDIOBJ h) { return find_as<BrushObject>(h.value, OBJ_BRUSH); }
inline FontObject* find_font(HGDIOBJ h) { return find_as<FontObject>(h.value, OBJ_FONT); }
inline BitmapObject* find_bitmap(HGDIOBJ h) { return find_as<BitmapObject>(h.value, OBJ_BITMAP); }
inline PaletteObject* find_palette(HGDIOBJ h) { return find_as<PaletteObject>(h.value, OBJ_PAL); }
inline RegionObject* find_region(HGDIOBJ h) { return find_as<RegionObject>(h.value, OBJ_REGION); }

// Stock objects, made on first use.
HGDIOBJ stock_object(int index);
// The 1 x 1 monochrome bitmap every new memory DC holds.
HBITMAP default_bitmap();

// New objects for internal use.
HBRUSH make_solid_brush(COLORREF color, bool stock);
HBITMAP make_bitmap(std::shared_ptr<Surface> surface, int reported_bpp);

}  // namespace zw::gdi
