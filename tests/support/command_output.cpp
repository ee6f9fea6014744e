/*
 * Collects a command's standard output through popen, with pclose run by the pointer's deleter on
 * return.
 */
#include "command_output.h"

#include <array>
#include <cstdio>
#include <memory>

namespace test_support {

std::string command_output(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    // fread gives 0 at the end; appending by count keeps zero bytes.
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get()))
        out.append(buffer.data(), n);
    return out;
}

} // namespace test_support
