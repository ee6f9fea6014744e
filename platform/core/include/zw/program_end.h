// Work that must be done while the program's objects are still alive: when
// WinMain returns, before exit() destroys static objects (threads that serve
// other processes must not meet half-destroyed tables).
#pragma once

#include <functional>

namespace zw {

// Runs at the program's end, in the reverse order of registration. A program
// that calls exit() itself still runs them, from exit's own handlers.
void on_program_end(std::function<void()> hook);

// Runs the registered work once; later calls do nothing.
void run_program_end();

} // namespace zw
