// Patients in a test data folder, their radiographs on drive C: of the
// test root and the archive on a removable drive A:, and the archive and
// restore dialogs worked by a callback; the boxes answered by script.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "patient_files_fixture.h"
#include "radio_info.h"
#include "win/types.h"
#include "zw/ui_script.h"

namespace archive_test {

namespace fs = std::filesystem;

class ArchiveTest : public patient_files_test::PatientFiles {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A grey radiograph (or a colour still) written by the file library as
    // <PATH>XRAY\<folder>\<name>, with free texts; its Linux path.
    fs::path radiograph(const std::string& folder, const std::string& name,
                        const std::string& text1 = "", bool still = false);
    fs::path local(const std::string& folder, const std::string& name, bool still = false) const;
    fs::path archived(const std::string& name, bool still = false) const;
    // The file library's record of a file (archived flag, texts).
    static RadioInfo record_of(const fs::path& file);

    // Runs a dialog: `act` gets it once shown and presses its buttons.
    int run_archive(const std::function<void(HWND)>& act);
    int run_restore(const std::function<void(HWND)>& act);
    // Start with these settings (dates day first, empty: as shown).
    static void start_archive(HWND dialog, bool copy, bool remove, const std::string& first = "",
                              const std::string& last = "", bool stills = false);
    // The texts of the message boxes shown.
    static std::vector<std::string> box_texts();
    static std::string last_box();
    static void answer(int button, const std::string& match) {
        zw::ui::push_answer({button, {}, zw::ui::Kind::MessageBox, match, {}});
    }

    fs::path store_;   // Linux folder of C:\AIMG
    fs::path archive_; // Linux folder of drive A:
};

} // namespace archive_test
