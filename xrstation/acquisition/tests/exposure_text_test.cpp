// The exposure text of panoramic records and the freeing of the references
// attached to list items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "amounts.h"
#include "exposure_text.h"
#include "list_item_refs.h"
#include "program_state.h"
#include "radio_records.h"
#include "win/combo_box.h"
#include "win/list_box.h"
#include "win/memory.h"
#include "win/messages.h"
#include "win/modules.h"
#include "win/profile.h"
#include "win/user.h"
#include "zw/test_input.h"

namespace {

// Builds a record with the packed layout of exposure_data: the source in byte 0, then four 32-bit
// values at offsets 2, 6, 10 and 14. These offsets are not multiples of four, hence memcpy rather
// than a cast pointer. Byte 1 keeps the zero from the value initialisation. The first three values
// are in thousandths, so kv 70000 reads as "70.00kV".
RadioInfo panoramic(std::uint8_t source, std::int32_t kv, std::int32_t ma, std::int32_t time,
                    std::uint32_t length) {
    RadioInfo r{};
    r.panoramic = 1;
    r.exposure_data[0] = source;
    std::memcpy(r.exposure_data + 2, &kv, 4);
    std::memcpy(r.exposure_data + 6, &ma, 4);
    std::memcpy(r.exposure_data + 10, &time, 4);
    std::memcpy(r.exposure_data + 14, &length, 4);
    return r;
}

// The profile is written before ForgetDecimalSeparator, so that the next formatted text picks up
// the new separator. The setting outlasts the test that makes it.
void use_separator(const char* separator) {
    WriteProfileString("Intl", "sDecimal", separator);
    ForgetDecimalSeparator();
}

// Sources 255 and 254 give fixed texts, and 77 gives the values. The result tells whether the
// record is panoramic, not whether there is text: source 0 and length 32000 both answer 1 with an
// empty string.
TEST(ExposureText, TheSourcesAndTheExposureValues) {
    use_separator(".");
    const struct {
        const char* what;
        RadioInfo record;
        // With 1 a line break follows the dash, with 0 the text stays on one line.
        int keep;
        int result;
        const char* text;
    } cases[] = {
        {"scanner", panoramic(255, 0, 0, 0, 0), 1, 1, "Pano Scanner"},
        {"import", panoramic(254, 0, 0, 0, 0), 0, 1, "Pano Import"},
        {"values with the line break", panoramic(77, 70000, 12500, 9800, 100), 1, 1,
         "-\n (70.00kV-12.50mA-9.80s) "},
        {"values on one line", panoramic(77, 70000, 12500, 9800, 100), 0, 1,
         "- (70.00kV-12.50mA-9.80s) "},
        {"length at the limit", panoramic(77, 70000, 12500, 9800, 32000), 1, 1, ""},
        {"no source", panoramic(0, 70000, 12500, 9800, 100), 1, 1, ""},
        {"not panoramic", RadioInfo{}, 1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char text[128];
        // Without this fill, a buffer the formatter left untouched could pass for an empty text.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(FormatExposureText(text, &c.record, c.keep), c.result);
        EXPECT_STREQ(text, c.text);
    }
    char text[128] = "x";
    EXPECT_EQ(FormatExposureText(text, nullptr, 1), 0);
    EXPECT_STREQ(text, "");
}

TEST(ExposureText, DecimalSeparatorOfTheLocale) {
    use_separator(",");
    const RadioInfo r = panoramic(77, 90000, 8000, 15000, 1);
    char text[128];
    EXPECT_EQ(FormatExposureText(text, &r, 0), 1);
    EXPECT_STREQ(text, "- (90,00kV-8,00mA-15,00s) ");
    // Puts the point back, as the profile would carry the comma into later tests.
    use_separator(".");
}

class ListItemRefs : public ::testing::Test {
  protected:
    void SetUp() override {
        zw::test::reset();
        // Counted after the reset, so that TearDown compares with a clean start and a block leaked
        // by a test shows as a difference.
        blocks_ = zw::global_block_count();
    }
    void TearDown() override { EXPECT_EQ(zw::global_block_count(), blocks_); }
    std::size_t blocks_ = 0;
};

TEST_F(ListItemRefs, FreesEveryBlockUpToTheFirstItemWithout) {
    for (const char* cls : {"LISTBOX", "ComboBox"}) {
        SCOPED_TRACE(cls);
        const bool combo = std::strcmp(cls, "ComboBox") == 0;
        HWND list = CreateWindow(cls, "", WS_POPUP | (combo ? CBS_DROPDOWNLIST : 0), 0, 0, 100, 100,
                                 HWND(), HMENU(), GetModuleHandle(nullptr), nullptr);
        ASSERT_TRUE(list);
        const UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING;
        const UINT set = combo ? CB_SETITEMDATA : LB_SETITEMDATA;
        const UINT get = combo ? CB_GETITEMDATA : LB_GETITEMDATA;
        const UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT;
        HGLOBAL kept = GlobalAlloc(GHND, sizeof(RadioRef));
        for (int i = 0; i < 4; ++i) {
            SendMessage(list, add, 0, reinterpret_cast<LPARAM>("item"));
            // Items 0 and 1 own a block, item 2 has none and item 3 holds the kept one, so the
            // walk has to stop at index 2.
            HGLOBAL data = i < 2 ? GlobalAlloc(GHND, sizeof(RadioRef)) : i == 3 ? kept : HGLOBAL();
            // Neither window style asks for sorting, so each string is appended and index i is the
            // item just added.
            SendMessage(list, set, static_cast<WPARAM>(i), static_cast<LPARAM>(data.value));
        }
        FreeListItemRefs(list);
        // The items themselves stay; the freed ones have their data set to 0, which is what makes
        // the second call below harmless.
        EXPECT_EQ(SendMessage(list, count, 0, 0), 4);
        EXPECT_EQ(SendMessage(list, get, 0, 0), 0);
        EXPECT_EQ(SendMessage(list, get, 1, 0), 0);
        // The fourth item lies past the first without data: its block stays.
        EXPECT_EQ(static_cast<std::uint32_t>(SendMessage(list, get, 3, 0)), kept.value);
        FreeListItemRefs(list); // nothing is freed twice
        // The block behind the gap is still the test's to free; left alone, it would upset the
        // count in TearDown.
        GlobalFree(kept);
        DestroyWindow(list);
    }
}

} // namespace
