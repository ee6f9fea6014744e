// The workstation context: patient folders, per-tooth lists, tool windows.
#pragma once

// 1 when the context exists.
int InitWorkstationContext();
void FreeWorkstationContext();
