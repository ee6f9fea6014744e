// The workstation as a new user meets it: the mouth window opened from the
// main window's buttons, the patient card's fields and buttons, the search
// and the panel, driven through the running program's test control.
#include <gtest/gtest.h>

#include <png.h>
#include <strings.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "program_case.h"
#include "win/user.h"
#include "zw/picture_test.h"
#include "zw/test_control.h"

namespace {

namespace fs = std::filesystem;
using shell_e2e::ProgramCase;
using zw::control::WindowInfo;

constexpr char kCloseMessage[] = "16"; // WM_CLOSE

// Started linked under a held window of the suite, with these patients made
// through the link ("/P:code,name,first name,social security,birth date,title").
void start_with_patients(ProgramCase& c, const std::vector<std::string>& patients) {
    ASSERT_TRUE(c.install());
    const std::uint32_t suite = c.hold_suite_window();
    ASSERT_TRUE(suite);
    ASSERT_TRUE(c.start("/LINK " + std::to_string(suite)));
    ASSERT_TRUE(c.settle());
    for (const std::string& p : patients) ASSERT_NE(c.link("/P:" + p), "0\n") << p;
    ASSERT_TRUE(c.idle());
}

std::optional<WindowInfo> mouth_window(const ProgramCase& c) {
    if (auto windows = c.windows())
        for (const auto& w : *windows)
            if (w.text.starts_with("Radiographs:")) return w;
    return std::nullopt;
}

// The mouth window a selection through the link opens would take the keys.
void close_mouth_window(ProgramCase& c) {
    if (auto mouth = mouth_window(c))
        c.zwsend({"-w", std::to_string(mouth->handle), "post", kCloseMessage});
    ASSERT_TRUE(c.idle());
    ASSERT_FALSE(mouth_window(c)) << "closed";
}

// The children of `parent` from the top of their z-order down.
std::vector<WindowInfo> children_of(const ProgramCase& c, std::uint32_t parent) {
    std::vector<WindowInfo> children;
    if (auto windows = c.windows())
        for (const auto& w : *windows)
            if (w.parent == parent) children.push_back(w);
    return children;
}

bool picture_as_expected(const ProgramCase& c, std::uint32_t window, const std::string& name) {
    const auto got = zw::test::picture_dump_path(name);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A repainted caption loses its clock until the next tick (300 ms).
        usleep(400000);
        if (!c.idle()) return false;
        if (c.zwsend({"-w", std::to_string(window), "dump", got.string()}) != 0) return false;
        if (zw::test::picture_matches(got, fs::path(ZW_SHELL_E2E_DIR) / "expected" / (name + ".png")))
            return true;
    }
    return false;
}

void end_program(ProgramCase& c) {
    c.link("/END");
    EXPECT_EQ(c.wait_exit(20000), 1u);
}

// Radiographs (command 103) opens the mouth window over the button column
// and the patient panel, at every screen the tests use: its chart takes the
// clicks, and the whole chart lies inside the window's client area.
TEST(FirstUse, RadiographsButtonOpensTheMouthWindowOnTopWithItsWholeChart) {
    for (const std::string screen : {"640x480x8", "800x600x8", "1024x768x32", "1280x1024x16"}) {
        SCOPED_TRACE(screen);
        ProgramCase c("mouth_on_top_" + screen);
        c.set_screen(screen);
        c.set_wall_time("2024-05-17 09:41:07");
        start_with_patients(c, {"31,MOLAR,Anne,,12/03/1960,Mrs"});
        close_mouth_window(c);
        ASSERT_EQ(c.zwsend({"-c", "103", "click", "ZENLA"}), 0) << "Radiographs pressed";
        ASSERT_TRUE(c.idle());
        const auto mouth = mouth_window(c);
        ASSERT_TRUE(mouth) << "opened";
        const auto siblings = children_of(c, mouth->parent);
        ASSERT_FALSE(siblings.empty());
        EXPECT_EQ(siblings.front().handle, mouth->handle)
            << "the mouth window tops its siblings, not " << siblings.front().class_name;

        const auto chart = c.window_of_class("bouche");
        ASSERT_TRUE(chart);
        EXPECT_LE(chart->right, mouth->right - GetSystemMetrics(SM_CXFRAME))
            << "the last molars lie inside the client area: chart " << chart->left << ","
            << chart->top << "-" << chart->right << "," << chart->bottom << " in " << mouth->left
            << "," << mouth->top << "-" << mouth->right << "," << mouth->bottom;
        EXPECT_LE(chart->bottom, mouth->bottom - GetSystemMetrics(SM_CYFRAME));
        if (screen == "1024x768x32" || screen == "800x600x8")
            EXPECT_TRUE(picture_as_expected(c, mouth->handle,
                                            "first_use_mouth_" + screen.substr(screen.rfind('x') + 1)));
        EXPECT_EQ(c.zwsend({"-w", std::to_string(chart->handle), "click", "300", "50"}), 0)
            << "a click on the chart reaches the chart";
        end_program(c);
    }
}

// A control's text as zwsend prints it (UTF-8), without the line end.
std::string item_text(const ProgramCase& c, const std::string& window, int id) {
    std::string out;
    c.zwsend({"-w", window, "-c", std::to_string(id), "text"}, &out);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

void type_into(const ProgramCase& c, const std::string& window, int id, const std::string& text) {
    ASSERT_EQ(c.zwsend({"-w", window, "-c", std::to_string(id), "type", text}), 0) << id;
    ASSERT_TRUE(c.idle());
}

// Tab out of a field: its focus-loss rules run.
void leave(const ProgramCase& c, const std::string& window, int id) {
    ASSERT_EQ(c.zwsend({"-w", window, "-c", std::to_string(id), "key", "TAB"}), 0) << id;
    ASSERT_TRUE(c.idle());
}

// A new patient's card (command 1201), left open for typing; its handle.
std::string open_new_card(ProgramCase& c) {
    EXPECT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "1201"}), 0);
    EXPECT_TRUE(c.idle());
    return c.window_titled("Patient card");
}

// The patient panel of the main window: the parent of its comment field.
std::string panel_handle(const ProgramCase& c) {
    if (auto windows = c.windows())
        for (const auto& w : *windows)
            if (w.id == 118 && strcasecmp(w.class_name.c_str(), "SAISIE") == 0) return std::to_string(w.parent);
    return "";
}

int beeps(const ProgramCase& c) {
    int n = 0;
    for (const auto& box : c.shown()) n += box.kind == "MessageBeep";
    return n;
}

// The US interface as a new user types a card: the birth date with its
// four-digit year, month first, its age counted in that order; a first name
// with an accented initial gets its capital; a date that cannot be one is
// refused with the field's beep, not emptied without a word.
TEST(FirstUse, CardTakesAFourDigitYearMonthFirstAndCapitalisesAnAccentedInitial) {
    ProgramCase c("card_typed");
    c.set_wall_time("2026-12-01 10:00:00");
    c.log_beeps();
    start_with_patients(c, {"51,AARON,Paul,,,Mr"});
    close_mouth_window(c);
    const std::string card = open_new_card(c);
    ASSERT_FALSE(card.empty()) << "the card is up";
    type_into(c, card, 101, "MARTIN");
    type_into(c, card, 102, "\xC3\xA9lodie");
    leave(c, card, 102);
    EXPECT_EQ(item_text(c, card, 102), "\xC3\x89lodie") << "capital \xC3\x89 in Windows-1252";

    const int beeps_before = beeps(c);
    type_into(c, card, 104, "0229");
    leave(c, card, 104);
    EXPECT_EQ(beeps(c), beeps_before + 1) << "February 29th of year 0 is refused aloud";

    ASSERT_EQ(c.zwsend({"-w", card, "-c", "104", "key", "Ctrl+DELETE"}), 0);
    type_into(c, card, 104, "11201985");
    EXPECT_EQ(item_text(c, card, 104), "11/20/1985") << "the whole year typed";
    leave(c, card, 104);
    EXPECT_EQ(item_text(c, card, 104), "11/20/1985") << "kept on leaving it";
    EXPECT_EQ(item_text(c, card, 131), "( 41 years)") << "born November 20th, 1985";

    ASSERT_EQ(c.zwsend({"-w", card, "-c", "8", "click"}), 0) << "Save";
    ASSERT_TRUE(c.idle());
    ASSERT_TRUE(c.window_titled("Patient card").empty()) << "saved and closed";
    const std::string panel = panel_handle(c);
    ASSERT_FALSE(panel.empty());
    EXPECT_EQ(item_text(c, panel, 102), "\xC3\x89lodie");
    EXPECT_EQ(item_text(c, panel, 104), "11/20/1985") << "not 1912, not emptied";
    EXPECT_EQ(item_text(c, panel, 131), "( 41 years)") << "the panel counts month first too";
    end_program(c);
}

// A name of blanks lists every patient; OK on the first takes it.
TEST(FirstUse, SearchWithABlankNameListsEveryPatient) {
    ProgramCase c("search_blank");
    start_with_patients(c, {"61,AARON,Paul,,,Mr", "62,ZOLA,Emile,,,Mr"});
    ASSERT_EQ(c.link(";"), "2\n") << "the last one made is current";
    close_mouth_window(c);
    c.answer("dialog \"Find a patient\" 100=\"   \" IDOK IDOK IDCANCEL");
    ASSERT_EQ(c.zwsend({"key", "ZENLA", "RETURN"}), 0);
    ASSERT_TRUE(c.idle());
    EXPECT_EQ(c.link(";"), "1\n") << "both listed, AARON first in name order, taken";
    for (const auto& box : c.shown()) EXPECT_NE(box.kind, "MessageBox") << box.text;
    end_program(c);
}

// How many pixels of the PNG have this colour.
int pixels_of_colour(const fs::path& file, int red, int green, int blue) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return -1;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return -1;
    int n = 0;
    for (std::size_t at = 0; at + 3 <= rgb.size(); at += 3)
        n += rgb[at] == red && rgb[at + 1] == green && rgb[at + 2] == blue;
    return n;
}

// The panel's comment line in dark red on the button face, though its
// field is disabled (the panel only displays); pictures at 32 and 8 bits.
TEST(FirstUse, PanelCommentIsDarkRed) {
    for (const char* depth : {"32", "8"}) {
        SCOPED_TRACE(depth);
        ProgramCase c(std::string("panel_comment_") + depth);
        ASSERT_TRUE(c.install_for_pictures());
        c.set_screen(std::string("1024x768x") + depth);
        ASSERT_NE(c.start(), 0u);
        ASSERT_TRUE(c.settle());
        c.answer("dialog \"Patient card\" 122=Mrs 101=DURAND 102=Jeanne 8");
        ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "1201"}), 0);
        ASSERT_TRUE(c.idle());
        // The card saves no comment: the panel's line is given one as a
        // patient file of the suite would.
        std::string comment;
        if (auto windows = c.windows())
            for (const auto& w : *windows)
                if (w.id == 118 && strcasecmp(w.class_name.c_str(), "SAISIE") == 0)
                    comment = std::to_string(w.handle);
        ASSERT_FALSE(comment.empty());
        ASSERT_EQ(c.zwsend({"-w", comment, "settext", "Allergic to latex"}), 0);
        ASSERT_TRUE(c.idle());
        const fs::path dump = zw::test::picture_dump_path("panel_comment");
        ASSERT_EQ(c.zwsend({"-c", "118", "dump", "ZENLA", dump.string()}), 0);
        EXPECT_GT(pixels_of_colour(dump, 128, 0, 0), 20) << "dark red pixels of the comment";
        fs::remove(dump);
        EXPECT_TRUE(c.main_window_matches(std::string("first_use_comment_") + depth));
        c.answer("box IDYES");
        ASSERT_EQ(c.zwsend({"post", "ZENLA", kCloseMessage}), 0);
        EXPECT_EQ(c.wait_exit(20000), 1u);
    }
}

// Maximised then restored, the main window looks as before: its buttons
// take their font back (not the maximised one, cut into slices).
TEST(FirstUse, MaximiseThenRestoreGivesTheMainWindowBackAsItWas) {
    for (const char* depth : {"32", "8"}) {
        SCOPED_TRACE(depth);
        ProgramCase c(std::string("maximise_restore_") + depth);
        ASSERT_TRUE(c.install_for_pictures());
        c.set_screen(std::string("1024x768x") + depth);
        ASSERT_NE(c.start(), 0u);
        ASSERT_TRUE(c.settle());
        const std::string name = std::string("first_use_main_") + depth;
        EXPECT_TRUE(c.main_window_matches(name)) << "as first drawn";
        constexpr char kSysCommand[] = "274", kMaximise[] = "61488", kRestore[] = "61728";
        ASSERT_EQ(c.zwsend({"send", "ZENLA", kSysCommand, kMaximise}), 0);
        ASSERT_TRUE(c.idle());
        ASSERT_EQ(c.zwsend({"send", "ZENLA", kSysCommand, kRestore}), 0);
        ASSERT_TRUE(c.idle());
        EXPECT_TRUE(c.main_window_matches(name)) << "restored";
        c.answer("box IDYES");
        ASSERT_EQ(c.zwsend({"post", "ZENLA", kCloseMessage}), 0);
        EXPECT_EQ(c.wait_exit(20000), 1u);
    }
}

// The card's Save and Cancel show their labels beside their pictures, and
// the title list's entries are two thirds of its box once the card is sized
// to the panel; pictures at 32 and 8 bits.
TEST(FirstUse, CardButtonsShowTheirLabelsAndTheTitleListFitsItsBox) {
    for (const char* depth : {"32", "8"}) {
        SCOPED_TRACE(depth);
        ProgramCase c(std::string("card_buttons_") + depth);
        ASSERT_TRUE(c.install_for_pictures());
        c.set_screen(std::string("1024x768x") + depth);
        ASSERT_NE(c.start(), 0u);
        ASSERT_TRUE(c.settle());
        ASSERT_EQ(c.zwsend({"post", "ZENLA", "WM_COMMAND", "1201"}), 0);
        ASSERT_TRUE(c.idle());
        const std::string card = c.window_titled("Patient card");
        ASSERT_FALSE(card.empty());
        std::optional<WindowInfo> title;
        if (auto windows = c.windows())
            for (const auto& w : *windows)
                if (w.id == 122 && std::to_string(w.parent) == card) title = w;
        ASSERT_TRUE(title);
        // CB_GETITEMHEIGHT: of the entries (0), of the box (-1: its client height).
        auto item_height = [&](const char* which) {
            std::string out;
            c.zwsend({"-w", std::to_string(title->handle), "send", "340", which}, &out);
            return std::atoi(out.c_str());
        };
        const int box = item_height("-1");
        ASSERT_GT(box, 0);
        EXPECT_EQ(item_height("0"), box * 2 / 3) << "box " << box;
        EXPECT_TRUE(picture_as_expected(c, std::stoul(card), std::string("first_use_card_") + depth));
        ASSERT_EQ(c.zwsend({"-w", card, "-c", "2", "click"}), 0) << "Cancel";
        ASSERT_TRUE(c.idle());
        c.answer("box IDYES");
        ASSERT_EQ(c.zwsend({"post", "ZENLA", kCloseMessage}), 0);
        EXPECT_EQ(c.wait_exit(20000), 1u);
    }
}

} // namespace
