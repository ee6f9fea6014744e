// What the end-to-end cases of the viewer share: the workstation linked to
// a held suite window with a patient, the test sensor's marked image
// exposed into the viewer, the program's windows and settings, and the
// tools palette's measure button. Parameter: the screen's bits per pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "program_case.h"
#include "zw/test_control.h"

namespace viewer_e2e {

using shell_e2e::ProgramCase;

inline constexpr DWORD kExitWait = 20000;
inline constexpr int kWidth = 200;
inline constexpr int kHeight = 240;
inline constexpr int kBright = 230;
inline constexpr int kDark = 30;

std::string read_text(const std::filesystem::path& path);

std::optional<std::vector<zw::control::WindowInfo>> windows_of(const ProgramCase& c);
// The first window of the program with that class (and id, when given).
std::optional<zw::control::WindowInfo> find_window(const ProgramCase& c, const std::string& name,
                                                   int id = -1);
bool idle(const ProgramCase& c);
// Idle with the main window made and the splash gone.
bool started(ProgramCase& c);

// The text of the program's control `id` whose parent is `parent`, or
// "(none)".
std::string control_text(const ProgramCase& c, std::uint32_t parent, int id);
// The tools palette: the shown top-level window other than the viewer and
// the command bar that holds control `id`; 0 without it.
std::uint32_t tools_palette(const ProgramCase& c, std::uint32_t viewer, int id);
// Patient 1 chosen by its number, tooth 16 by the link, and the radiograph
// window the mouth window opens for it clicked: the viewer's pane comes up.
// Says at which step it stopped when it does not.
::testing::AssertionResult open_tooth_radiograph(const ProgramCase& c);
// The command bar radiography mode brings up; 0 without it.
std::uint32_t command_bar(const ProgramCase& c);
// The shown tooth browser (the top-level window holding the thumbnail
// column 113 and the columns 117, captioned with the selected tooth); 0
// without it.
std::uint32_t tooth_browser(const ProgramCase& c);
// The folder of the case's patient's radiographs.
std::filesystem::path xray_folder(const ProgramCase& c);

// An 8-bit grey BMP whose pixel (x, y), counted from the top-left corner,
// has the grey `grey(x, y)`.
void write_grey_bmp(const std::filesystem::path& file, int width, int height,
                    const std::function<std::uint8_t(int x, int y)>& grey);
// The test sensor's image: an 8-bit BMP, bright in its top-left quarter.
void write_marked_bmp(const std::filesystem::path& file, int width = kWidth, int height = kHeight);
// The quarter of a stored radiograph that holds the bright pixels.
std::string bright_quarter(const std::filesystem::path& file);

// Sets a key of the workstation settings file, or removes it (value empty).
void set_setting(const ProgramCase& c, const std::string& section, const std::string& key,
                 const std::string& value);
// The value of a key of the settings file, as written ("(missing)" when not).
std::string setting(const ProgramCase& c, const std::string& section, const std::string& key);

class ViewerCase : public ::testing::TestWithParam<int> {
  protected:
    // A 1024 x 768 screen of the parameter's depth, the sensor simulator
    // reading the marked image, the main window placed.
    void prepare(ProgramCase& c);
    // The program linked to a held suite window, the patient made.
    void start_with_patient(ProgramCase& c);
    // The upper right first molar (Universal 3) picked in the panel's field.
    void pick_upper_tooth(ProgramCase& c);
    // One exposure of the simulator, waited for until the file is there and
    // the viewer's pane `pane` (the single one by default) shows.
    void expose(ProgramCase& c, const std::filesystem::path& file, int pane = 200);
    // The program started with a patient, then one exposure of the upper
    // tooth stored and shown in the viewer, as it came ("arcsup" = "0").
    void first_exposure(ProgramCase& c);
    // The tools palette's measure button pressed (the command bar that
    // radiography mode brings up has a button of the same id).
    void press_measure_button(ProgramCase& c);
    // Prepared, started with a patient, a 640 x 480 exposure shown as it
    // came, the measure button pressed: the viewer's pane.
    void measure_on_large_radiograph(ProgramCase& c, zw::control::WindowInfo* pane);
    // The tooth browser, which opens with the viewer over its panes, closed
    // with the command bar's button.
    void close_tooth_browser(const ProgramCase& c);
    // The link ends the program.
    void end(ProgramCase& c);

    std::uint32_t suite = 0; // the suite's window, held until the case ends
};

// The parameter's name: "32bits", "8bits".
std::string depth_name(const ::testing::TestParamInfo<int>& info);

} // namespace viewer_e2e
