// The "Position" text of the settings file comes from a file any program of
// the suite may write: read it, keep it on screen, and check that what is
// written back reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "window_placement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    shell::Placement current{1, 10, 20, 310, 420};
    shell::Placement read = shell::parse_placement(text, current);
    shell::Placement again = shell::parse_placement(shell::format_placement(read), current);
    if (!(again == read)) std::abort();
    std::int64_t width = std::int64_t{read.right} - read.left;
    std::int64_t height = std::int64_t{read.bottom} - read.top;
    if (width > 0 && height > 0 && width < (1 << 30) && height < (1 << 30)) {
        shell::Box box =
            shell::keep_on_screen({read.left, read.top, static_cast<std::int32_t>(width),
                                   static_cast<std::int32_t>(height)},
                                  1024, 768);
        if (box.left < 0 || box.top < 0) std::abort();
    }
    return 0;
}
