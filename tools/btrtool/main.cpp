// btrtool: see commands.h.
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "path_mapping.h"

int main(int argc, char** argv) {
    // The path mapper is installed before run starts, so the first file opened already uses it.
    btrtool::install_path_mapping();
    std::vector<std::string> args(argv + 1, argv + argc);
    return btrtool::run(args, std::cin, std::cout, std::cerr);
}
