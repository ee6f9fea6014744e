/*
 * Serialises the pieces of a little-endian TIFF and applies or undoes horizontal differencing. A
 * caller can write entries with provisional values through LeWriter, change them with set_entry
 * once offsets are known, and put them over the old bytes with patch_entries; entry_bytes serves
 * both passes, so the two encodings agree. The differencing functions work in place on whole rows
 * and are inverses for the same row size and step.
 */
#include "tiff_writer.h"

namespace radfiles {

namespace {

// Encodes one 12-byte entry: tag, type, count and value.
void entry_bytes(std::uint8_t* p, const IfdEntry& e) {
    store_le16(p, e.tag);
    store_le16(p + 2, e.type);
    store_le32(p + 4, e.count);
    if (e.type == kTypeShort && e.count == 1) {
        store_le16(p + 8, static_cast<std::uint16_t>(e.value));
        store_le16(p + 10, 0);
    } else {
        // Other entries store all 32 bits, either a LONG value or the file offset of data kept
        // elsewhere, as for three BitsPerSample values.
        store_le32(p + 8, e.value);
    }
}

} // namespace

void write_header(LeWriter& w, std::uint32_t first_directory) {
    w.u8('I');
    w.u8('I');
    w.u16(42);
    w.u32(first_directory);
}

void write_entry(LeWriter& w, const IfdEntry& e) {
    std::uint8_t b[12];
    entry_bytes(b, e);
    w.bytes(b);
}

// Entries go out in the order given; nothing is sorted here.
void write_entries(LeWriter& w, std::span<const IfdEntry> entries) {
    for (const IfdEntry& e : entries) write_entry(w, e);
}

void write_last_directory(LeWriter& w, std::span<const IfdEntry> entries) {
    w.u16(static_cast<std::uint16_t>(entries.size()));
    write_entries(w, entries);
    w.u32(0);
}

void write_resolutions(LeWriter& w, std::uint32_t x, std::uint32_t y) {
    w.u32(x);
    w.u32(1);
    w.u32(y);
    w.u32(1);
}

void write_rgb_bits_per_sample(LeWriter& w) {
    for (int sample = 0; sample < 3; ++sample) w.u16(8);
}

// Overwrites in place and never grows the file, so 12 bytes per entry must already exist from `at`
// on.
void patch_entries(std::vector<std::uint8_t>& file, std::uint32_t at,
                   std::span<const IfdEntry> entries) {
    for (const IfdEntry& e : entries) {
        entry_bytes(file.data() + at, e);
        at += 12;
    }
}

// The type stays as it was, and a tag that the directory lacks is silently ignored.
void set_entry(RadioIfd& ifd, std::uint16_t tag, std::uint32_t count, std::uint32_t value) {
    for (IfdEntry& e : ifd) {
        if (e.tag == tag) {
            e.count = count;
            e.value = value;
            return;
        }
    }
}

void DifferenceRows(std::span<std::uint8_t> rows, std::size_t row_bytes, unsigned step) {
    // A row no longer than one step has no earlier sample to subtract. A partial row at the end of
    // the span is also left alone by the loop below.
    if (row_bytes <= step || step == 0) return;
    for (std::size_t start = 0; start + row_bytes <= rows.size(); start += row_bytes) {
        std::uint8_t* r = rows.data() + start;
        if (step == 1) {
            // Going forward overwrites the left neighbour, so its original value is kept aside:
            // 10, 12, 11 becomes 10, 2, 255.
            std::uint8_t previous = r[0];
            for (std::size_t i = 1; i < row_bytes; ++i) {
                const std::uint8_t current = r[i];
                r[i] = static_cast<std::uint8_t>(current - previous);
                previous = current;
            }
        } else {
            // Going from the end backwards keeps r[i - step] undifferenced until it has been used.
            for (std::size_t i = row_bytes - 1; i >= step; --i)
                r[i] = static_cast<std::uint8_t>(r[i] - r[i - step]);
        }
    }
}

// Must run forward, since each sum needs the restored value to its left: 10, 2, 255 gives back 10,
// 12 and 267 modulo 256, which is 11.
void UndifferenceRows(std::span<std::uint8_t> rows, std::size_t row_bytes, unsigned step) {
    if (row_bytes <= step || step == 0) return;
    for (std::size_t start = 0; start + row_bytes <= rows.size(); start += row_bytes) {
        std::uint8_t* r = rows.data() + start;
        if (step == 1) {
            // The running sum stays in a register.
            std::uint8_t sum = r[0];
            for (std::size_t i = 1; i < row_bytes; ++i)
                r[i] = sum = static_cast<std::uint8_t>(sum + r[i]);
        } else if (step == 3) {
            // One running sum per channel; the check above guarantees more than 3 bytes, so these
            // reads stay inside the row.
            std::uint8_t a = r[0], b = r[1], c = r[2];
            std::size_t i = 3;
            for (; i + 3 <= row_bytes; i += 3) {
                r[i] = a = static_cast<std::uint8_t>(a + r[i]);
                r[i + 1] = b = static_cast<std::uint8_t>(b + r[i + 1]);
                r[i + 2] = c = static_cast<std::uint8_t>(c + r[i + 2]);
            }
            // Finishes a row whose length is not a multiple of 3: of 8 bytes, the last two are
            // done here.
            for (; i < row_bytes; ++i) r[i] = static_cast<std::uint8_t>(r[i] + r[i - 3]);
        } else {
            for (std::size_t i = step; i < row_bytes; ++i)
                r[i] = static_cast<std::uint8_t>(r[i] + r[i - step]);
        }
    }
}

} // namespace radfiles
