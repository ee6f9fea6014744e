// The header of "CONST_W.DAT" is written by every program of the suite:
// whatever its bytes, the data folder read from it has no "@" and fits
// before index 30, the practice count is 1 to 9, and the password decoded
// from it is 10 printable characters that survive being written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "practice_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> header(data, size);
    if (auto folder = DataFolderOfHeader(header)) {
        if (folder->empty() || folder->size() >= 30 || folder->find('@') != std::string::npos)
            std::abort();
    }
    std::uint16_t count = PracticeCountOfHeader(header);
    if (count < 1 || count > 9) std::abort();
    std::string password = PasswordOfHeader(header);
    if (password.size() != 10) std::abort();
    for (char c : password)
        if (static_cast<unsigned char>(c) < ' ') std::abort();
    std::vector<std::uint8_t> copy(data, data + size);
    PutPasswordInHeader(copy, password);
    if (PasswordOfHeader(copy) != password) std::abort();
    return 0;
}
