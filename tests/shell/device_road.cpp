#include "device_road.h"

#include <unistd.h>

#include "command_output.h"
#include "viewer_case.h"

namespace fs = std::filesystem;

namespace device_road {

std::string size_and_grey(const fs::path& file, int x, int y) {
    return test_support::command_output(
        "/usr/bin/python3 -c \"import sys; from PIL import Image; "
        "i = Image.open(sys.argv[1]).convert('L'); w, h = i.size; "
        "print(w, h, i.getpixel((" + std::to_string(x) + ", " + std::to_string(y) + ")))\" '" +
        file.string() + "'");
}

bool wait_for(const fs::path& file) {
    for (int tries = 0; tries < 1200 && !fs::exists(file); ++tries) usleep(50000);
    return fs::exists(file);
}

std::uint32_t panel_of(const ProgramCase& c) {
    auto field = viewer_e2e::find_window(c, "Edit", 198);
    if (!field) field = viewer_e2e::find_window(c, "EDIT", 198);
    return field ? field->parent : 0;
}

bool send_until_accepted(ProgramCase& c, const char* window_class, const std::string& text) {
    std::string answer;
    for (int tries = 0; tries < 400 && answer != "1\n"; ++tries) {
        c.zwsend({"settext", window_class, text}, &answer);
        if (answer != "1\n") usleep(50000);
    }
    return answer == "1\n";
}

bool window_class_gone(ProgramCase& c, const char* window_class) {
    for (int tries = 0; tries < 400; ++tries) {
        std::string out;
        if (c.zwsend({"text", window_class}, &out) == 2) return true;
        usleep(50000);
    }
    return false;
}

} // namespace device_road
