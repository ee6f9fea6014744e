// The two stand-ins share one source: "digicam.dll" (camera library names)
// and "Tkcap3.dll" (capture-card library, plain names).
#pragma once

namespace camlib {

#if defined(CAMLIB_DIGICAM)
inline constexpr const char* kModuleName = "digicam.dll";
inline constexpr bool kIsDigicam = true;
#else
inline constexpr const char* kModuleName = "Tkcap3.dll";
inline constexpr bool kIsDigicam = false;
#endif

}  // namespace camlib
