// What the desktop area reports goes to the standard error, one line each.
#pragma once

namespace zw::desktop {

void log_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace zw::desktop
