// The region and postal code item per interface: what is shown, what is
// stored, and that saving what was shown changes no byte of the record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "card_fields.h"
#include "language_code.h"

namespace {

// Region must supply at least 2 bytes and postal at least 10, since the copies take fixed sizes
// and look for no terminator. The 0xA5 fill lets a comparison of the whole record reveal a write
// outside these two fields.
PatientRecord record_with(const char* region, const char* postal) {
    PatientRecord r;
    // Bytes the card does not know stay whatever they were.
    std::memset(&r, 0xA5, sizeof r);
    std::memcpy(&r.region_code, region, 2);
    std::memcpy(r.postal_code, postal, 10);
    return r;
}

TEST(RegionPostal, ShownWithTheMaskAndStoredWithout) {
    struct Case {
        const char* language;
        const char* region;
        const char* postal; // as stored, 10 characters
        const char* shown;
    } cases[] = {
        {"FRC", "QC", "H2X1Y4    ", "QC H2X 1Y4"},
        {"ENC", "ON", "K1A0B1    ", "ON K1A 0B1"},
        {"ENU", "MA", "021381234 ", "MA 02138 1234"},
        {"ENU", "NY", "10001     ", "NY 10001     "},
        // Unmasked interfaces: both fields right-aligned, as stored.
        {"DEU", "BY", "80331     ", "BY80331     "},
        {"ENG", "  ", "SW1A 1AA  ", "  SW1A 1AA  "},
    };
    // The interface is a global text, so each row sets it before converting. For "ENU" the mask is
    // five digits, a blank and four digits: "021381234" is shown as "02138 1234", and "10001"
    // keeps blanks where the last four would stand.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        std::strcpy(LanguageCode, c.language);
        const PatientRecord stored = record_with(c.region, c.postal);
        EXPECT_EQ(RegionPostalText(stored), c.shown);
        PatientRecord saved = stored;
        StoreRegionPostal(RegionPostalText(stored), saved);
        EXPECT_EQ(std::memcmp(&saved, &stored, sizeof saved), 0) << "save after show is a no-op";
    }
}

// Mask blanks and "_" placeholders are dropped and the rest is blank-padded to 10: "H2X ___" is
// stored as "H2X" and seven blanks.
TEST(RegionPostal, TypedTextLosesTheMaskLiterals) {
    struct Case {
        const char* language;
        const char* typed;
        const char* region;
        const char* postal;
    } cases[] = {
        {"FRC", "QC H2X 1Y4", "QC", "H2X1Y4    "},
        {"FRC", "QC H2X ___", "QC", "H2X       "}, // positions not typed
        {"FRC", "QC", "QC", "          "},
        {"ENU", "MA 02138 ____", "MA", "02138     "},
        {"DEU", "BY80331", "BY", "80331     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.typed);
        std::strcpy(LanguageCode, c.language);
        // The x characters would show through if a short text such as "QC" left part of either
        // field unwritten.
        PatientRecord r = record_with("xx", "xxxxxxxxxx");
        StoreRegionPostal(c.typed, r);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.region_code), 2), c.region);
        EXPECT_EQ(std::string(r.postal_code, 10), c.postal);
    }
}

TEST(RegionPostal, AZeroedRegionShowsAsBlanks) {
    std::strcpy(LanguageCode, "DEU");
    PatientRecord r = record_with("\0\0", "80331     ");
    EXPECT_EQ(RegionPostalText(r), "  80331     ");
}

TEST(OwnPayer, NumberSetAndBothDependantListsEmptied) {
    PatientRecord r = record_with("QC", "H2X1Y4    ");
    // The expected record is a copy with just the payer number and the two lists altered, so the
    // final comparison also proves that the other bytes are untouched.
    PatientRecord expected = r;
    AffectePayeurAuPatient(r, 4711);
    EXPECT_EQ(std::int32_t{r.payer.number}, 4711);
    expected.payer.number = 4711;
    std::memset(expected.dependants_1_5, 0, sizeof expected.dependants_1_5);
    std::memset(expected.dependants_6_10, 0, sizeof expected.dependants_6_10);
    EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0);
}

TEST(NewPatient, ConstantsCopiedRangesZeroedAndKeptBytesKept) {
    std::vector<std::uint8_t> header(512, 0x11);
    const std::int32_t values[3] = {7, -2, 65536};
    // Three 4-byte numbers lie at header offset 313 and must arrive at record offsets 334 to 345.
    // The values differ in sign and size, so swapped or shortened copies are noticed.
    std::memcpy(header.data() + 313, values, sizeof values);
    PatientRecord r = record_with("QC", "H2X1Y4    ");
    const PatientRecord before = r;
    PrepareNewPatientRecord(r, header);

    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    const auto* old = reinterpret_cast<const unsigned char*>(&before);
    // Ranges are half-open and do not overlap: {438, 439} is the single byte 438.
    struct Range {
        std::size_t first, end;
        int fill; // -1: the constants
    } changed[] = {{66, 124, 0},    {334, 346, -1},  {370, 372, 0}, {410, 436, 0},
                   {438, 439, 'N'}, {536, 596, ' '}, {596, 784, 0}, {788, 940, 0}};
    // A byte outside the ranges must keep its old value. Bytes of the -1 range are skipped here
    // and compared with the three numbers after the loop.
    for (std::size_t i = 0; i < sizeof r; ++i) {
        const Range* in = nullptr;
        for (const Range& c : changed)
            if (i >= c.first && i < c.end) in = &c;
        if (!in)
            EXPECT_EQ(bytes[i], old[i]) << "offset " << i;
        else if (in->fill >= 0)
            EXPECT_EQ(bytes[i], in->fill) << "offset " << i;
    }
    EXPECT_EQ(std::memcmp(bytes + 334, values, sizeof values), 0);

    PatientRecord short_header = record_with("QC", "H2X1Y4    ");
    // A header of 320 bytes holds 7 bytes from offset 313: the first number whole and 3 bytes of
    // the second. The cut number is stored as 0, not as a fragment, and so is the missing third.
    PrepareNewPatientRecord(short_header, std::span<const std::uint8_t>(header.data(), 320));
    const std::int32_t expected[3] = {7, 0, 0};
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&short_header) + 334, expected, 12), 0);
}

} // namespace
