/*
 * Appends call records to a text file named after the module and reads them back. The file is
 * opened and closed for each line, so a reader finds the line once log_call has returned.
 */
#include "camera_log.h"

#include <fstream>

#include "camlib_names.h"
#include "zw/paths.h"

namespace camlib {
namespace {

std::filesystem::path log_path() { return zw::windows_directory_linux() / (std::string(kModuleName) + ".log"); }

}  // namespace

void log_call(const std::string& line) {
    std::ofstream out(log_path(), std::ios::app);
    out << line << '\n';
}

std::vector<std::string> log_lines() {
    std::vector<std::string> lines;
    std::ifstream in(log_path());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace camlib
