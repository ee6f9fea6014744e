// Surfaces to PNG files, for test dumps and screenshots.
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "color.h"
#include "pixels.h"
#include "zw/gdi_surface.h"

namespace zw::gdi {

bool write_png(const Surface& surface, const std::filesystem::path& file) {
    if (surface.width() <= 0 || surface.height() <= 0) return false;
    // The smart pointer closes the file on each return path, including the one reached by longjmp.
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Built before setjmp, so that a jump back from libpng does not leave the vector's scope and
    // skip its destructor.
    std::vector<png_byte> row(static_cast<std::size_t>(surface.width()) * 3);
    // libpng reports errors by jumping back here, where setjmp then returns non-zero; the write
    // structs are freed and the call fails.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width()), static_cast<png_uint_32>(surface.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            COLORREF c = surface.pixel(x, y);
            // PNG wants red, green, blue in byte order, so each COLORREF is taken apart rather
            // than copied.
            row[3 * static_cast<std::size_t>(x)] = GetRValue(c);
            row[3 * static_cast<std::size_t>(x) + 1] = GetGValue(c);
            row[3 * static_cast<std::size_t>(x) + 2] = GetBValue(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing here brings out write errors still hidden in the stdio buffer; the result of the
    // later fclose is dropped.
    return std::fflush(out.get()) == 0;
}

}  // namespace zw::gdi
