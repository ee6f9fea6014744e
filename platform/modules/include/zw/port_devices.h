// What the I/O addresses of win/ports.h are attached to.
//
// "PORTS.INI" of the Windows folder, section [Ports], one key per range
// (read at the first access after a reset, in the file's order):
//
//     card=3E3,2,thdcard.DLL       hex base, count, a device library of the
//                                  program folder (loaded at the first access)
//     printer=378,3,parport0       the data, status and control registers of
//                                  /dev/parport0 (Linux's ppdev)
//     other=300,16,                nothing: reads 0xFF, writes dropped
//
// A device library exports by name
//     DWORD PortRead(DWORD offset, DWORD width);           width 1 or 2
//     void  PortWrite(DWORD offset, DWORD width, DWORD value);
// with offsets counted from its range's base. A library that cannot be
// loaded, or a parallel port that cannot be opened, is said once on the
// debug output and then behaves as nothing attached (a port reads 0xFF:
// busy, off line). Each unattached range is said once too.
#pragma once

#include <cstdint>
#include <memory>

namespace zw {

class PortDevice {
public:
    virtual ~PortDevice() = default;
    // `offset` from the range's base; `width` 1 or 2 bytes.
    virtual std::uint32_t read(std::uint32_t offset, int width) = 0;
    virtual void write(std::uint32_t offset, int width, std::uint32_t value) = 0;
};

// Attaches a device object to `count` addresses from `base`; it comes
// before the settings file's ranges (tests).
void attach_port_device(std::uint16_t base, std::uint16_t count, std::shared_ptr<PortDevice> device);

// Forgets every range and device (device libraries are freed); the
// settings file is read again at the next access.
void reset_port_devices();

} // namespace zw
