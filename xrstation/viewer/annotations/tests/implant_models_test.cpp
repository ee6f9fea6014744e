// Implant models read from the folder beside the program, as a table of
// folders, the built-in models and the model key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "implant_models.h"
#include "implant_test_support.h"
#include "program_state.h"
#include "win/memory.h"
#include "win/modules.h"

using namespace implant_test;

namespace {

// Builds the value of a POLYn line: the stated point count, a second number, then the coordinates.
// The count is not taken from xy, so a test can state one that disagrees with its data. poly(1, 0,
// {1, 1}) gives "1,0,1,1".
std::string poly(int count, int k, const std::vector<int>& xy) {
    std::string s = std::to_string(count) + "," + std::to_string(k);
    for (int v : xy) s += "," + std::to_string(v);
    return s;
}

// A square polygon of five points.
const std::string kSquare = poly(5, 0, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0});

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (int i = 0; i < ImplantModelCount(); ++i) out.push_back(read_model(ImplantModelAt(i)).head.name);
    return out;
}

// Loaded models and the language library handle are global, so both are cleared after each test.
// The folder is a member and therefore outlives TearDown.
class ImplantModels : public ::testing::Test {
  protected:
    void TearDown() override {
        FreeImplantModels();
        Modules = {};
    }
    ModelFolder folder;
};

// One file's contents and what loading it should give. When the file is dropped, the expectations
// describe the built-in models instead.
struct FolderCase {
    const char* what;
    std::vector<std::string> lines; // of "a.ini"
    std::vector<std::string> expected_names;
    std::vector<int> polygon_points; // of the first model's polygons
};

class ModelFolders : public ImplantModels, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(ModelFolders, ListTheModelsTheyHold) {
    const FolderCase& c = GetParam();
    folder.write("a.ini", model_text("a.ini", c.lines));
    // Loading reports 1 even when the file is dropped, because the built-in models then take its
    // place.
    ASSERT_EQ(LoadImplantModels(), 1);
    EXPECT_EQ(names(), c.expected_names);
    std::vector<int> points;
    for (const Polygon& p : read_model(ImplantModelAt(0)).polygons) points.push_back(int(p.xy.size() / 2));
    EXPECT_EQ(points, c.polygon_points);
    // The head counts the polygons that were kept, not what NBPOLY said: the file with NBPOLY=3
    // and no POLY2 ends up with 2.
    EXPECT_EQ(read_model(ImplantModelAt(0)).head.polygon_count, int(c.polygon_points.size()));
}

// The names used while no language library is loaded. The first of these models has three polygons
// of five points, hence the {5, 5, 5} in the cases of dropped files.
const std::vector<std::string> kBuiltIn{"1 - Simple", "2 - A Vis"};

// An NBPOLY of 0, 129 or none drops the whole file, while a bad polygon costs just itself: point
// counts of 0 and 128 are skipped and 127 is kept. "4,7,1,2" states four points but gives one, and
// the other three become (0, 0).
INSTANTIATE_TEST_SUITE_P(
    Implants, ModelFolders,
    ::testing::Values(
        FolderCase{"one valid file hides the built-in models", {"NAME=Mine", "NBPOLY=1", "POLY1=" + kSquare}, {"Mine"}, {5}},
        FolderCase{"NBPOLY 3 with POLY2 missing keeps two",
                   {"NAME=Gap", "NBPOLY=3", "POLY1=" + kSquare, "POLY3=" + poly(3, 1, {1, 1, 2, 2, 1, 1})},
                   {"Gap"},
                   {5, 3}},
        FolderCase{"NBPOLY 0 is dropped", {"NAME=None", "NBPOLY=0", "POLY1=" + kSquare}, kBuiltIn, {5, 5, 5}},
        FolderCase{"NBPOLY 129 is dropped", {"NAME=Many", "NBPOLY=129", "POLY1=" + kSquare}, kBuiltIn, {5, 5, 5}},
        FolderCase{"NBPOLY missing is dropped", {"NAME=Nothing", "POLY1=" + kSquare}, kBuiltIn, {5, 5, 5}},
        FolderCase{"point counts 0 and 128 are skipped",
                   {"NAME=Counts", "NBPOLY=3", "POLY1=" + poly(0, 0, {}),
                    "POLY2=" + poly(128, 0, std::vector<int>(256, 1)), "POLY3=" + kSquare},
                   {"Counts"},
                   {5}},
        FolderCase{"text in place of numbers skips the polygon",
                   {"NAME=Text", "NBPOLY=2", "POLY1=5,0,a,b", "POLY2=" + kSquare},
                   {"Text"},
                   {5}},
        FolderCase{"missing numbers count as 0", {"NAME=Short", "NBPOLY=1", "POLY1=4,7,1,2"}, {"Short"}, {4}},
        FolderCase{"127 points in one polygon", {"NAME=Full", "NBPOLY=1", "POLY1=" + poly(127, 0, std::vector<int>(254, 3))}, {"Full"}, {127}}),
    [](const auto& info) {
        // Test names may hold letters, digits and underscores, so "NBPOLY 0 is dropped" becomes
        // "NBPOLY_0_is_dropped". The descriptions must stay distinct after this, as gtest refuses
        // duplicate names.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(ImplantModels, MissingKeysTakeTheirDefaultsAndPolygonsAreCopiedWhole) {
    folder.write("a.ini", model_text("a.ini", {"NBPOLY=2", "POLY1=3,9,1,2,3,4,5,6", "POLY2=1,0,7,8"}));
    ASSERT_EQ(LoadImplantModels(), 1);
    const Model m = read_model(ImplantModelAt(0));
    EXPECT_STREQ(m.head.name, "default");
    EXPECT_EQ(m.head.number, 0);
    EXPECT_EQ(m.head.diameter_min, 30);
    EXPECT_EQ(m.head.diameter_max, 55);
    EXPECT_EQ(m.head.height_min, 50);
    EXPECT_EQ(m.head.height_max, 200);
    EXPECT_EQ(m.head.design_width, 16);
    EXPECT_EQ(m.head.design_height, 57);
    ASSERT_EQ(m.polygons.size(), 2u);
    // The second number of a POLYn line is kept as it stands.
    EXPECT_EQ(m.polygons[0].k, 9);
    EXPECT_EQ(m.polygons[0].xy, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m.polygons[1].xy, (std::vector<int>{7, 8}));
    // A polygon takes 8 bytes plus 8 for each point: 32 for the three points and 16 for the single
    // one, 48 together. The model's block is its head followed directly by these bytes.
    EXPECT_EQ(ImplantPolygonBytes(0), std::size_t(8 + 3 * 8 + 8 + 8));
    EXPECT_EQ(GlobalSize(ImplantModelAt(0)), sizeof(ImplantModelHead) + 8 + 3 * 8 + 8 + 8);
}

TEST_F(ImplantModels, AModelWhoseImplantWouldPassAnObjectsSizeIsDropped) {
    // 174 + polygons must stay within 65,535 bytes: 64 polygons of 127 points
    // take 64 x 1,024 = 65,536 bytes, 63 of them 64,512.
    auto model = [](int polygons) {
        std::vector<std::string> lines{"NAME=Big" + std::to_string(polygons), "NBPOLY=" + std::to_string(polygons)};
        const std::string line = poly(127, 0, std::vector<int>(254, 2));
        for (int i = 1; i <= polygons; ++i) lines.push_back("POLY" + std::to_string(i) + "=" + line);
        return lines;
    };
    folder.write("big.ini", model_text("big.ini", model(64)));
    folder.write("fits.ini", model_text("fits.ini", model(63)));
    ASSERT_EQ(LoadImplantModels(), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Big63"}));
    EXPECT_EQ(ImplantPolygonBytes(0), 63u * 1024u);
}

TEST_F(ImplantModels, TheKeyIsTheFirstModelOfThatNumberElseTheLast) {
    // Two models share number 0, so looking up 0 has to choose between them. The text file is
    // passed over for its extension, and broken.ini matches the pattern but has no usable NBPOLY,
    // which leaves two models.
    folder.write("b.ini", model_text("b.ini", {"NAME=B", "NUMBER=0", "NBPOLY=1", "POLY1=" + kSquare}));
    folder.write("c.INI", model_text("c.INI", {"NAME=C", "NUMBER=0", "NBPOLY=1", "POLY1=" + poly(1, 0, {1, 1})}));
    folder.write("d.txt", model_text("d.txt", {"NAME=D", "NBPOLY=1", "POLY1=" + kSquare}));
    folder.write("broken.ini", "\xff\xfe[\x01garbage\r\nNBPOLY=zz\r\n");
    ASSERT_EQ(LoadImplantModels(), 1);
    ASSERT_EQ(ImplantModelCount(), 2) << "\"*.ini\" in any case, nothing else";
    const HGLOBAL first = ImplantModelAt(0), last = ImplantModelAt(1);
    EXPECT_EQ(FindImplantModel(0), first);
    EXPECT_EQ(FindImplantModel(1), last);
    // No model has the number 1 or 7, so both searches end at the last model rather than at none.
    EXPECT_EQ(FindImplantModel(7), last);
    FreeImplantModels();
    // With no models loaded the lookup gives a null handle and a size of 0.
    EXPECT_EQ(FindImplantModel(0), HGLOBAL());
    EXPECT_EQ(ImplantPolygonBytes(0), 0u);
}

TEST_F(ImplantModels, BuiltInModelsTakeTheirNamesFromTheLanguageLibrary) {
    // A file that is certain to be dropped brings in the built-in models even though the folder is
    // not empty.
    folder.write("bad.ini", model_text("bad.ini", {"NBPOLY=0"}));
    ASSERT_EQ(LoadImplantModels(), 1);
    EXPECT_EQ(names(), kBuiltIn) << "without the strings, the literals";
    const std::size_t blocks = zw::global_block_count();
    FreeImplantModels();
    // Each of the two built-in models is one global block, so freeing them lowers the count by
    // exactly two.
    EXPECT_EQ(zw::global_block_count(), blocks - 2);

    // The names are fetched during loading, so the library has to be in place before
    // LoadImplantModels is called again.
    Modules.language = LoadLibrary("XRRESEN.DLL");
    ASSERT_TRUE(Modules.language);
    ASSERT_EQ(LoadImplantModels(), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"1 - Simple", "2 - Screw"}));
    FreeImplantModels();
    FreeLibrary(Modules.language);
}

TEST_F(ImplantModels, TheBuiltInModelsOutlines) {
    ASSERT_EQ(LoadImplantModels(), 1);
    ASSERT_EQ(ImplantModelCount(), 2);
    const Model simple = read_model(ImplantModelAt(0)), screw = read_model(ImplantModelAt(1));
    EXPECT_EQ(simple.head.number, 0);
    EXPECT_EQ(screw.head.number, 1);
    ASSERT_EQ(simple.polygons.size(), 3u);
    ASSERT_EQ(screw.polygons.size(), 10u);
    EXPECT_EQ(simple.polygons[1].xy, (std::vector<int>{1, 51, 1, 16, 16, 16, 16, 51, 1, 51}));
    EXPECT_EQ(screw.polygons[2].xy, (std::vector<int>{3, 51, 5, 57, 12, 57, 14, 51, 3, 51}));
    // Seven slanted bands of the same shape, each 5 units above the one before: the first starts
    // at (2, 49), the last at (2, 19). They follow three other outlines and make up the ten
    // polygons.
    for (int t = 0; t <= 6; ++t)
        EXPECT_EQ(screw.polygons[std::size_t(3 + t)].xy,
                  (std::vector<int>{2, 49 - 5 * t, 15, 46 - 5 * t, 15, 48 - 5 * t, 2, 51 - 5 * t, 2, 49 - 5 * t}))
            << t;
    for (const Model* m : {&simple, &screw}) {
        EXPECT_EQ(m->head.design_width, 16);
        EXPECT_EQ(m->head.design_height, 57);
        EXPECT_EQ(m->head.diameter_min, 30);
        EXPECT_EQ(m->head.height_max, 200);
    }
    // Each of the ten has five points and so takes 8 + 5 x 8 = 48 bytes.
    EXPECT_EQ(ImplantPolygonBytes(1), 10u * 48u);
}

} // namespace
