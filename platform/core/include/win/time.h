// Ticks, sleeping, system and local time, file times and the performance
// counter, all read from the platform clock (zw/clock.h) so tests can drive
// them. File times are UTC; local time follows the zone of zw/time_zone.h.
#pragma once

#include "win/types.h"

// Milliseconds since start-up; wraps to 0 after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
// Sleep(0) gives up the rest of the time slice.
void Sleep(DWORD milliseconds);

void GetSystemTime(LPSYSTEMTIME utc);
void GetLocalTime(LPSYSTEMTIME local);
void GetSystemTimeAsFileTime(LPFILETIME utc);

// Fields are checked (years 1601..30827, real days of the month, hours,
// minutes, seconds and milliseconds in range; the day of the week is
// ignored): FALSE with ERROR_INVALID_PARAMETER otherwise.
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, LPFILETIME file_time);
// Fills in the day of the week; FALSE for values of 0x8000000000000000 and up.
BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME time);
// As on the target system these use the offset in effect now (daylight
// saving included), not the one of the converted date, so the two are exact
// inverses of each other.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

struct TIME_ZONE_INFORMATION {
    LONG Bias;  // minutes, UTC = local + bias
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
};
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;
#define TIME_ZONE_ID_INVALID ((DWORD)0xFFFFFFFF)
#define TIME_ZONE_ID_UNKNOWN 0
#define TIME_ZONE_ID_STANDARD 1
#define TIME_ZONE_ID_DAYLIGHT 2

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info);
// Local time of a UTC time by the given zone's rules for that date (NULL: the
// current zone).
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc,
                                     LPSYSTEMTIME local);
BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local,
                                     LPSYSTEMTIME utc);

// A 10 MHz counter on the platform clock.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
