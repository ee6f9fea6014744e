/*
 * Drives the real program from outside through zwsend commands and judges it by its window list,
 * its settings file and the radiographs it stores. The free helpers ask afresh on each call, so
 * what they return describes that moment only; the fixture's methods chain them into a session.
 * The order matters: the installation, the sensor's image and the settings are laid down first,
 * then the program is started with a patient, a tooth is picked, and only then is an exposure
 * taken. Steps that change the program's state are mostly followed by an idle wait, so that the
 * next lookup sees their effect.
 */
#include "viewer_case.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "support/test_files.h"

namespace viewer_e2e {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, the same as an empty file. Binary mode
// leaves carriage returns in place, so the settings readers strip them line by line.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::optional<std::vector<zw::control::WindowInfo>> windows_of(const ProgramCase& c) {
    std::string out;
    if (c.zwsend({"-p", std::to_string(c.pid()), "list"}, &out) != 0) return std::nullopt;
    return zw::control::parse_window_list(out);
}

std::optional<zw::control::WindowInfo> find_window(const ProgramCase& c, const std::string& name,
                                                   int id) {
    // The class name is compared exactly, case included. A failed listing gives the same empty
    // result as a window that isn't there.
    if (auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.class_name == name && (id < 0 || w.id == id)) return w;
    return std::nullopt;
}

bool idle(const ProgramCase& c) {
    return c.zwsend({"-p", std::to_string(c.pid()), "idle", "100", "5000"}) == 0;
}

::testing::AssertionResult open_tooth_radiograph(const ProgramCase& c) {
    // A posted message is queued rather than handled at once, so idle has to succeed before the
    // next step can count on the patient being chosen.
    if (c.zwsend({"post", "ZENLA", "WM_USER+199", "0", "1"}) != 0 || !idle(c))
        return ::testing::AssertionFailure() << "patient 1 not chosen";
    if (c.zwsend({"settext", "XrstationLinkWndClass", "/T:16"}) != 0 || !idle(c))
        return ::testing::AssertionFailure() << "its tooth not chosen";
    const auto chart = find_window(c, "bouche");
    if (!chart) return ::testing::AssertionFailure() << "no mouth window opened for the tooth";
    std::uint32_t history = 0;
    // There is no early exit: with several visible children of the mouth window, the last one
    // listed is taken.
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == chart->handle && w.visible) history = w.handle;
    if (history == 0) return ::testing::AssertionFailure() << "no radiograph window for the tooth";
    if (c.zwsend({"-w", std::to_string(history), "post", "WM_COMMAND", "1"}) != 0 || !idle(c))
        return ::testing::AssertionFailure() << "the radiograph window's click not taken";
    const auto pane = find_window(c, "XPANEIMG", 200);
    if (!pane || !pane->visible) return ::testing::AssertionFailure() << "the viewer did not come up";
    return ::testing::AssertionSuccess();
}

bool started(ProgramCase& c) {
    // The pauses add up to at most 400 x 50 ms = 20 s, besides the time spent in idle. A program
    // that has already exited ends the wait at once.
    for (int tries = 0; tries < 400; ++tries) {
        if (c.wait_exit(0)) return false;
        if (idle(c) && find_window(c, "ZENLA") && !find_window(c, "ZWMSGW")) return true;
        usleep(50000);
    }
    return false;
}

std::string control_text(const ProgramCase& c, std::uint32_t parent, int id) {
    // A control whose text is empty gives "", which stays distinct from "(none)".
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == parent && w.id == id) return w.text;
    return "(none)";
}

std::uint32_t tools_palette(const ProgramCase& c, std::uint32_t viewer, int id) {
    // Matches each control with its direct parent inside one snapshot, so a control nested deeper
    // is not found. The caption test keeps out the command bar, which can hold a button of the
    // same id.
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            for (const auto& top : *windows)
                if (w.id == id && w.parent == top.handle && top.parent == 0 && top.visible &&
                    top.handle != viewer && top.text != "Commands")
                    return top.handle;
    return 0;
}

std::uint32_t command_bar(const ProgramCase& c) {
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == 0 && w.visible && w.text == "Commands") return w.handle;
    return 0;
}

fs::path xray_folder(const ProgramCase& c) {
    return c.root() / "drive_c" / "ZENLAW" / "XRAY" / "1";
}

void write_grey_bmp(const fs::path& file, int width, int height,
                    const std::function<std::uint8_t(int x, int y)>& grey) {
    // BMP rows are padded to a multiple of four bytes: a width of 200 stays 200, 201 becomes 204.
    // The padding keeps the zero the buffer is filled with.
    const std::uint32_t stride = (width + 3) & ~3;
    // Four bytes for each of 256 palette entries make 1024, so the pixels start at 14 + 40 + 1024
    // = 1078. A 200 x 240 image takes 48000 bytes more, 49078 in all.
    const std::uint32_t table = 256 * 4, pixels = stride * height;
    std::vector<std::uint8_t> b(14 + 40 + table + pixels, 0);
    // BMP fields are little-endian, so the low byte goes first whatever the host's byte order.
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        b[at] = v & 0xFF;
        b[at + 1] = (v >> 8) & 0xFF;
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<std::uint32_t>(b.size()));
    put32(10, 14 + 40 + table);
    put32(14, 40);
    put32(18, width);
    // A positive height means the rows are stored bottom-up, which the pixel loop below relies on.
    // Header fields not set here stay zero, among them the compression, meaning plain pixels.
    put32(22, height);
    put16(26, 1);
    put16(28, 8);
    put32(46, 256);
    // Blue, green and red of entry i are all i, so a pixel's byte is its grey.
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) b[54 + 4 * i + k] = static_cast<std::uint8_t>(i);
    // With a height of 240, file row 0 asks for the grey of image row 239.
    for (int y = 0; y < height; ++y) // bottom-up rows
        for (int x = 0; x < width; ++x) b[54 + table + y * stride + x] = grey(x, height - 1 - y);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

void write_marked_bmp(const fs::path& file, int width, int height) {
    write_grey_bmp(file, width, height, [&](int x, int y) {
        return static_cast<std::uint8_t>(x < width / 2 && y < height / 2 ? kBright : kDark);
    });
}

std::string bright_quarter(const fs::path& file) {
    // Mode "L" is one byte per pixel, which the index below needs. Under two pixels either way,
    // corners would coincide.
    radfiles::test::Decoded d;
    if (!radfiles::test::pil_decode(file, d) || d.mode != "L" || d.width < 2 || d.height < 2)
        return "unreadable";
    auto at = [&](unsigned x, unsigned y) { return d.pixels[y * d.width + x]; };
    const unsigned w = d.width - 1, h = d.height - 1;
    // Only the corner pixels are looked at, and they must equal kBright exactly: an image whose
    // greys were changed gives "none".
    if (at(0, 0) == kBright) return "TL";
    if (at(w, 0) == kBright) return "TR";
    if (at(0, h) == kBright) return "BL";
    if (at(w, h) == kBright) return "BR";
    return "none";
}

// Rewrites the whole file with CRLF line ends, so it belongs before the start: the program stores
// settings in the same file. The old line is dropped and the new one goes at the section's end:
// setting k to 3 in "[A] k=1 x=2 [B]" gives "[A] x=2 k=3 [B]".
void set_setting(const ProgramCase& c, const std::string& section, const std::string& key,
                 const std::string& value) {
    std::istringstream in(read_text(c.settings_file()));
    std::string out, line, current;
    bool done = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            // Reaching the next header means the wanted section has just ended, the place to
            // insert. `done` keeps a repeated section from receiving the key twice.
            if (current == section && !done && !value.empty()) out += key + "=" + value + "\r\n";
            if (current == section) done = true;
            // For "[Radios]" the bracket is at 7, so six characters from position 1 give "Radios".
            current = line.substr(1, line.find(']') - 1);
        } else if (current == section && line.rfind(key + "=", 0) == 0) {
            continue;
        }
        out += line + "\r\n";
    }
    // Still not done means the section is the file's last, and the key is simply appended, or it
    // doesn't exist, and its header is added first.
    if (!done && !value.empty()) {
        if (current != section) out += "[" + section + "]\r\n";
        out += key + "=" + value + "\r\n";
    }
    std::ofstream(c.settings_file(), std::ios::binary) << out;
}

// The first match wins. A key present with nothing after "=" gives "", not "(missing)".
std::string setting(const ProgramCase& c, const std::string& section, const std::string& key) {
    std::istringstream in(read_text(c.settings_file()));
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[')
            current = line.substr(1, line.find(']') - 1);
        else if (current == section && line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "(missing)";
}

// A failed ASSERT leaves only the helper it stands in; a test that must stop too wraps the call in
// ASSERT_NO_FATAL_FAILURE.
void ViewerCase::prepare(ProgramCase& c) {
    c.link_into_program("zwsensorsim", "zwsensorsim");
    c.set_screen("1024x768x" + std::to_string(GetParam()));
    c.set_wall_time("2024-05-17 09:41:07");
    c.log_beeps();
    ASSERT_TRUE(c.install(true));
    write_marked_bmp(c.root() / "drive_c" / "marked.bmp");
    // C:\marked.bmp is the file just written under drive_c, so a test changes the sensor's image
    // by overwriting that file before the exposure.
    std::ofstream(c.root() / "drive_c" / "WINDOWS" / "ZWSENSOR.INI")
        << "[Sensor]\r\nImageFile=C:\\marked.bmp\r\nReadoutMs=50\r\n";
    set_setting(c, "ZENLA", "Position", "0, 0, 0, 1024, 740");
}

void ViewerCase::start_with_patient(ProgramCase& c) {
    suite = c.hold_suite_window();
    ASSERT_NE(suite, 0u);
    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(started(c));
    std::string out;
    ASSERT_EQ(
        c.zwsend({"settext", "XrstationLinkWndClass", "/P:777,ROAD,Anne,,12/03/1960,Mrs"}, &out),
        0);
    ASSERT_EQ(out, "1\n");
    ASSERT_TRUE(idle(c));
    ASSERT_TRUE(find_window(c, "bouche")) << "the mouth window the link opened";
}

void ViewerCase::pick_upper_tooth(ProgramCase& c) {
    // find_window tells upper from lower case, hence both spellings of the class.
    auto field = find_window(c, "Edit", 198);
    if (!field) field = find_window(c, "EDIT", 198);
    ASSERT_TRUE(field) << "the acquisition panel's tooth field";
    const std::string f = std::to_string(field->handle);
    ASSERT_EQ(c.zwsend({"-w", f, "settext", "03"}), 0);
    ASSERT_TRUE(idle(c));
}

// `file` must not exist beforehand, or the wait for it passes at once; a second exposure therefore
// names the next number.
void ViewerCase::expose(ProgramCase& c, const fs::path& file, int pane_id) {
    std::string answer;
    // A loaded machine can keep the simulator busy for several seconds.
    for (int tries = 0; tries < 400 && answer != "1\n"; ++tries) {
        ASSERT_EQ(c.zwsend({"settext", "ZwSensorSimClass", "sim expose"}, &answer), 0);
        // Only a refused request is repeated; the loop stops at the first "1", so a single
        // exposure is taken.
        if (answer != "1\n") usleep(50000);
    }
    ASSERT_EQ(answer, "1\n") << "the simulator took the exposure";
    for (int tries = 0; tries < 200 && !fs::exists(file); ++tries) usleep(50000);
    ASSERT_TRUE(fs::exists(file));
    // Running out of tries is no failure here: a caller that needs the pane checks for it.
    for (int tries = 0; tries < 100; ++tries) {
        const auto pane = find_window(c, "XPANEIMG", pane_id);
        if (pane && pane->visible && idle(c)) break;
        usleep(50000);
    }
}

void ViewerCase::first_exposure(ProgramCase& c) {
    set_setting(c, "Radios", "arcsup", "0");
    start_with_patient(c);
    pick_upper_tooth(c);
    expose(c, xray_folder(c) / "001.TIF");
}

std::uint32_t tooth_browser(const ProgramCase& c) {
    const auto windows = windows_of(c);
    if (!windows) return 0;
    auto holds = [&](std::uint32_t parent, int id) {
        for (const auto& w : *windows)
            if (w.parent == parent && w.id == id) return true;
        return false;
    };
    // The viewer has a control 113 too (a pane's date): the browser also
    // holds the several-column list 117 and the all-teeth box 106.
    for (const auto& list : *windows)
        if (list.id == 113 && holds(list.parent, 117) && holds(list.parent, 106))
            for (const auto& w : *windows)
                if (w.handle == list.parent && w.parent == 0 && w.visible) return w.handle;
    return 0;
}

void ViewerCase::close_tooth_browser(const ProgramCase& c) {
    const std::uint32_t bar = command_bar(c);
    ASSERT_NE(bar, 0u) << "the command bar";
    // Checked before the click, so that its absence afterwards shows the click closed it.
    ASSERT_NE(tooth_browser(c), 0u) << "the tooth browser";
    std::string said;
    ASSERT_EQ(c.zwsend({"-w", std::to_string(bar), "-c", "510", "click"}, &said), 0) << said;
    ASSERT_TRUE(idle(c));
    ASSERT_EQ(tooth_browser(c), 0u) << "the tooth browser closed";
}

void ViewerCase::end(ProgramCase& c) {
    // The send's own result is not looked at; the program's exit is the check.
    c.zwsend({"settext", "XrstationLinkWndClass", "/END"});
    EXPECT_EQ(c.wait_exit(kExitWait), 1u);
}

void ViewerCase::press_measure_button(ProgramCase& c) {
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane) << "the viewer's pane";
    const std::uint32_t palette = tools_palette(c, pane->parent, 115);
    ASSERT_NE(palette, 0u) << "the tools palette with its measure button";
    // The command goes to the palette itself, with the button's id as its parameter, so no mouse
    // position is involved.
    ASSERT_EQ(c.zwsend({"-w", std::to_string(palette), "post", "WM_COMMAND", "115"}), 0);
    ASSERT_TRUE(idle(c));
    ASSERT_FALSE(c.wait_exit(0)) << "still running";
    ASSERT_TRUE(find_window(c, "XPANEIMG", 200)) << "the pane is still there";
}

void ViewerCase::measure_on_large_radiograph(ProgramCase& c, zw::control::WindowInfo* pane) {
    prepare(c);
    // Has to follow prepare, which writes the 200 x 240 image to this same path, and precede the
    // exposure that reads it.
    write_marked_bmp(c.root() / "drive_c" / "marked.bmp", 640, 480);
    first_exposure(c);
    const auto shown = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(shown && shown->visible) << "the viewer came up";
    *pane = *shown;
    press_measure_button(c);
}

// gtest takes only letters, digits and underscores in a parameter's name.
std::string depth_name(const ::testing::TestParamInfo<int>& info) {
    return std::to_string(info.param) + "bits";
}

} // namespace viewer_e2e
