// What the plug-ins' configuration dialog tests share: the plug-in loaded
// with the controls' library, its dialog procedure looked up by ordinal, the
// dialog shown and driven by script, and the settings files kept in the
// Windows folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "win/dialog.h"
#include "win/files.h"
#include "win/modules.h"
#include "win/user.h"
#include "zw/test_input.h"

namespace devkit_test {

// `name` in the Windows folder.
inline std::string WindowsFolderFile(const char* name) {
    char folder[260] = {};
    GetWindowsDirectory(folder, sizeof folder);
    return std::string(folder) + "\\" + name;
}

// `Proc` is the dialog procedure's type: it takes the owner window and
// answers what the dialog ended with.
template <class Proc>
class ConfigDialogTest : public ::testing::Test {
  protected:
    // Loads the controls' library (once) and the plug-in `dll`, and looks up
    // its dialog procedure exported as `ordinal`; call through
    // ASSERT_NO_FATAL_FAILURE.
    void LoadPlugin(const char* dll, int ordinal) {
        static const HMODULE controls = LoadLibrary("uikit32.DLL");
        ASSERT_TRUE(controls);
        module = LoadLibrary(dll);
        ASSERT_TRUE(module);
        dialog = reinterpret_cast<Proc>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
        ASSERT_TRUE(dialog);
    }
    void TearDown() override {
        zw::test::on_dialog_shown({});
        if (module) FreeLibrary(module);
    }
    // Shows the dialog; `act` sees it on the screen, then `button` ends it.
    DWORD show(const std::function<void(HWND)>& act, int button) {
        zw::test::on_dialog_shown([&](HWND shown) {
            zw::test::paint_all();
            act(shown);
            PostMessage(shown, WM_COMMAND, static_cast<WPARAM>(button), 0);
            return true;
        });
        const DWORD result = dialog(HWND{});
        zw::test::on_dialog_shown({});
        return result;
    }

    HMODULE module{};
    Proc dialog{};
};

} // namespace devkit_test
