// main() for programs written with WinMain (linked by zw_add_program).
#include "win/types.h"
#include "zw/program_end.h"
#include "zw/program_start.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show_command);

int main(int argc, char** argv) {
    zw::ProgramStart start = zw::start_program(argc, argv);
    const int code = WinMain(start.instance, nullptr, start.command_tail, start.show_command);
    zw::run_program_end();
    return code;
}
