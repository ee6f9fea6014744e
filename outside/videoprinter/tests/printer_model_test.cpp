// The printer model: readiness on the status register, the strobe latch
// and the decoding of the byte stream into pages with its framing faults.
#include "printer_model.h"

#include <gtest/gtest.h>

namespace {

using videoprinter::PageDecoder;
using videoprinter::PrinterModel;

// Sends one byte as a host would: the data first, then the control register up to 15 and down to
// 14, since the model takes the byte at the drop.
void strobe(PrinterModel& printer, std::uint8_t byte) {
    printer.write(0, 1, byte);
    printer.write(2, 1, 15);
    printer.write(2, 1, 14);
}

// Builds a framed page in which each line is a 2 followed by its pixels. The value must not be 1,
// 2 or 3, which the decoder reads as commands. Ten lines of 900 give 2 + 10 x 901 + 2 = 9014
// bytes.
std::vector<std::uint8_t> page_bytes(int lines, int width, std::uint8_t value) {
    std::vector<std::uint8_t> bytes{0, 3};
    for (int i = 0; i < lines; ++i) {
        bytes.push_back(2);
        bytes.insert(bytes.end(), static_cast<std::size_t>(width), value);
    }
    bytes.push_back(1);
    bytes.push_back(0);
    return bytes;
}

TEST(PrinterModel, StatusFollowsTheLineState) {
    PrinterModel printer;
    // The mask needs all three bits set: the ready answer 0xD8 gives 0x98, while the off line
    // answer 0x88 gives only 0x88.
    EXPECT_EQ(printer.read(1, 1) & 0x98, 0x98u);
    printer.control({"offline"});
    EXPECT_NE(printer.read(1, 1) & 0x98, 0x98u);
    printer.control({"online"});
    printer.control({"slow", "2"});
    // Setting "slow" clears the countdown, so the first read is ready, two busy ones follow and
    // the fourth is ready again. The order of these reads matters, as each one advances the count.
    EXPECT_TRUE(printer.read(1, 1) & 0x80);
    EXPECT_FALSE(printer.read(1, 1) & 0x80);
    EXPECT_FALSE(printer.read(1, 1) & 0x80);
    EXPECT_TRUE(printer.read(1, 1) & 0x80);
    EXPECT_FALSE(printer.control({"slow", "-1"}));
    EXPECT_TRUE(printer.control({"pace", "0"}));
    EXPECT_FALSE(printer.control({"pace", "-1"}));
    EXPECT_FALSE(printer.control({"jump"}));
}

TEST(PrinterModel, LatchesOnTheStrobeOnly) {
    PrinterModel printer;
    printer.write(0, 1, 7);
    // The control register starts at 14, so this write makes no drop from 15 and the 7 is not
    // taken.
    printer.write(2, 1, 14);
    EXPECT_TRUE(printer.stream().empty());
    strobe(printer, 0);
    strobe(printer, 3);
    EXPECT_EQ(printer.stream(), (std::vector<std::uint8_t>{0, 3}));
}

TEST(PageDecoder, PagesPaddingAndFramingFaults) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::size_t pages, errors;
        int lines;
        // The pixels probe the padding at its edges: 899 is the end of the first row, and 611 x
        // 900 is the start of the last row. A line of 512 leaves the first at 192, and ten lines
        // leave the second at 192.
        int pixel_0_0, pixel_899_0, pixel_0_611;
    } cases[] = {
        {"a whole page", page_bytes(612, 900, 100), 1, 0, 612, 100, 100, 100},
        {"short lines padded with 192", page_bytes(612, 512, 100), 1, 0, 612, 100, 192, 100},
        {"long lines cut at 900", page_bytes(612, 903, 100), 1, 0, 612, 100, 100, 100},
        {"missing lines", page_bytes(10, 900, 100), 1, 1, 10, 100, 100, 192},
        {"bytes before a page", {5, 7}, 0, 2, 0, 0, 0, 0},
        {"a page opened badly", {0, 9}, 0, 1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        PageDecoder decoder;
        for (std::uint8_t b : c.bytes) decoder.feed(b);
        const auto pages = decoder.take_pages();
        ASSERT_EQ(pages.size(), c.pages) << c.what;
        EXPECT_EQ(decoder.errors().size(), c.errors) << c.what;
        // Cases that yield no page have no pixels to compare.
        if (pages.empty()) continue;
        EXPECT_EQ(pages[0].lines_received, c.lines) << c.what;
        EXPECT_EQ(pages[0].pixels[0], c.pixel_0_0) << c.what;
        EXPECT_EQ(pages[0].pixels[899], c.pixel_899_0) << c.what;
        EXPECT_EQ(pages[0].pixels[611 * 900], c.pixel_0_611) << c.what;
    }
}

} // namespace
