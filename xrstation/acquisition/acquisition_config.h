// The acquisition devices of this workstation: the per-computer
// configuration file in the program folder (section [Radios]), the checked
// values it gives, the mode the intra-oral sensor runs in, the panoramic
// device type and the QRN540 filter setting. Process globals, replaced by
// each load. The device type and the image roots are the store's
// (store_globals.h); the card mode and the filter switch are the shell's
// (acquisition.h).
#pragma once

#include <cstdint>
#include <string>

#include "win/types.h"

// Read from the file (defaults and checks in LoadAcquisitionConfig).
extern std::int16_t CaptureCard;       // CARD: 0..4
extern std::int16_t CardHertz;         // HERTZ: 50 or 60
extern std::int16_t CardInterlace;     // INTERLACE: nonzero = interlaced
extern std::int16_t ParallelPort;      // PARALLEL: 1 or 2
extern std::uint16_t VideoPrinterPort; // VIDEOPRINTER: 0 none, 1, 2, 3 = RvgPcPort
extern std::int16_t CardIrq;           // IRQ: low four bits used
extern std::int16_t CardIoPort;        // IO: 0x300..0x3FF
extern std::int16_t RvgPcPort;         // IORVGPC: 0x278..0x3FF
extern int TriggerCable;               // not NOCABLECCX

// Derived: at most one mode is on after a load.
extern int ParallelModeOn;
extern int DriverModeOn;
// The word given to the plug-in's InitRVGAcquiry.
extern std::uint16_t AcquiryConfigWord;
// Which outside acquisition program a ".pif" file starts: 1, 2 (card 3), 3 (type 5).
extern std::int16_t AcqPifProgram;
// Panoramic device type (workstation settings [Radios] "DigiPan"), 0 when absent.
extern int PanoType;

inline constexpr int kMaxSensorType = 16;
inline constexpr char kRadiosHeader[] = "[Radios]";

// "<computer name>.cfg" in the program folder (the name cut to 8
// characters and trimmed of blanks), else "xray.cfg" there.
std::string AcquisitionConfigPath();

// 1 when the file exists, is longer than 8 bytes and could be read, else 0;
// a missing file is created empty when `create` is set (0 all the same). A
// file that does not begin with "[Radios]" gets that line put in front of
// its content; the new content goes to a file beside it that then replaces
// it, so a failed write leaves the file whole (and the answer is still 1).
int EnsureRadiosHeader(LPCSTR path, int create);

// Steps of the load that only read and check (no plug-in, no message): the
// reset, the keys of `path` when EnsureRadiosHeader accepts it, the port
// texts, the roots, the Windows NT restrictions and the range checks.
void ReadAcquisitionValues(LPCSTR path);

// Whether the file exists in the running program's folder.
int IsInProgramFolder(LPCSTR name);
// Appends "\" to a non-empty text (of `size` bytes) that does not end with
// one, when there is room; returns the former length.
int AddTrailingBackslash(char* text, std::size_t size);

// Keeps PanoType only when its device is present.
void ValidatePanoType();

// [QRN540] of "QRN540.INI" (Windows folder, else program folder).
void SetHideFilterOsp();
