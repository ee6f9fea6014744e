// The video compare dialog and the Pentagon through the real program, with
// a patient holding a radiograph and five stills: the command bar's video
// button opens the compare dialog, where a still and the radiograph are
// dragged onto the two slots with `zwsend drag`; the right button on the
// same button opens the Pentagon, five stills are dragged into its cross and
// saved; the dialog closed and opened again loads the layout by a double
// click, prints it through the print options to the PDF printer (five
// images on the page), and the file is read back with Python's struct.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "viewer_case.h"
#include "zw/picture_test.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;
using test_support::command_output;
using Windows = std::vector<zw::control::WindowInfo>;

constexpr int kVideoButton = 112;
constexpr int kRadioList = 113, kStillList = 117;
constexpr int kCompareSlots[] = {190, 191};
constexpr int kPentagonSlots[] = {1101, 1102, 1103, 1104, 1105};
constexpr int kLayoutList = 1106;
constexpr int kPentagonColumn = 142; // the Pentagon's still list: one row of columns

struct Region {
    int left, top, right, bottom; // pixels of the drawn page, right and bottom inside
};

// The page of the PDF drawn at 72 dpi in grey, and its regions of dark
// pixels (joined by their sides) of more than 20 pixels each way, from the
// top of the page down.
std::vector<Region> dark_regions(const ProgramCase& c, const fs::path& pdf) {
    const fs::path drawn = c.root() / "pentagon_page";
    if (std::system(("pdftoppm -r 72 -gray -singlefile '" + pdf.string() + "' '" + drawn.string() + "'").c_str()))
        return {};
    std::ifstream in(drawn.string() + ".pgm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    if (magic != "P5" || w <= 0 || h <= 0) return {};
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h);
    in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
    std::vector<bool> seen(px.size());
    std::vector<Region> regions;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * w + x;
            if (seen[at] || px[at] >= 200) continue;
            Region r{x, y, x, y};
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[at] = true;
            while (!todo.empty()) {
                const auto [a, b] = todo.back();
                todo.pop_back();
                r = {std::min(r.left, a), std::min(r.top, b), std::max(r.right, a), std::max(r.bottom, b)};
                for (const auto& [u, v] : {std::pair{a + 1, b}, {a - 1, b}, {a, b + 1}, {a, b - 1}}) {
                    const std::size_t n = static_cast<std::size_t>(v) * w + u;
                    if (u < 0 || v < 0 || u >= w || v >= h || seen[n] || px[n] >= 200) continue;
                    seen[n] = true;
                    todo.emplace_back(u, v);
                }
            }
            if (r.right - r.left > 20 && r.bottom - r.top > 20) regions.push_back(r);
        }
    return regions;
}

class VideoSlotsRoad : public ViewerCase {
  protected:
    static Windows all(const ProgramCase& c) { return windows_of(c).value_or(Windows{}); }
    // The shown top-level window holding control `id`; 0 without it.
    static std::uint32_t dialog_holding(const ProgramCase& c, int id) {
        const Windows windows = all(c);
        for (const auto& w : windows)
            if (w.id == id)
                for (const auto& top : windows)
                    if (top.handle == w.parent && top.parent == 0 && top.visible) return top.handle;
        return 0;
    }
    static std::uint32_t wait_for_dialog(const ProgramCase& c, int id) {
        for (int tries = 0; tries < 200; ++tries) {
            if (const std::uint32_t d = dialog_holding(c, id)) return d;
            usleep(50000);
        }
        return 0;
    }
    static std::optional<zw::control::WindowInfo> control(const ProgramCase& c, std::uint32_t dialog, int id) {
        for (const auto& w : all(c))
            if (w.parent == dialog && w.id == id) return w;
        return std::nullopt;
    }
    // The list's item `item` (items in one row of columns `column` pixels
    // wide) dragged onto the slot's centre with the left button held.
    static void drag_item(const ProgramCase& c, std::uint32_t dialog, int list_id, int item, int slot_id,
                          int column = 0) {
        const auto list = control(c, dialog, list_id), slot = control(c, dialog, slot_id);
        ASSERT_TRUE(list && slot) << list_id << " " << slot_id;
        // Client points of the list (its border is a pixel or two: the centre
        // of the slot is far from its edges).
        const int from_x = 24 + item * column, from_y = 24;
        const int to_x = (slot->left + slot->right) / 2 - list->left;
        const int to_y = (slot->top + slot->bottom) / 2 - list->top;
        std::string said;
        ASSERT_EQ(c.zwsend({"-w", std::to_string(dialog), "-c", std::to_string(list_id), "drag",
                            std::to_string(from_x), std::to_string(from_y), std::to_string(from_x + 8),
                            std::to_string(from_y + 8), std::to_string(to_x), std::to_string(to_y)},
                           &said),
                  0)
            << said;
        ASSERT_TRUE(idle(c));
    }
    // The right button held on the command bar's video button opens the
    // Pentagon; it is let go over the dialog that then covers the button.
    static void open_pentagon(const ProgramCase& c, std::uint32_t bar, std::uint32_t* pentagon) {
        std::string said;
        ASSERT_EQ(c.zwsend({"-w", std::to_string(bar), "-c", std::to_string(kVideoButton), "press", "right"},
                           &said),
                  0)
            << said;
        *pentagon = wait_for_dialog(c, kLayoutList);
        ASSERT_NE(*pentagon, 0u) << "the Pentagon";
        ASSERT_EQ(c.zwsend({"-w", std::to_string(*pentagon), "release", "right"}, &said), 0) << said;
        ASSERT_TRUE(idle(c));
    }
    static void command(const ProgramCase& c, std::uint32_t dialog, int id) {
        ASSERT_EQ(c.zwsend({"-w", std::to_string(dialog), "post", "WM_COMMAND", std::to_string(id)}), 0);
        ASSERT_TRUE(idle(c));
    }
    static fs::path find_file(const fs::path& root, const std::string& name) {
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            std::string n = e.path().filename().string();
            std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return std::tolower(ch); });
            if (n == name) return e.path();
        }
        return {};
    }
    // The window (or the program's screen) dumped and compared with
    // "expected/<name>.png".
    static ::testing::AssertionResult dialog_matches(const ProgramCase& c, std::uint32_t dialog,
                                                     const std::string& name) {
        const fs::path got = c.root() / (name + ".png");
        std::string said;
        if (c.zwsend({"-w", std::to_string(dialog), "dump", got.string()}, &said) != 0)
            return ::testing::AssertionFailure() << "no dump: " << said;
        return zw::test::picture_matches(got, fs::path(ZW_SHELL_E2E_DIR) / "expected" / (name + ".png"));
    }
};

TEST_P(VideoSlotsRoad, CompareDragsThenAPentagonSavedReopenedAndPrinted) {
    ProgramCase c("video_slots_" + std::to_string(GetParam()));
    prepare(c);
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    end(c);
    // Five stills in the patient's image folder (a colour still the file
    // library wrote), listed at the next opening; every file dated as the
    // standing clock, for the lists' texts.
    const fs::path stills = c.root() / "drive_c" / "ZENLAW" / "IMAGE" / "1";
    fs::create_directories(stills);
    for (const char* name : {"001.TIF", "002.TIF", "003.TIF", "004.TIF", "005.TIF"})
        fs::copy_file(fs::path(RADFILES_TEST_DIR) / "fixtures" / "written" / "still_rows_100x61.tif", stills / name);
    ASSERT_EQ(std::system(("touch -d '2024-05-17 09:41:07' '" + stills.string() + "'/* '" +
                           xray_folder(c).string() + "'/*")
                              .c_str()),
              0);
    ASSERT_NO_FATAL_FAILURE(start_with_patient(c));
    const std::uint32_t bar = command_bar(c);
    ASSERT_NE(bar, 0u) << "the command bar";

    // The compare dialog: a still on 190, the radiograph on 191.
    std::string said;
    ASSERT_EQ(c.zwsend({"-w", std::to_string(bar), "-c", std::to_string(kVideoButton), "click"}, &said), 0) << said;
    const std::uint32_t compare = wait_for_dialog(c, 1310);
    ASSERT_NE(compare, 0u) << "the compare dialog";
    ASSERT_TRUE(idle(c));
    ASSERT_NO_FATAL_FAILURE(drag_item(c, compare, kStillList, 0, kCompareSlots[0]));
    ASSERT_NO_FATAL_FAILURE(drag_item(c, compare, kRadioList, 0, kCompareSlots[1]));
    EXPECT_TRUE(dialog_matches(c, compare, "video_compare_" + std::to_string(GetParam())));
    ASSERT_NO_FATAL_FAILURE(command(c, compare, 2));
    ASSERT_EQ(dialog_holding(c, 1310), 0u) << "the compare dialog closed";

    // The Pentagon: the right button held on the video button.
    std::uint32_t pentagon = 0;
    ASSERT_NO_FATAL_FAILURE(open_pentagon(c, bar, &pentagon));
    for (int i = 0; i < 5; ++i)
        ASSERT_NO_FATAL_FAILURE(drag_item(c, pentagon, kStillList, i, kPentagonSlots[i], kPentagonColumn));
    ASSERT_TRUE(control(c, pentagon, 1)->enabled) << "the drops modified the layout";
    ASSERT_NO_FATAL_FAILURE(command(c, pentagon, 1));
    const fs::path file = find_file(c.root() / "drive_c" / "ZENLAW", "zwptgon.ptg");
    ASSERT_FALSE(file.empty()) << "the layouts file";
    ASSERT_NO_FATAL_FAILURE(command(c, pentagon, 2));
    ASSERT_EQ(dialog_holding(c, kLayoutList), 0u) << "the Pentagon closed";

    // The file: the patient, one layout of the five stills, the clock.
    const std::string script =
        "import struct,sys\n"
        "b=open(sys.argv[1],'rb').read()\n"
        "p,name,first,n=struct.unpack_from('<H20s44x20s44xH',b,0)\n"
        "print(len(b),p,name.rstrip(b'\\0 ').decode('cp1252'),first.rstrip(b'\\0 ').decode('cp1252'),n)\n"
        "r=struct.unpack_from('<32s32s32s32s32s10s9s',b,132)\n"
        "print(' '.join(s.rstrip(b'\\0').decode() for s in r[:5]))\n"
        "print(r[5].decode(),r[6].rstrip(b'\\0').decode())\n";
    const fs::path reader = c.root() / "read_ptg.py";
    std::ofstream(reader) << script;
    std::istringstream lines(command_output("python3 '" + reader.string() + "' '" + file.string() + "'"));
    std::string header, names, stamp;
    std::getline(lines, header);
    std::getline(lines, names);
    std::getline(lines, stamp);
    EXPECT_EQ(header, "1380 1 ROAD Anne 1") << "size, patient, name, first name, layouts";
    std::istringstream each(names);
    std::set<std::string> named{std::istream_iterator<std::string>(each), {}};
    EXPECT_EQ(named, (std::set<std::string>{"001.tif", "002.tif", "003.tif", "004.tif", "005.tif"})) << names;
    EXPECT_EQ(stamp, "17/05/2024 09:41:07");

    // Opened again: the layout listed, loaded by a double click.
    ASSERT_NO_FATAL_FAILURE(open_pentagon(c, bar, &pentagon));
    ASSERT_EQ(c.zwsend({"-w", std::to_string(pentagon), "-c", std::to_string(kLayoutList), "click", "20", "8",
                        "double"},
                       &said),
              0)
        << said;
    ASSERT_TRUE(idle(c));
    EXPECT_FALSE(control(c, pentagon, 1)->enabled) << "a layout just loaded is not modified";
    EXPECT_TRUE(control(c, pentagon, 1107)->enabled) << "a loaded layout can be deleted";
    ASSERT_TRUE(control(c, pentagon, 81)->enabled) << "the slots filled: the print is offered";
    EXPECT_TRUE(dialog_matches(c, pentagon, "pentagon_" + std::to_string(GetParam())));

    // Printed on the page printer (the PDF printer): five images on the page.
    const fs::path pdf_folder = c.root() / "drive_c" / "ZENLA" / "PDF";
    c.answer("dialog #772 100=0 101=1 IDOK\n");
    ASSERT_NO_FATAL_FAILURE(command(c, pentagon, 81));
    fs::path pdf;
    for (int tries = 0; tries < 300 && pdf.empty(); ++tries) {
        if (fs::exists(pdf_folder))
            for (const auto& e : fs::directory_iterator(pdf_folder))
                if (e.path().extension() == ".pdf") pdf = e.path();
        if (pdf.empty()) usleep(100000);
    }
    ASSERT_FALSE(pdf.empty()) << "the printed page in " << pdf_folder;
    std::string info; // once the spooler has finished the file, it names its pages
    for (int tries = 0; tries < 200 && info.find("Pages:") == std::string::npos; ++tries) {
        info = command_output("pdfinfo '" + pdf.string() + "' 2>/dev/null");
        if (info.find("Pages:") == std::string::npos) usleep(100000);
    }
    EXPECT_NE(info.find("Title:           Pentagon\n"), std::string::npos) << "the job named Pentagon\n" << info;
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    // The PDF printer draws the page as one picture: the page is drawn
    // back and its dark regions measured in units of the smallest (one
    // still); the cross's middle row of three touching stills is one region.
    const std::vector<Region> regions = dark_regions(c, pdf);
    ASSERT_FALSE(regions.empty()) << "nothing drawn on the page";
    int unit_w = 1 << 30, unit_h = 1 << 30;
    for (const Region& r : regions) {
        unit_w = std::min(unit_w, r.right - r.left);
        unit_h = std::min(unit_h, r.bottom - r.top);
    }
    int images = 0;
    std::string seen;
    for (const Region& r : regions) {
        images += ((r.right - r.left + unit_w / 2) / unit_w) * ((r.bottom - r.top + unit_h / 2) / unit_h);
        seen += " [" + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
                std::to_string(r.bottom) + "]";
    }
    EXPECT_EQ(images, 5) << "five stills on the page:" << seen;
    ASSERT_EQ(regions.size(), 3u) << "the cross: top, the middle row, bottom:" << seen;
    EXPECT_EQ(regions[0].left, regions[2].left) << "top and bottom in one column:" << seen;
    EXPECT_NEAR(regions[1].right - regions[1].left + 1, 3 * (regions[0].right - regions[0].left + 1), 3)
        << "three stills across the middle:" << seen;
    c.answer("box IDNO\n");
    ASSERT_NO_FATAL_FAILURE(command(c, pentagon, 2));
    end(c);
}

INSTANTIATE_TEST_SUITE_P(Depths, VideoSlotsRoad, ::testing::Values(32), depth_name);

} // namespace
