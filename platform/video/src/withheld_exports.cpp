/*
 * Reads a comma-separated list of names from the settings file and withholds each one from the
 * module, with blanks around a name trimmed.
 */
#include "zw/withheld_exports.h"

#include <string>

#include "camera_settings_file.h"
#include "win/profile.h"
#include "zw/module.h"

namespace zw::video {

void withhold_configured_exports(HMODULE module, const char* section) {
    char list[1024];
    GetPrivateProfileString(section, "Withhold", "", list, sizeof list, settings_file_path().c_str());
    std::string names = list;
    std::size_t start = 0;
    // The last name sets start to size() + 1, which ends the loop; an empty list gives one pass
    // with an empty name, which is skipped.
    while (start <= names.size()) {
        std::size_t end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        std::string name = names.substr(start, end - start);
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (!name.empty()) zw::withhold_export(module, name.c_str());
        start = end + 1;
    }
}

}  // namespace zw::video
