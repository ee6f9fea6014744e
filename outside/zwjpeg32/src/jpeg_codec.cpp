/*
 * Encodes pixel rows to JPEG in memory and decodes JPEG from memory or from a reader callback,
 * through libjpeg. The public functions check their input, make the state object and install the
 * error trap; encode and decode then make the libjpeg calls behind a setjmp. Failures come back as
 * false, and the libjpeg object is destroyed outside the function that called setjmp, so success
 * and error share one cleanup. libjpeg's callbacks get only its own struct and find the
 * surrounding state from that struct's address.
 */
#include "jpeg_codec.h"

// clang-format off
#include <cstdio>   // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace zwjpeg {

namespace {

// libjpeg reports errors by calling error_exit, which must not return: it
// jumps back to the setjmp of the call under way. Everything that must
// survive the jump lives in a state object owned by the caller of the
// function that called setjmp, and no C++ object with a destructor is made
// between setjmp and the jump.
struct ErrorTrap {
    // Must stay the first member: libjpeg holds a pointer to mgr alone, and error_exit casts it
    // back to the whole ErrorTrap.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void error_exit(j_common_ptr c) {
    std::longjmp(reinterpret_cast<ErrorTrap*>(c->err)->jump, 1);
}
// Keeps libjpeg from printing to stderr. Warnings about damaged data are silent too and do not
// stop the decoding.
void no_output(j_common_ptr) {}

void install_trap(ErrorTrap& trap) {
    // Fills in all the handlers, so the two replacements have to come after it.
    jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = error_exit;
    trap.mgr.output_message = no_output;
}

J_COLOR_SPACE colour_space(PixelLayout l) {
    switch (l) {
    case PixelLayout::Grey:
        return JCS_GRAYSCALE;
    case PixelLayout::Rgb:
        return JCS_RGB;
    case PixelLayout::Bgr:
        return JCS_EXT_BGR;
    }
    return JCS_GRAYSCALE;
}

constexpr unsigned kRowBatch = 16;

// ---------------------------------------------------------------------------
// Encoding.
// ---------------------------------------------------------------------------

// The coded stream goes straight into the caller's vector, sized at the
// start for the whole stream so that it seldom grows.
struct EncodeState {
    jpeg_compress_struct c{};
    ErrorTrap trap{};
    jpeg_destination_mgr destination{};
    std::vector<std::uint8_t>* out = nullptr;
    std::size_t first_size = 0;
};

// Steps back from the address of member c to the EncodeState around it; c must therefore always be
// the one inside an EncodeState.
EncodeState* state_of(j_compress_ptr c) {
    return reinterpret_cast<EncodeState*>(reinterpret_cast<char*>(c) - offsetof(EncodeState, c));
}

void init_vector(j_compress_ptr c) {
    EncodeState* s = state_of(c);
    try {
        s->out->resize(s->first_size);
    } catch (const std::bad_alloc&) {
        error_exit(reinterpret_cast<j_common_ptr>(c));
    }
    c->dest->next_output_byte = s->out->data();
    c->dest->free_in_buffer = s->out->size();
}

// libjpeg calls this when the whole buffer is full. Doubling 8192 bytes leaves 8192 free, and the
// pointer is taken afresh because resize may move the data. The size is never 0 here, as
// first_size is at least 4096.
boolean grow_vector(j_compress_ptr c) {
    EncodeState* s = state_of(c);
    const std::size_t used = s->out->size();
    try {
        s->out->resize(used * 2);
    } catch (const std::bad_alloc&) {
        error_exit(reinterpret_cast<j_common_ptr>(c));
    }
    c->dest->next_output_byte = s->out->data() + used;
    c->dest->free_in_buffer = s->out->size() - used;
    return TRUE;
}

// Cuts off the unused tail: a vector of 5000 bytes with 1200 free ends at 3800.
void end_vector(j_compress_ptr c) {
    EncodeState* s = state_of(c);
    s->out->resize(s->out->size() - c->dest->free_in_buffer);
}

bool encode(EncodeState& s, const EncodeSource& src, const EncodeOptions& o) {
    if (setjmp(s.trap.jump)) return false;
    // Clears the struct except for err, so the destination and the image fields can only be set
    // after it.
    jpeg_create_compress(&s.c);
    s.destination.init_destination = init_vector;
    s.destination.empty_output_buffer = grow_vector;
    s.destination.term_destination = end_vector;
    s.c.dest = &s.destination;
    s.c.image_width = src.width;
    s.c.image_height = src.height;
    s.c.input_components = static_cast<int>(bytes_per_pixel(src.layout));
    s.c.in_color_space = colour_space(src.layout);
    // Needs the input colour space set above, and resets quality and density, which therefore
    // follow.
    jpeg_set_defaults(&s.c);
    jpeg_set_quality(&s.c, o.quality, TRUE);
    s.c.write_JFIF_header = TRUE;
    s.c.density_unit = o.density_unit;
    s.c.X_density = o.x_density;
    s.c.Y_density = o.y_density;
    jpeg_start_compress(&s.c, TRUE);
    // Extra markers are accepted only between the start and the first row. A segment above 65533
    // bytes is a libjpeg error and fails the whole encoding.
    for (const auto& segment : o.app9)
        jpeg_write_marker(&s.c, JPEG_APP0 + 9, segment.data(),
                          static_cast<unsigned>(segment.size()));
    JSAMPROW rows[kRowBatch];
    while (s.c.next_scanline < s.c.image_height) {
        // An image of 40 rows goes in batches of 16, 16 and 8.
        const unsigned n = std::min(kRowBatch, s.c.image_height - s.c.next_scanline);
        // The row index is made signed, so that a negative step can walk upwards through memory
        // from the top row. The cast drops const only because libjpeg's row type lacks it.
        for (unsigned i = 0; i < n; ++i)
            rows[i] =
                const_cast<JSAMPROW>(src.top + std::ptrdiff_t(s.c.next_scanline + i) * src.step);
        jpeg_write_scanlines(&s.c, rows, n);
    }
    jpeg_finish_compress(&s.c);
    return true;
}

// ---------------------------------------------------------------------------
// Decoding.
// ---------------------------------------------------------------------------

constexpr int kMaxScans = 500; // as TurboJPEG limits hostile progressive files
constexpr std::size_t kReadBuffer = 65536;

struct DecodeState {
    jpeg_decompress_struct d{};
    ErrorTrap trap{};
    jpeg_progress_mgr progress{};
    jpeg_source_mgr source{};
    const StreamReader* reader = nullptr;
    // Part of the state, which lives on the heap, so these 64 KB do not burden the stack.
    JOCTET buffer[kReadBuffer];
};

DecodeState* state_of(j_decompress_ptr d) {
    return reinterpret_cast<DecodeState*>(reinterpret_cast<char*>(d) - offsetof(DecodeState, d));
}

// Runs as libjpeg's progress callback during decoding; scan 501 ends it through the error trap.
void limit_scans(j_common_ptr c) {
    auto d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number > kMaxScans) error_exit(c);
}

void init_source(j_decompress_ptr) {}
// Always delivers data, so libjpeg never suspends. A stream cut off after its header gives an
// image with its missing part filled in by libjpeg, while one without an image still fails in
// jpeg_read_header.
boolean fill_from_reader(j_decompress_ptr d) {
    DecodeState* s = state_of(d);
    std::size_t n = (*s->reader)(s->buffer, kReadBuffer);
    if (n == 0) {
        // The data ends early: an end marker lets libjpeg finish what it has.
        s->buffer[0] = 0xFF;
        s->buffer[1] = JPEG_EOI;
        n = 2;
    }
    d->src->next_input_byte = s->buffer;
    d->src->bytes_in_buffer = n;
    return TRUE;
}
// Skipping 70000 bytes with 65536 in the buffer uses those up, refills, and skips 4464 more. At
// the end of the data each refill still brings two bytes, so the loop ends.
void skip_from_reader(j_decompress_ptr d, long count) {
    while (count > 0) {
        if (d->src->bytes_in_buffer == 0) fill_from_reader(d);
        const auto n =
            std::min<std::size_t>(static_cast<std::size_t>(count), d->src->bytes_in_buffer);
        d->src->next_input_byte += n;
        d->src->bytes_in_buffer -= n;
        count -= static_cast<long>(n);
    }
}
void term_source(j_decompress_ptr) {}

bool decode(DecodeState& s, std::span<const std::uint8_t> stream, const DecodeOptions& o,
            Decoded& out) {
    if (setjmp(s.trap.jump)) return false;
    jpeg_create_decompress(&s.d);
    s.progress.progress_monitor = limit_scans;
    s.d.progress = &s.progress;
    if (s.reader) {
        s.source.init_source = init_source;
        s.source.fill_input_buffer = fill_from_reader;
        s.source.skip_input_data = skip_from_reader;
        s.source.resync_to_restart = jpeg_resync_to_restart;
        s.source.term_source = term_source;
        s.d.src = &s.source;
    } else {
        jpeg_mem_src(&s.d, stream.data(), static_cast<unsigned long>(stream.size()));
    }
    jpeg_read_header(&s.d, TRUE);
    // Checked on the header alone, before memory for the pixels is requested.
    if (std::uint64_t(s.d.image_width) * s.d.image_height > o.max_pixels) return false;
    // The file's own count, which can differ from the output's: a colour file decoded as grey
    // still reports 3.
    out.components = static_cast<unsigned>(s.d.num_components);
    // Reading the header sets a default here and jpeg_start_decompress fixes the choice, so it
    // belongs between them. A conversion libjpeg lacks is an error.
    s.d.out_color_space = colour_space(o.layout);
    jpeg_start_decompress(&s.d);
    out.width = s.d.output_width;
    out.height = s.d.output_height;
    const std::size_t align = std::max<std::size_t>(o.row_align, 1);
    const std::size_t row = std::max<std::size_t>(
        std::size_t(out.width) * static_cast<unsigned>(s.d.output_components), o.min_row);
    // Rounds up to the alignment: a grey row of 10 bytes with alignment 4 gives (10 + 3) / 4 * 4 =
    // 12, so 2 bytes are padding.
    out.stride = (row + align - 1) / align * align;
    const std::uint64_t bytes = std::uint64_t(out.stride) * out.height;
    if (o.allocate) {
        out.rows = (*o.allocate)(bytes);
        // A block that is too small counts as a refusal by the allocator.
        if (out.rows.size() < bytes) return false;
    } else {
        out.pixels.resize(static_cast<std::size_t>(bytes));
        out.rows = out.pixels;
    }
    // Every byte is written: the decoder's samples, then the padding.
    const std::size_t written =
        std::size_t(out.width) * static_cast<unsigned>(s.d.output_components);
    std::uint8_t* const base = out.rows.data();
    JSAMPROW rows[kRowBatch];
    while (s.d.output_scanline < s.d.output_height) {
        const unsigned first = s.d.output_scanline;
        const unsigned n = std::min(kRowBatch, s.d.output_height - first);
        for (unsigned i = 0; i < n; ++i) rows[i] = base + std::size_t(first + i) * out.stride;
        const unsigned got = jpeg_read_scanlines(&s.d, rows, n);
        // Memory from the caller's allocator need not be zeroed, so the padding is cleared row by
        // row.
        for (unsigned i = 0; i < got && written < out.stride; ++i)
            std::memset(rows[i] + written, 0, out.stride - written);
    }
    return true;
}

// The trap is installed before decode because creating the decompressor can already report an
// error. Destruction follows success, a jump and a failed allocation alike, and a failure resets
// out, so no half-filled image is handed back.
bool run_decode(DecodeState& s, std::span<const std::uint8_t> stream, const DecodeOptions& o,
                Decoded& out) {
    install_trap(s.trap);
    s.d.err = &s.trap.mgr;
    bool ok = false;
    try {
        ok = decode(s, stream, o, out);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    jpeg_destroy_decompress(&s.d);
    if (!ok) out = Decoded{};
    return ok;
}

} // namespace

bool Encode(const EncodeSource& src, const EncodeOptions& o, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!src.top || src.width == 0 || src.height == 0 || src.width > JPEG_MAX_DIMENSION ||
        src.height > JPEG_MAX_DIMENSION)
        return false;
    EncodeState s;
    install_trap(s.trap);
    s.c.err = &s.trap.mgr;
    s.out = &out;
    // About half a byte per sample at the library's quality, and the segments.
    s.first_size = std::size_t(src.width) * src.height * bytes_per_pixel(src.layout) / 2 + 4096;
    // The 4 bytes are the marker and the length field before each segment.
    for (const auto& segment : o.app9) s.first_size += segment.size() + 4;
    const bool ok = encode(s, src, o);
    jpeg_destroy_compress(&s.c);
    // A failure midway leaves part of a stream behind.
    if (!ok) out.clear();
    return ok && !out.empty();
}

// An empty stream is turned away before any state is made and leaves out as it was, whereas later
// failures reset it.
bool Decode(std::span<const std::uint8_t> stream, const DecodeOptions& o, Decoded& out) {
    if (stream.empty()) return false;
    auto s = std::make_unique<DecodeState>();
    return run_decode(*s, stream, o, out);
}

bool Decode(const StreamReader& read, const DecodeOptions& o, Decoded& out) {
    auto s = std::make_unique<DecodeState>();
    // Setting the reader makes decode choose the callback source. Only the address is kept, and
    // only for this call.
    s->reader = &read;
    return run_decode(*s, {}, o, out);
}

} // namespace zwjpeg
