// The stand-ins' module names: "digicam.dll" (camera library names) and
// "Tkcap3.dll" (capture-card library, plain names) share one source;
// "DigicamUsb.dll" (the USB camera library) has its own.
#pragma once

namespace camlib {

#if defined(CAMLIB_DIGICAM_USB)
inline constexpr const char* kModuleName = "DigicamUsb.dll";
inline constexpr bool kIsDigicam = false;
#elif defined(CAMLIB_DIGICAM)
inline constexpr const char* kModuleName = "digicam.dll";
inline constexpr bool kIsDigicam = true;
#else
inline constexpr const char* kModuleName = "Tkcap3.dll";
inline constexpr bool kIsDigicam = false;
#endif

}  // namespace camlib
