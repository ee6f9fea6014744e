// The physical size of images without resolution, from the calibration
// table of the workstation settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "physical_size.h"
#include "settings_store.h"

namespace {

std::string stored(const char* key) {
    char value[64] = "";
    ReadSettingString("CCD", key, value, sizeof value);
    return value;
}

TEST(PhysicalSize, BuiltInSizesAreWorkedOutAndStored) {
    const struct {
        DWORD width, height;
        const char* key;
        DWORD x, y;
    } cases[] = {
        {512, 768, "512X768", 200, 300},
        {768, 512, "512X768", 200, 300},
        {1000, 800, "800X1000", 203, 254},     // film at 1000 dots per inch
        {2000, 1500, "1500X2000", 1905, 2540}, // film at 200 dots per inch
        {1540, 3000, "1540X3000", 754, 1470},  // panoramic: 147.0 mm
        {384, 480, "384X480", 177, 272},       // a sensor's own size: never film
        {1260, 1792, "1260X1792", 240, 340},
        {150, 300, "150X300", 38, 76},
        // A size from a damaged header: 32-bit products would wrap.
        {30000000, 20000000, "20000000X30000000", 25400000, 38100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        WriteSetting("CCD", c.key, nullptr);
        DWORD x = 0, y = 0;
        EXPECT_EQ(GetPhysicalImageSize(0, c.width, c.height, &x, &y), 1);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        char value[32];
        std::snprintf(value, sizeof value, "%lu,%lu", static_cast<unsigned long>(c.x),
                      static_cast<unsigned long>(c.y));
        EXPECT_EQ(stored(c.key), value);
    }
}

TEST(PhysicalSize, StoredValuesWinAndStoringOrdersThem) {
    WriteSetting("CCD", "512X768", "210,320");
    DWORD x = 0, y = 0;
    GetPhysicalImageSize(0, 512, 768, &x, &y);
    EXPECT_EQ(x, 210u);
    EXPECT_EQ(y, 320u);

    // A value missing from the stored pair is worked out again.
    WriteSetting("CCD", "512X768", "215");
    x = y = 0;
    GetPhysicalImageSize(0, 768, 512, &x, &y);
    EXPECT_EQ(x, 200u);
    EXPECT_EQ(y, 300u);

    // Storing puts the larger value with the larger side.
    x = 340;
    y = 240;
    GetPhysicalImageSize(1, 600, 900, &x, &y);
    EXPECT_EQ(stored("600X900"), "240,340");
    x = y = 0;
    GetPhysicalImageSize(0, 900, 600, &x, &y);
    EXPECT_EQ(x, 240u);
    EXPECT_EQ(y, 340u);
}

} // namespace
