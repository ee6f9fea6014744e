/*
 * Turns the images of a GIF into one 8-bit block the size of the logical screen, as top-first rows
 * or as a packed bitmap, or reads only the size. Each reader takes the screen descriptor from the
 * bytes itself, then opens a GifStream, which feeds giflib from the byte source and keeps the read
 * position. The two decoding readers make the zeroed block first; read_all_images then steps from
 * image to image, checks each against the screen and has giflib write every line straight to the
 * address the reader's callback returns.
 */
#include "gif_reader.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "byte_order.h"
#include "image_ops.h"
#include "packed_dib.h"
#include "radio_tiff.h"

namespace radfiles {

namespace {

// Compared with the next introducer byte in GifStream::next, where it ends the records like a
// trailer.
constexpr std::uint8_t kNoRecord = 0x00;

// The logical screen descriptor as the file holds it.
struct Screen {
    unsigned width = 0, height = 0;
    unsigned bits_per_pixel = 0; // the size field + 1
    bool gif87a = false;
};

// Only the three letters "GIF" are required; a fifth character other than '7' simply counts as not
// GIF87a.
bool read_screen(ByteSource& file, Screen& s) {
    std::uint8_t b[13];
    if (file.read_at(0, b) != sizeof b || std::memcmp(b, "GIF", 3) != 0) return false;
    s.gif87a = b[4] == '7';
    s.width = load_le16(b + 6);
    s.height = load_le16(b + 8);
    // The low three bits hold the depth less one: a flags byte of 0xF7 gives 7 + 1 = 8 bits.
    s.bits_per_pixel = (b[10] & 0x07) + 1u;
    return true;
}

// giflib reading from a byte source, and the record loop every reader shares.
class GifStream {
  public:
    explicit GifStream(ByteSource& file) : file_(file) {
        int error = 0;
        // DGifOpen already calls input() to read the header and the global colour table, so file_
        // and pos_ must be set by then. `this` comes back to input() as UserData.
        gif_ = DGifOpen(this, &GifStream::input, &error);
    }
    ~GifStream() {
        if (gif_) {
            int error = 0;
            DGifCloseFile(gif_, &error);
        }
    }
    // giflib holds this object's address and the destructor closes the handle, so a copy would
    // read through the wrong object and close the handle twice.
    GifStream(const GifStream&) = delete;
    GifStream& operator=(const GifStream&) = delete;

    explicit operator bool() const { return gif_ != nullptr; }
    GifFileType* gif() const { return gif_; }

    enum class Next { Image, End, Bad };

    // Reads records up to the next image descriptor, passing over
    // extensions.
    Next next() {
        for (;;) {
            // This look ahead leaves pos_ alone, so giflib still reads the same byte as the record
            // type. At the end of the file nothing is read here, giflib's own read fails and the
            // result is Bad: a file without a trailer or zero byte is refused.
            std::uint8_t introducer;
            if (file_.read_at(pos_, std::span(&introducer, 1)) == 1 && introducer == kNoRecord)
                return Next::End;
            GifRecordType type;
            if (DGifGetRecordType(gif_, &type) != GIF_OK) return Next::Bad;
            switch (type) {
            case IMAGE_DESC_RECORD_TYPE:
                return DGifGetImageDesc(gif_) == GIF_OK ? Next::Image : Next::Bad;
            case EXTENSION_RECORD_TYPE:
                if (!skip_extension()) return Next::Bad;
                break;
            case TERMINATE_RECORD_TYPE:
                return Next::End;
            default:
                return Next::Bad;
            }
        }
    }

    // The current image's lines, each handed to `place` with its row within
    // the image, in the order stored (interlaced images pass by pass).
    bool read_lines(const std::function<std::uint8_t*(unsigned row)>& place) {
        const GifImageDesc& d = gif_->Image;
        const auto width = static_cast<unsigned>(d.Width);
        const auto height = static_cast<unsigned>(d.Height);
        if (width == 0 || height == 0) return skip_image_data();
        // giflib passes over the rest of the image's data blocks once its last pixel is delivered,
        // so pos_ stands at the next record only after every row has been read. The address from
        // `place` needs room for `width` bytes.
        auto line = [&](unsigned row) {
            return DGifGetLine(gif_, place(row), static_cast<int>(width)) == GIF_OK;
        };
        if (!d.Interlace) {
            for (unsigned r = 0; r < height; ++r)
                if (!line(r)) return false;
            return true;
        }
        // First row and step of each pass. With 10 rows the stored order is 0, 8, then 4, then 2,
        // 6, then 1, 3, 5, 7, 9.
        constexpr unsigned kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
        for (const auto& pass : kPasses)
            for (unsigned r = pass[0]; r < height; r += pass[1])
                if (!line(r)) return false;
        return true;
    }

  private:
    // The read callback for giflib. A short count at the end of the file is passed on as it is,
    // and giflib takes it as a failed read.
    static int input(GifFileType* gif, GifByteType* buffer, int n) {
        auto* self = static_cast<GifStream*>(gif->UserData);
        if (n <= 0) return 0;
        const std::size_t got =
            self->file_.read_at(self->pos_, std::span(buffer, static_cast<std::size_t>(n)));
        self->pos_ += got;
        return static_cast<int>(got);
    }

    bool skip_extension() {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif_, &code, &block) != GIF_OK) return false;
        // A null block marks the end of the extension. Stopping earlier would leave pos_ inside
        // its data, and the next record type would be read from there.
        while (block)
            if (DGifGetExtensionNext(gif_, &block) != GIF_OK) return false;
        return true;
    }

    // An image without pixels still has its coded blocks to pass over.
    bool skip_image_data() {
        int code_size = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif_, &code_size, &block) != GIF_OK) return false;
        while (block)
            if (DGifGetCodeNext(gif_, &block) != GIF_OK) return false;
        return true;
    }

    ByteSource& file_;
    // Offset of the next byte giflib has not read yet; input() alone advances it.
    std::uint64_t pos_ = 0;
    GifFileType* gif_ = nullptr;
};

// The bounds rule that lets lines be written without further checks. On a screen 100 wide, Left 60
// with Width 40 passes and Width 41 fails; the 64-bit sums cannot wrap.
bool inside_screen(const GifImageDesc& d, unsigned sw, unsigned sh) {
    return d.Left >= 0 && d.Top >= 0 && d.Width >= 0 && d.Height >= 0 &&
           std::uint64_t(d.Left) + std::uint64_t(d.Width) <= sw &&
           std::uint64_t(d.Top) + std::uint64_t(d.Height) <= sh;
}

// Reads every image to the end of the records; `place` gives where image
// row r of the current image goes.
bool read_all_images(GifStream& gif, unsigned sw, unsigned sh,
                     const std::function<void(const GifImageDesc&)>& on_image,
                     const std::function<std::uint8_t*(const GifImageDesc&, unsigned)>& place) {
    for (;;) {
        switch (gif.next()) {
        case GifStream::Next::End:
            return true;
        case GifStream::Next::Bad:
            return false;
        case GifStream::Next::Image:
            break;
        }
        const GifImageDesc& d = gif.gif()->Image;
        // Has to come before on_image and the first line, since the callbacks compute addresses
        // from the image's position unchecked.
        if (!inside_screen(d, sw, sh)) return false;
        on_image(d);
        if (!gif.read_lines([&](unsigned row) { return place(d, row); })) return false;
    }
}

} // namespace

// `out` is changed only after every image has decoded, so a failed read leaves it as it was.
bool DecodeGif(ByteSource& file, PixelBlock& out) {
    Screen s;
    if (!read_screen(file, s)) return false;
    GifStream gif(file);
    if (!gif) return false;
    const std::size_t stride = stride_of(s.width);
    std::vector<std::uint8_t> block;
    if (!make_block(block, std::uint64_t(s.height) * stride)) return false;
    const bool ok = read_all_images(
        gif, s.width, s.height, [](const GifImageDesc&) {},
        [&](const GifImageDesc& d, unsigned row) {
            return block.data() + std::size_t(d.Top + row) * stride + d.Left;
        });
    if (!ok) return false;
    out.pixels = std::move(block);
    out.data = out.pixels;
    out.width = s.width;
    out.height = s.height;
    out.samples = 1;
    return true;
}

bool ReadGifToDib(ByteSource& file, std::vector<std::uint8_t>& dib) {
    Screen s;
    if (!read_screen(file, s)) return false;
    GifStream gif(file);
    if (!gif) return false;
    const std::size_t stride = stride_of(s.width);
    // The header's 40 bytes and 256 entries of 4 bytes put the pixels at offset 1064.
    constexpr std::size_t kBitsAt = sizeof(BITMAPINFOHEADER) + 1024;
    if (!make_block(dib, kBitsAt + std::uint64_t(s.height) * stride)) return false;
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = static_cast<LONG>(s.width);
    h.biHeight = static_cast<LONG>(s.height);
    h.biPlanes = 1;
    h.biBitCount = 8;
    std::memcpy(dib.data(), &h, sizeof h);

    auto put_table = [&](const ColorMapObject* map) {
        // Cleared first, so that a shorter or missing table leaves black entries and nothing of
        // the global table shows behind a local one.
        std::memset(dib.data() + sizeof h, 0, 1024);
        if (!map || !map->Colors) return;
        const int n = std::clamp(map->ColorCount, 0, 256);
        for (int i = 0; i < n; ++i) {
            std::uint8_t* q = dib.data() + sizeof h + 4 * i;
            q[0] = map->Colors[i].Blue;
            q[1] = map->Colors[i].Green;
            q[2] = map->Colors[i].Red;
        }
    };
    // The global table goes in first and stays unless the first image brings its own.
    put_table(gif.gif()->SColorMap);
    bool first = true;
    std::uint8_t* bits = dib.data() + kBitsAt;
    const bool ok = read_all_images(
        gif, s.width, s.height,
        [&](const GifImageDesc& d) {
            if (first && d.ColorMap) put_table(d.ColorMap);
            // Cleared even when the first image has no local table, so a later image's table
            // cannot replace the global one.
            first = false;
        },
        [&](const GifImageDesc& d, unsigned row) {
            // Display row top + row, in a bitmap whose rows go bottom-up.
            const std::size_t from_bottom = s.height - 1 - (std::size_t(d.Top) + row);
            // With a screen 100 rows high, row 0 of an image at Top 10 goes to bitmap row 89.
            // inside_screen keeps Top + row below the height, so the subtraction cannot wrap.
            return bits + from_bottom * stride + d.Left;
        });
    if (!ok) dib.clear();
    return ok;
}

// Stops at the first image descriptor and decodes no pixels, so damaged image data goes unnoticed
// here.
bool ReadGifSize(ByteSource& file, GifSize& out) {
    Screen s;
    if (!read_screen(file, s)) return false;
    out.gif87a = s.gif87a;
    bool found = false;
    {
        GifStream gif(file);
        if (!gif || gif.next() != GifStream::Next::Image) return false;
        const GifImageDesc& d = gif.gif()->Image;
        out.width = s.width ? s.width : static_cast<unsigned>(d.Width);
        out.height = s.height ? s.height : static_cast<unsigned>(d.Height);
        out.bits = d.ColorMap ? static_cast<unsigned>(d.ColorMap->BitsPerPixel) : s.bits_per_pixel;
        found = true;
    }
    if (found && s.gif87a) {
        std::uint8_t tail[16];
        const std::uint64_t size = file.size();
        // The 16 bytes start 25 before the end, so tail[11] and tail[12] lie 14 and 13 before it.
        // The size test keeps the subtraction from wrapping.
        if (size >= 25 && file.read_at(size - 25, tail) == sizeof tail) {
            out.tooth[0] = static_cast<char>(tail[11]);
            out.tooth[1] = static_cast<char>(tail[12]);
            out.tooth_found = true;
        }
    }
    return found;
}

} // namespace radfiles
