/*
 * Builds what WinMain expects from main's arguments. The linked modules are attached first, then
 * the command line is taken from the variable a parent set, or joined from argv when that is
 * absent or disagrees. The result is stored for the process, and its tail and the show state are
 * returned.
 */
#include "zw/program_start.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "win/modules.h"
#include "win/process_environment.h"
#include "zw/codepage.h"
#include "zw/module.h"

namespace zw {
namespace {

constexpr int kSwShowNormal = 1;

// The part of a command line after the program name, as WinMain gets it.
std::size_t tail_offset(const std::string& line) {
    // A quoted program name ends at the next quote, so "C:\A B\X.EXE" /p f leaves /p f.
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i < line.size() && line[i] == '"') {
        ++i;
        while (i < line.size() && line[i] != '"') ++i;
        if (i < line.size()) ++i;
    } else {
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return i;
}

std::string take_variable(const char* name) {
    const char* v = std::getenv(name);
    // Copied before unsetenv, which may invalidate the pointer from getenv.
    std::string out = v ? v : "";
    // Not for grandchildren started by other means.
    ::unsetenv(name);
    return out;
}

} // namespace

ProgramStart start_program(int argc, char** argv) {
    attach_linked_modules();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(utf8_to_cp1252(argv[i], nullptr, false));

    std::string given = take_variable(kCommandLineVariable);
    std::string show = take_variable(kShowWindowVariable);
    std::string line;
    if (!given.empty()) {
        line = utf8_to_cp1252(given, nullptr, false);
        std::vector<std::string> parsed = split_command_line(line);
        // Only a command line that says what argv says is believed.
        if (parsed.empty() || std::vector<std::string>(parsed.begin() + 1, parsed.end()) != args)
            line.clear();
    }
    if (line.empty()) {
        char path[MAX_PATH] = {};
        GetModuleFileName(nullptr, path, MAX_PATH);
        std::vector<std::string> all{path};
        all.insert(all.end(), args.begin(), args.end());
        line = join_command_line(all);
    }
    set_command_line(line);

    // Static because the returned ProgramStart points into it; a second call would overwrite the
    // text.
    static std::string tail;
    tail = line.substr(tail_offset(line));
    int show_command = kSwShowNormal;
    if (!show.empty()) show_command = std::atoi(show.c_str());
    return ProgramStart{GetModuleHandle(nullptr), tail.data(), show_command};
}

} // namespace zw
