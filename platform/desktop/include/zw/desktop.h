// The desktop area: the processes of one user's desktop meet in the desktop
// folder (zw::desktop_folder()) and reach each other's windows, messages,
// clipboard and registered names. A program joins its desktop when the
// library is loaded; nothing needs to be called.
#pragma once

#include <cstdint>

namespace zw::desktop {

// Whether this process has joined its desktop (false when the desktop
// folder cannot be used: the process then sees only its own windows).
bool attached();

// Whether a program of this name (its file name, with or without its
// extension, compared without regard to case) runs on the desktop and has
// joined it: the query through which a program waits for one it started.
bool program_module_known(const char* module_name);

// How long a receiver may leave its messages unlooked-at while a send from
// another process waits before it counts as hung (30 s; the environment
// variable ZENLA_HUNG_TIMEOUT_MS sets it for a process).
std::uint32_t hung_timeout_ms();
void set_hung_timeout_ms(std::uint32_t ms);

} // namespace zw::desktop
