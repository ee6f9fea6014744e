// Dialogs of the workstation in real windows (SDL backend) on an X server
// of the case's own: each opened by a click through the server, shown
// above the windows it belongs over with the server's keyboard focus on it,
// answered with keys pressed through the server. Faults of stacking and
// focus show only there; the headless cases check what the dialogs do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "viewer_case.h"
#include "xvfb_case.h"

namespace {

namespace fs = std::filesystem;
using namespace viewer_e2e;
using namespace xvfb_e2e;
using zw::control::WindowInfo;

class XvfbDialogs : public XvfbCase {};

// The viewer's print options: opened from the command bar over the viewer,
// its check box changed with Alt+U, Escape cancels (nothing printed); opened
// again and answered with Enter, the page comes out.
TEST_P(XvfbDialogs, ThePrintOptionsDialogTakesTheKeyboardOverTheViewer) {
    ProgramCase c("xvfb_print_options");
    c.set_x_display(x.display());
    prepare(c);
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane && pane->visible) << "the viewer";
    const std::uint32_t bar = command_bar(c);
    ASSERT_NE(bar, 0u) << "the command bar";
    const fs::path pdf = c.root() / "drive_c" / "ZENLA" / "PDF" / "RAD_001.pdf";

    std::uint32_t dialog = click_open(c, bar, 116, "Print");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(on_top_with_focus(dialog, {pane->parent, bar}));
    // Alt+U checks "Unprocessed beside processed": its two labels show.
    auto labels_shown = [&] {
        const auto label = child_of(c, dialog, 116);
        return label && label->visible;
    };
    ASSERT_FALSE(labels_shown());
    x.key("alt+u");
    EXPECT_TRUE(wait_until(labels_shown)) << "Alt+U through the server did not reach the dialog";
    x.key("Escape");
    EXPECT_TRUE(wait_until([&] { return top_level(c, "Print") == 0; })) << "Escape did not end it";
    ASSERT_TRUE(idle(c));
    EXPECT_TRUE(dialog_logged(c, "#772", "0")) << "cancelled";
    EXPECT_FALSE(fs::exists(pdf)) << "nothing printed";
    ASSERT_FALSE(c.wait_exit(0));

    dialog = click_open(c, bar, 116, "Print");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(on_top_with_focus(dialog, {pane->parent, bar}));
    x.key("Return");
    EXPECT_TRUE(wait_until([&] { return top_level(c, "Print") == 0; })) << "Enter did not end it";
    EXPECT_TRUE(wait_until([&] { return fs::exists(pdf); })) << "the page printed: " << pdf;
    EXPECT_FALSE(dialog_logged(c, "#772", "0") && c.shown().size() < 2);
    end(c);
}

// The archive dialog: opened from the main window's button over it, a first
// date typed through the server, ended by Escape and then by its Close
// button; the program goes on with its patient.
TEST_P(XvfbDialogs, TheArchiveDialogTakesTheKeyboardOverTheMainWindow) {
    ProgramCase c("xvfb_archive");
    c.set_x_display(x.display());
    c.set_screen("1024x768x32");
    ASSERT_TRUE(c.install());
    const fs::path medium = c.root() / "floppy";
    fs::create_directories(medium);
    std::ofstream(c.root() / "drives.ini", std::ios::app)
        << "\r\n[Drive A]\r\nFolder=" << medium.string() << "\r\nType=removable\r\n";
    suite = c.hold_suite_window();
    ASSERT_NE(suite, 0u);
    ASSERT_NE(c.start("/LINK " + std::to_string(suite)), 0u);
    ASSERT_TRUE(c.settle());
    ASSERT_EQ(c.link("/P:777,ROAD,Anne,,12/03/1960,Mrs"), "1\n");
    ASSERT_TRUE(c.idle());
    const auto main = c.window_of_class("ZENLA");
    ASSERT_TRUE(main);

    std::uint32_t dialog = click_open(c, main->handle, 1613, "Archive images");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(on_top_with_focus(dialog, {main->handle}));
    x.type("01/01/2000");
    EXPECT_TRUE(wait_until([&] {
        const auto first = child_of(c, dialog, 102);
        return first && first->text == "01/01/2000";
    })) << "the first date typed through the server";
    x.key("Escape");
    EXPECT_TRUE(wait_until([&] { return top_level(c, "Archive images") == 0; })) << "Escape did not end it";
    ASSERT_TRUE(idle(c));
    EXPECT_TRUE(dialog_logged(c, "#770", "0"));

    dialog = click_open(c, main->handle, 1613, "Archive images");
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(on_top_with_focus(dialog, {main->handle}));
    const auto close = child_of(c, dialog, 2);
    ASSERT_TRUE(close) << "its Close button";
    x.click((close->left + close->right) / 2, (close->top + close->bottom) / 2);
    EXPECT_TRUE(wait_until([&] { return top_level(c, "Archive images") == 0; })) << "Close did not end it";
    ASSERT_TRUE(idle(c));
    EXPECT_TRUE(wait_until([&] { return x.focused_window() == main->handle; }))
        << "the main window has the keyboard again";
    EXPECT_EQ(c.link(";"), "1\n") << "the program goes on with its patient";
    end(c);
}

// The implant window beside the annotation palette: opened by clicks on the
// tools palette and the annotation palette, stacked above the viewer as the
// program orders its windows, its model and length lists dropped and
// chosen from with the mouse and the keys of the server.
TEST_P(XvfbDialogs, TheImplantWindowsListsTakeXInput) {
    ProgramCase c("xvfb_implants");
    c.set_x_display(x.display());
    prepare(c);
    set_setting(c, "XPcmd", "Position", "0, 800, 300, 988, 572");
    set_setting(c, "XrayDessin", "Position", "0, 820, 10, 940, 300");
    const fs::path models = c.program_folder() / "implants models";
    fs::create_directories(models);
    for (const char* name : {"Vis", "Zeta"}) {
        std::ofstream model(models / (std::string(name) + ".INI"), std::ios::binary);
        model << "[" << name << ".INI]\r\nNAME=" << name << " test\r\nNUMBER=0\r\nNBPOLY=1\r\n"
              << "HEIGHTMIN=30\r\nHEIGHTMAX=50\r\nDIAMETERMIN=20\r\nDIAMETERMAX=30\r\n"
              << "POLY1=5,0,3,0,14,0,16,16,1,16,3,0\r\n";
    }
    ASSERT_NO_FATAL_FAILURE(first_exposure(c));
    ASSERT_NO_FATAL_FAILURE(close_tooth_browser(c));
    const auto pane = find_window(c, "XPANEIMG", 200);
    ASSERT_TRUE(pane && pane->visible) << "the viewer";
    const std::uint32_t tools = tools_palette(c, pane->parent, 322);
    ASSERT_NE(tools, 0u) << "the tools palette";
    const std::uint32_t drawing = click_open(c, tools, 322, "Drawing");
    ASSERT_NE(drawing, 0u) << "the annotation palette";
    const std::uint32_t implants = click_open(c, drawing, 1000, "Implants");
    ASSERT_NE(implants, 0u) << "the implant window";
    EXPECT_TRUE(same_stacking(c)) << "with the implant window";
    const auto order = x.stacking();
    const auto at = [&](std::uint32_t h) { return std::find(order.begin(), order.end(), h) - order.begin(); };
    EXPECT_LT(at(implants), at(pane->parent)) << "above the viewer";
    EXPECT_LT(at(drawing), at(pane->parent)) << "the annotation palette above the viewer";

    auto text_of = [&](int id) {
        const auto combo = child_of(c, implants, id);
        return combo ? combo->text : std::string("(none)");
    };
    ASSERT_EQ(text_of(112), "Vis test");
    // The model list dropped by a click, the next model chosen with Down
    // and Enter: its sizes come.
    const auto model_list = child_of(c, implants, 112);
    ASSERT_TRUE(model_list);
    click_centre(*model_list);
    ASSERT_TRUE(idle(c));
    EXPECT_TRUE(same_stacking(c)) << "with the model list dropped";
    x.key("Down");
    x.key("Return");
    EXPECT_TRUE(wait_until([&] { return text_of(112) == "Zeta test"; })) << "the model chosen: " << text_of(112);
    ASSERT_TRUE(idle(c));
    // The length list: a click drops it (scrolled to the chosen length, on
    // top), a click on the next entry chooses that one.
    const std::string length = text_of(110);
    EXPECT_NE(length, "") << "a length chosen with the model";
    const auto lengths = child_of(c, implants, 110);
    ASSERT_TRUE(lengths);
    click_centre(*lengths);
    ASSERT_TRUE(idle(c));
    std::optional<WindowInfo> dropped;
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == 0 && w.visible && w.class_name == "ComboLBox") dropped = w;
    ASSERT_TRUE(dropped) << "the dropped list of lengths";
    EXPECT_LE(dropped->right, 1024) << "the dropped list kept on the 1,024-pixel screen";
    EXPECT_GE(dropped->left, 0);
    EXPECT_TRUE(same_stacking(c)) << "with the length list dropped";
    EXPECT_EQ(x.stacking().front(), dropped->handle) << "the dropped list on top";
    x.xdotool("mousemove " + std::to_string((dropped->left + dropped->right) / 2) + " " +
              std::to_string(dropped->top + 30)); // the entry after the chosen one, at the top
    ASSERT_TRUE(idle(c));
    x.xdotool("click 1");
    EXPECT_TRUE(wait_until([&] { return text_of(110) != length && !text_of(110).empty(); }, 10))
        << "another length chosen: " << text_of(110) << "; the list at " << dropped->left << ","
        << dropped->top << "-" << dropped->right << "," << dropped->bottom << "; still dropped: "
        << (find_window(c, "ComboLBox") && find_window(c, "ComboLBox")->visible) << "; focus on "
        << x.focused_window();
    ASSERT_TRUE(idle(c));
    EXPECT_TRUE(same_stacking(c)) << "with the list closed";
    end(c);
}

// The settings dialogs of the device configuration's plug-ins: the device
// configuration opened by a click on the main window, its Set-up button
// clicked through the server; the plug-in's dialog above it with the focus,
// X keys reach it, Escape ends it and gives the keyboard back to the device
// configuration, which its Cancel button ends in turn.
struct PlugInSettings {
    const char* name;
    const char* model;   // RVGMODEL of the configuration file
    const char* caption; // of the plug-in's dialog
    int edit;            // an edit field of it typed into (0: none)
    const char* host;    // the plug-in's host program, beside the workstation
    const char* unit;    // the simulated unit's settings file, its contents
    const char* unit_settings;
    const char* program; // a file on C: whose presence lists the device ("": none)
};

TEST_P(XvfbDialogs, ThePlugInSettingsDialogsTakeTheKeyboardOverTheDeviceConfiguration) {
    for (const PlugInSettings& plug_in :
         {PlugInSettings{"sidexis", "9", "CONFIGURATION SIDEXIS", 101, "sidexishost.exe", "ZWSDXSIM.INI",
                         "[Sim]\r\nLogFile=C:\\ZWSDX.LOG\r\n", "SIDEXIS/SIDEXIS.EXE"},
          PlugInSettings{"planmeca", "13", "CONFIGURATION  DIXI INTRA-ORAL", 0, "planmecahost.exe", "DIDAPISIM.INI",
                         "[Sim]\r\nLogFile=C:\\DIDAPI.LOG\r\n", ""}}) {
        SCOPED_TRACE(plug_in.name);
        ProgramCase c(std::string("xvfb_settings_") + plug_in.name);
        c.set_x_display(x.display());
        c.set_screen("1024x768x32");
        ASSERT_TRUE(c.install());
        std::ofstream(c.program_folder() / "xray.cfg", std::ios::binary)
            << "[Radios]\r\nRVGMODEL=" << plug_in.model << "\r\nRVGPC=1\r\nPATH=C:\\ZENLAW\\\r\n";
        fs::create_directories(c.root() / "drive_c" / "ZENLAW");
        c.link_into_program(plug_in.host, plug_in.host);
        if (*plug_in.program) {
            const fs::path program = c.root() / "drive_c" / plug_in.program;
            fs::create_directories(program.parent_path());
            std::ofstream(program) << "x";
        }
        std::ofstream(c.root() / "drive_c" / "WINDOWS" / plug_in.unit) << plug_in.unit_settings;
        ASSERT_NE(c.start(), 0u);
        ASSERT_TRUE(c.settle()) << "the program's windows: " << [&] {
            std::string listed;
            c.zwsend({"-p", std::to_string(c.pid()), "list"}, &listed);
            return listed;
        }();
        const auto main = c.window_of_class("ZENLA");
        ASSERT_TRUE(main);
        const std::uint32_t devices = click_open(c, main->handle, 1611, "Acquisition devices");
        ASSERT_NE(devices, 0u);
        EXPECT_TRUE(on_top_with_focus(devices, {main->handle}));
        const auto setup = child_of(c, devices, 110);
        ASSERT_TRUE(setup && setup->enabled) << "the Set-up button enabled";
        const std::uint32_t settings = click_open(c, devices, 110, plug_in.caption);
        ASSERT_NE(settings, 0u);
        EXPECT_TRUE(on_top_with_focus(settings, {devices, main->handle}));
        EXPECT_TRUE(same_stacking(c));
        if (plug_in.edit) {
            const auto edit = child_of(c, settings, plug_in.edit);
            ASSERT_TRUE(edit);
            click_centre(*edit);
            ASSERT_TRUE(idle(c));
            x.key("End shift+Home");
            x.type("D:/SDX");
            EXPECT_TRUE(wait_until([&] {
                const auto typed = child_of(c, settings, plug_in.edit);
                return typed && typed->text == "D:/SDX";
            }, 10)) << "typed through the server: " << child_of(c, settings, plug_in.edit)->text;
        }
        x.key("Escape");
        EXPECT_TRUE(wait_until([&] { return top_level(c, plug_in.caption) == 0; })) << "Escape did not end it";
        ASSERT_TRUE(idle(c));
        EXPECT_TRUE(on_top_with_focus(devices, {main->handle})) << "the device configuration again";
        // Ended by its Cancel button, clicked through the server. (Escape,
        // which ends it before a plug-in's dialog was opened, does not end
        // it afterwards: a fault of the device configuration left open.)
        const auto cancel = child_of(c, devices, 2);
        ASSERT_TRUE(cancel) << "its Cancel button";
        click_centre(*cancel);
        EXPECT_TRUE(wait_until([&] { return top_level(c, "Acquisition devices") == 0; }))
            << "Cancel did not end the device configuration";
        ASSERT_TRUE(idle(c));
        EXPECT_TRUE(dialog_logged(c, "#143", "0"));
        c.answer("box IDYES\n");
        EXPECT_EQ(c.zwsend({"post", "ZENLA", "16"}), 0);
        EXPECT_EQ(c.wait_exit(kExitWait), 1u);
    }
}

// zwcamctl (the simulated camera's control) in the case's root and desktop.
int camctl(const ProgramCase& c, std::vector<std::string> words) {
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    std::string command = "ZENLA_ROOT='" + c.root().string() + "' ZENLA_DESKTOP='" +
                          (c.root() / "desktop").string() + "' '" + (bin / "zwcamctl").string() + "'";
    for (const auto& w : words) command += " '" + w + "'";
    return std::system(command.c_str());
}

// The camera window (the capture library's dialog) and whether its live
// video child (1000) shows.
std::optional<WindowInfo> camera_window(const ProgramCase& c) {
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.parent == 0 && w.text.starts_with("CAMERA")) return w;
    return std::nullopt;
}

bool camera_live(const ProgramCase& c) {
    const auto camera = camera_window(c);
    if (!camera || !camera->visible) return false;
    const auto video = child_of(c, camera->handle, 1000);
    return video && video->visible;
}

// The video command panel: the window holding the properties button 315.
std::optional<WindowInfo> video_panel(const ProgramCase& c) {
    if (const auto windows = windows_of(c))
        for (const auto& w : *windows)
            if (w.id == 315)
                for (const auto& p : *windows)
                    if (p.handle == w.parent && p.visible) return p;
    return std::nullopt;
}

// The video command panel beside the camera in real windows: the camera
// opened by the mouth window's video button clicked through the server and
// shown live by the pedal, the panel above it in the X stacking; the live
// button clicked through the server freezes the video and shows it live
// again, and Escape on the panel closes the video.
TEST_P(XvfbDialogs, TheVideoPanelTakesXInputBesideTheCamera) {
    ProgramCase c("xvfb_video_panel");
    c.set_x_display(x.display());
    prepare(c);
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    ASSERT_EQ(camctl(c, {"install", "card"}), 0);
    const fs::path frames = c.root() / "drive_c" / "camera.frm";
    ASSERT_EQ(camctl(c, {"frames", frames.string(), (bin / "ZWSPLASH.BMP").string()}), 0);
    ASSERT_EQ(camctl(c, {"source", "frames", "C:\\camera.frm"}), 0);
    std::ofstream(c.program_folder() / "Vucam.ini") << "[Zenla]\r\nCamNum=1\r\n";
    start_with_patient(c);
    const auto chart = find_window(c, "bouche");
    ASSERT_TRUE(chart) << "the mouth window's chart";
    const auto video_button = child_of(c, chart->parent, 106);
    ASSERT_TRUE(video_button) << "the mouth window's video button";
    bool opened = false;
    for (int tries = 0; tries < 300 && !opened; ++tries) {
        if (tries % 50 == 0) click_centre(*video_button);
        usleep(100000);
        opened = camera_window(c).has_value();
    }
    ASSERT_TRUE(opened) << "the video button opened the camera window";
    ASSERT_EQ(camctl(c, {"pedal"}), 0);
    ASSERT_TRUE(wait_until([&] { return camera_live(c); })) << "shown and live";
    const auto camera = camera_window(c);
    ASSERT_TRUE(camera);
    std::optional<WindowInfo> panel;
    ASSERT_TRUE(wait_until([&] { return (panel = video_panel(c)).has_value(); })) << "the panel";
    std::vector<std::uint32_t> order;
    const auto at = [&](std::uint32_t h) { return std::find(order.begin(), order.end(), h) - order.begin(); };
    EXPECT_TRUE(wait_until([&] {
        order = x.stacking();
        return at(panel->handle) < static_cast<std::ptrdiff_t>(order.size()) &&
               at(panel->handle) < at(camera->handle);
    })) << "the panel above the camera window: " << describe(order);

    const auto live = child_of(c, panel->handle, 102);
    ASSERT_TRUE(live) << "the live button";
    click_centre(*live);
    EXPECT_TRUE(wait_until([&] { return !camera_live(c); })) << "frozen by the click";
    click_centre(*live);
    EXPECT_TRUE(wait_until([&] { return camera_live(c); })) << "live again";
    EXPECT_TRUE(wait_until([&] { return x.focused_window() == panel->handle; }))
        << "the panel has the keyboard";
    x.key("Escape");
    EXPECT_TRUE(wait_until([&] {
        const auto shown = camera_window(c);
        return !shown || !shown->visible;
    })) << "Escape closed the video";
    ASSERT_FALSE(c.wait_exit(0));
    end(c);
}

INSTANTIATE_TEST_SUITE_P(RealWindows, XvfbDialogs, ::testing::Values(32), depth_name);

} // namespace
