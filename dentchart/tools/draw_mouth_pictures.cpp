// Draws the realistic chart's mouth pictures from the teeth's vertex data,
// with the platform's own graphics, and writes them as 8-bit BMP files with
// the resource script that embeds them:
//
//   draw_mouth_pictures <output folder>
//
// writes mouth_teeth.bmp (shaded crowns and roots on black), mouth_mask.bmp
// (the same shapes black on white), mouth_gums.bmp (gums and palate),
// mouth_pictures.rc, and mouth_outlines.txt (each tooth's outlines in chart
// units, which the picture check reads). Teeth and mask are painted through
// the same regions, so a tooth's pixels and its mask's are the same pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tooth_record.h"
#include "view_bands.h"
#include "win/gdi.h"
#include "zw/bmp_file.h"

namespace {

using dentchart::PolyRef;
using dentchart::tooth_record;
using dentchart::ToothRecord;

constexpr int kWidth = 1024, kHeight = 593;
constexpr double kScaleX = kWidth / 587.0, kScaleY = kHeight / 319.0;

POINT device(double x, double y) {
    return {static_cast<LONG>(std::lround(x * kScaleX)),
            static_cast<LONG>(std::lround(y * kScaleY))};
}

// The colours of the pictures: every pixel drawn is one of them, so that
// the 8-bit files hold exactly what was drawn.
class Palette {
  public:
    COLORREF add(COLORREF c) {
        if (std::find(colours_.begin(), colours_.end(), c) == colours_.end()) colours_.push_back(c);
        return c;
    }
    // n colours from `from` to `to`.
    std::vector<COLORREF> ramp(COLORREF from, COLORREF to, int n) {
        std::vector<COLORREF> out;
        for (int i = 0; i < n; ++i) {
            const auto mix = [&](int a, int b) { return a + (b - a) * i / std::max(1, n - 1); };
            out.push_back(
                add(RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                        mix(GetBValue(from), GetBValue(to)))));
        }
        return out;
    }
    const std::vector<COLORREF>& colours() const { return colours_; }

  private:
    std::vector<COLORREF> colours_;
};

// A 32-bit DIB section of the pictures' size on a memory DC.
class Canvas {
  public:
    explicit Canvas(COLORREF fill) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                   nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        const RECT all{0, 0, kWidth, kHeight};
        fill_rect(all, fill);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ok() const { return bits_ != nullptr; }
    HDC dc() const { return dc_; }

    void fill_rect(const RECT& r, COLORREF c) {
        HBRUSH brush = CreateSolidBrush(c);
        FillRect(dc_, &r, brush);
        DeleteObject(brush);
    }
    void fill_region(HRGN region, COLORREF c) {
        HBRUSH brush = CreateSolidBrush(c);
        FillRgn(dc_, region, brush);
        DeleteObject(brush);
    }
    void polygon(const std::vector<POINT>& points, COLORREF c) {
        HBRUSH brush = CreateSolidBrush(c);
        HGDIOBJ old_brush = SelectObject(dc_, brush);
        HGDIOBJ old_pen = SelectObject(dc_, GetStockObject(NULL_PEN));
        Polygon(dc_, points.data(), static_cast<int>(points.size()));
        SelectObject(dc_, old_pen);
        SelectObject(dc_, old_brush);
        DeleteObject(brush);
    }
    void polyline(const std::vector<POINT>& points, COLORREF c, int width) {
        HPEN pen = CreatePen(PS_SOLID, width, c);
        HGDIOBJ old_pen = SelectObject(dc_, pen);
        Polyline(dc_, points.data(), static_cast<int>(points.size()));
        SelectObject(dc_, old_pen);
        DeleteObject(pen);
    }

    // The packed 8-bit DIB of the picture; false when a pixel has a colour
    // the palette does not hold.
    bool packed_dib(const Palette& palette, std::vector<std::uint8_t>& out) const {
        GdiFlush();
        const auto& colours = palette.colours();
        std::map<std::uint32_t, std::uint8_t> index;
        for (std::size_t i = 0; i < colours.size(); ++i)
            index[(GetRValue(colours[i]) << 16) | (GetGValue(colours[i]) << 8) |
                  GetBValue(colours[i])] = static_cast<std::uint8_t>(i);
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = kWidth;
        header.biHeight = kHeight; // bottom-up, as picture files usually are
        header.biPlanes = 1;
        header.biBitCount = 8;
        header.biCompression = BI_RGB;
        header.biSizeImage = kWidth * kHeight;
        header.biClrUsed = static_cast<DWORD>(colours.size());
        out.assign(sizeof header + 4 * colours.size() + std::size_t{kWidth} * kHeight, 0);
        std::memcpy(out.data(), &header, sizeof header);
        std::uint8_t* table = out.data() + sizeof header;
        for (COLORREF c : colours) {
            *table++ = GetBValue(c);
            *table++ = GetGValue(c);
            *table++ = GetRValue(c);
            *table++ = 0;
        }
        for (int y = 0; y < kHeight; ++y) {
            std::uint8_t* row = table + std::size_t{kWidth} * (kHeight - 1 - y);
            for (int x = 0; x < kWidth; ++x) {
                const auto found = index.find(bits_[y * kWidth + x] & 0xFFFFFF);
                if (found == index.end()) return false;
                row[x] = found->second;
            }
        }
        return true;
    }

  private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

std::vector<POINT> device_points(const PolyRef& p) {
    std::vector<POINT> out;
    for (const POINT& q : p.span()) out.push_back(device(q.x, q.y));
    return out;
}

// The colours of one material, from its edge to its lit middle.
struct Material {
    std::vector<COLORREF> shades;
    COLORREF line;
};

// A shape of a tooth: its outline (filled black on the mask) and the
// material it is shaded in.
struct Shape {
    std::vector<POINT> outline;
    const Material* material;
};

// Shades a shape: shrinking copies of its outline, each lighter, moved
// towards a light from the upper left, all inside the outline's region.
void shade(Canvas& teeth, Canvas& mask, const Shape& shape, int lit_towards_y) {
    HRGN region =
        CreatePolygonRgn(shape.outline.data(), static_cast<int>(shape.outline.size()), WINDING);
    mask.fill_region(region, RGB(0, 0, 0));
    teeth.fill_region(region, shape.material->shades.front());
    SelectClipRgn(teeth.dc(), region);
    double cx = 0, cy = 0;
    for (const POINT& p : shape.outline) cx += p.x, cy += p.y;
    cx /= static_cast<double>(shape.outline.size());
    cy /= static_cast<double>(shape.outline.size());
    const int layers = static_cast<int>(shape.material->shades.size());
    for (int i = 1; i < layers; ++i) {
        const double f = 1.0 - 0.85 * i / layers;
        const double shift = 1.5 * i;
        std::vector<POINT> inner;
        for (const POINT& p : shape.outline)
            inner.push_back({static_cast<LONG>(std::lround(cx + (p.x - cx) * f - shift * 0.5)),
                             static_cast<LONG>(
                                 std::lround(cy + (p.y - cy) * f + shift * lit_towards_y * 0.3))});
        teeth.polygon(inner, shape.material->shades[static_cast<std::size_t>(i)]);
    }
    SelectClipRgn(teeth.dc(), nullptr);
    DeleteObject(region);
}

void draw_lines(Canvas& teeth, dentchart::LineList list, const std::vector<POINT>& clip,
                COLORREF colour) {
    HRGN region = CreatePolygonRgn(clip.data(), static_cast<int>(clip.size()), WINDING);
    SelectClipRgn(teeth.dc(), region);
    dentchart::for_each_line(list, [&](std::span<const POINT> points) {
        std::vector<POINT> d;
        for (const POINT& q : points) d.push_back(device(q.x, q.y));
        teeth.polyline(d, colour, 2);
    });
    SelectClipRgn(teeth.dc(), nullptr);
    DeleteObject(region);
}

void draw_teeth(Canvas& teeth, Canvas& mask, const Material& enamel, const Material& root) {
    for (int q = 0; q < dentchart::kQuadrants; ++q)
        for (int t = 0; t < dentchart::kTeethPerQuadrant; ++t) {
            const ToothRecord& r = tooth_record(q, t);
            const int light = dentchart::upper_jaw(q) ? -1 : 1; // towards the crown's edge
            for (const PolyRef& p : r.roots)
                if (p.present()) shade(teeth, mask, {device_points(p), &root}, light);
            const Shape side{device_points(r.sideOutline), &enamel};
            shade(teeth, mask, side, light);
            draw_lines(teeth, r.sideLines, side.outline, enamel.line);
            const Shape occlusal{device_points(r.occlusalOutline), &enamel};
            shade(teeth, mask, occlusal, 0);
            draw_lines(teeth, r.occlusalLines, occlusal.outline, enamel.line);
        }
}

// The gum margin's depth below the gap at chart x of a jaw: highest over
// the middle of each tooth, lowest between teeth.
double gum_depth(double x, bool upper) {
    constexpr double kMargin = 93, kPapilla = 79;
    for (int q : upper ? std::initializer_list<int>{0, 1} : std::initializer_list<int>{2, 3})
        for (int t = 0; t < dentchart::kTeethPerQuadrant; ++t) {
            const RECT& r = tooth_record(q, t).rect;
            if (x >= r.left && x <= r.right + 1) {
                const double f = (x - r.left) / (r.right + 1 - r.left);
                return kPapilla +
                       (kMargin - kPapilla) * std::pow(std::sin(3.14159265358979 * f), 0.6);
            }
        }
    return kPapilla;
}

// A jaw's gums: from the picture's edge to the scalloped margin, in bands
// growing lighter towards the margin, the margin itself lighter still.
void draw_gums_band(Canvas& gums, Palette& palette, bool upper) {
    const double edge_y = upper ? 0 : 319;
    std::vector<POINT> outline, margin;
    for (double x = 0; x <= 587; x += 0.5) {
        const double d = gum_depth(x, upper);
        margin.push_back(device(x, upper ? 162 - d : 168 + d));
    }
    outline = margin;
    outline.push_back(device(587, edge_y));
    outline.push_back(device(0, edge_y));
    HRGN region = CreatePolygonRgn(outline.data(), static_cast<int>(outline.size()), WINDING);
    SelectClipRgn(gums.dc(), region);
    const std::vector<COLORREF> bands = palette.ramp(RGB(142, 52, 64), RGB(214, 122, 128), 24);
    const double deep = upper ? 0 : kHeight, shallow = device(0, upper ? 162 - 79 : 168 + 79).y;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const double a =
            deep + (shallow - deep) * static_cast<double>(i) / static_cast<double>(bands.size());
        const double b = deep + (shallow - deep) * static_cast<double>(i + 1) /
                                    static_cast<double>(bands.size());
        const RECT r{0, static_cast<LONG>(std::floor(std::min(a, b))), kWidth,
                     static_cast<LONG>(std::ceil(std::max(a, b)))};
        gums.fill_rect(r, bands[i]);
    }
    SelectClipRgn(gums.dc(), nullptr);
    DeleteObject(region);
    gums.polyline(margin, palette.add(RGB(232, 152, 150)), 3);
}

// The bands of the occlusal views: the palate above, the floor of the
// mouth below, a ridge of gum round every tooth.
void draw_occlusal_bands(Canvas& gums, Palette& palette) {
    const std::vector<COLORREF> palate = palette.ramp(RGB(120, 40, 52), RGB(188, 96, 106), 12);
    const std::vector<COLORREF> floor = palette.ramp(RGB(176, 78, 90), RGB(96, 28, 40), 12);
    const COLORREF ridge = palette.add(RGB(206, 112, 120));
    const COLORREF ridge_edge = palette.add(RGB(168, 76, 88));
    for (bool upper : {true, false}) {
        const double top = upper ? 114 : 168, bottom = upper ? 162 : 214;
        const auto& ramp = upper ? palate : floor;
        for (std::size_t i = 0; i < ramp.size(); ++i) {
            const double a =
                top + (bottom - top) * static_cast<double>(i) / static_cast<double>(ramp.size());
            const double b = top + (bottom - top) * static_cast<double>(i + 1) /
                                       static_cast<double>(ramp.size());
            gums.fill_rect(RECT{0, device(0, a).y, kWidth, device(0, b).y}, ramp[i]);
        }
        for (int q : upper ? std::initializer_list<int>{0, 1} : std::initializer_list<int>{2, 3})
            for (int t = 0; t < dentchart::kTeethPerQuadrant; ++t) {
                const PolyRef& o = tooth_record(q, t).occlusalOutline;
                double cx = 0, cy = 0;
                for (const POINT& p : o.span()) cx += p.x, cy += p.y;
                cx /= o.count;
                cy /= o.count;
                for (const auto& [grow, colour] :
                     {std::pair{1.45, ridge_edge}, std::pair{1.35, ridge}}) {
                    std::vector<POINT> ring;
                    for (const POINT& p : o.span())
                        ring.push_back(device(cx + (p.x - cx) * grow, cy + (p.y - cy) * grow));
                    gums.polygon(ring, colour);
                }
            }
    }
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool write_picture(const Canvas& canvas, const Palette& palette, const std::string& path) {
    std::vector<std::uint8_t> dib;
    if (!canvas.packed_dib(palette, dib)) {
        std::fprintf(stderr, "draw_mouth_pictures: %s has a colour outside its palette\n",
                     path.c_str());
        return false;
    }
    const std::vector<std::uint8_t> file = zw::gdi::bmp::write_bmp(dib);
    if (file.empty() || !write_file(path, file)) {
        std::fprintf(stderr, "draw_mouth_pictures: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

void write_poly(std::ofstream& out, int q, int t, const char* what, const PolyRef& p) {
    if (!p.present()) return;
    out << q << ' ' << t << ' ' << what;
    for (const POINT& pt : p.span()) out << ' ' << pt.x << ' ' << pt.y;
    out << '\n';
}

bool write_outlines(const std::string& path) {
    std::ofstream out(path);
    for (int q = 0; q < dentchart::kQuadrants; ++q)
        for (int t = 0; t < dentchart::kTeethPerQuadrant; ++t) {
            const ToothRecord& r = tooth_record(q, t);
            out << q << ' ' << t << " rect " << r.rect.left << ' ' << r.rect.top << ' '
                << r.rect.right << ' ' << r.rect.bottom << '\n';
            write_poly(out, q, t, "side", r.sideOutline);
            write_poly(out, q, t, "occlusal", r.occlusalOutline);
            for (const PolyRef& p : r.roots) write_poly(out, q, t, "root", p);
        }
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_mouth_pictures <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];

    Palette teeth_palette, mask_palette, gums_palette;
    teeth_palette.add(RGB(0, 0, 0));
    const Material enamel{teeth_palette.ramp(RGB(178, 166, 138), RGB(254, 252, 244), 14),
                          teeth_palette.add(RGB(150, 132, 104))};
    const Material root{teeth_palette.ramp(RGB(138, 104, 70), RGB(226, 200, 156), 12),
                        RGB(0, 0, 0)};
    // White first: a two-colour table of black then white reads as a
    // monochrome picture to some tools, this one as a palette picture.
    mask_palette.add(RGB(255, 255, 255));
    mask_palette.add(RGB(0, 0, 0));
    const COLORREF mouth = gums_palette.add(RGB(44, 14, 20));

    Canvas teeth(RGB(0, 0, 0)), mask(RGB(255, 255, 255)), gums(mouth);
    if (!teeth.ok() || !mask.ok() || !gums.ok()) {
        std::fprintf(stderr, "draw_mouth_pictures: no drawing surface\n");
        return 1;
    }
    draw_teeth(teeth, mask, enamel, root);
    draw_occlusal_bands(gums, gums_palette);
    draw_gums_band(gums, gums_palette, true);
    draw_gums_band(gums, gums_palette, false);

    if (!write_picture(teeth, teeth_palette, folder + "/mouth_teeth.bmp") ||
        !write_picture(mask, mask_palette, folder + "/mouth_mask.bmp") ||
        !write_picture(gums, gums_palette, folder + "/mouth_gums.bmp") ||
        !write_outlines(folder + "/mouth_outlines.txt"))
        return 1;
    std::ofstream script(folder + "/mouth_pictures.rc");
    script << "// Generated by draw_mouth_pictures; do not edit.\n"
              "1 BITMAP \"mouth_teeth.bmp\"\n"
              "2 BITMAP \"mouth_mask.bmp\"\n"
              "3 BITMAP \"mouth_gums.bmp\"\n";
    return script ? 0 : 1;
}
