/*
 * Defines the shell's process-wide variables, which start zero, empty or false.
 */
#include "program_state.h"

ModuleHandles Modules{};
MainWindowHandles MainWindows{};
std::uint16_t WorkstationNumber = 0;
char MessageCaption[32] = "";
char DataFolder[261] = "";
bool AliasLinkMode = false;
int PhoneFieldAllowance = 0;
