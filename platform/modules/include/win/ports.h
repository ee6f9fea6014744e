// Byte and word input and output on the processor's I/O addresses, as the
// device plug-ins that drive interface cards and the parallel port use them.
// Nothing touches the machine's own ports: each address range is routed to
// what "PORTS.INI" of the Windows folder attaches to it (zw/port_devices.h);
// an unattached address reads 0xFF (0xFFFF) and drops what is written.
#pragma once

#include "win/types.h"

BYTE InPortByte(WORD port);
WORD InPortWord(WORD port);
// `count` words read one after another from the same port into `buffer`
// (a card's data register emptied in one call: the port is routed once).
void InPortWordBuffer(WORD port, WORD* buffer, DWORD count);
void OutPortByte(WORD port, BYTE value);
void OutPortWord(WORD port, WORD value);
