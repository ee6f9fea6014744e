/*
 * Writes printf-style messages to standard error, each cut to 511 characters to fit a fixed
 * buffer.
 */
#include "desktop_log.h"

#include <cstdarg>
#include <cstdio>

namespace zw::desktop {

void log_line(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "zwdesktop: %s\n", line);
}

} // namespace zw::desktop
