// Stand-in for the outside image program: each argument it was started with
// (the program name left out) on a line of its own, byte for byte as the
// command line carried it, in the file that IMAGE_ARGS_FILE names (nothing
// written when unset).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win/process_environment.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const char* path = std::getenv("IMAGE_ARGS_FILE");
    if (!path || !*path) return 0;
    std::vector<std::string> args = zw::split_command_line(GetCommandLine());
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return 1;
    for (std::size_t i = 1; i < args.size(); ++i) std::fprintf(file, "%s\n", args[i].c_str());
    return std::fclose(file) == 0 ? 0 : 1;
}
