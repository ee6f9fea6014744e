// Planmeca's device library DIDAPI.DLL as its callers see it: the entries
// bound by name, the device kinds, the status values and the parameter
// block exchanged with DIDAPI_get_set_params. Every entry answers a 16-bit
// result, 1 meaning success.
#pragma once

#include <cstdint>

namespace didapi {

using Result = std::int16_t;

inline constexpr Result kOk = 1;
inline constexpr Result kOsError = 4;       // also the answer of an entry that is not bound
inline constexpr Result kGrabNotReady = 7;  // waiting for the exposure
inline constexpr Result kExposureRunning = 8;
inline constexpr Result kFinishAgain = 21;  // finish_grabbing asks to be called again

inline constexpr std::int16_t kKindPanoramic = 1;
inline constexpr std::int16_t kKindIntraOral = 3;

inline constexpr int kParamRead = 2;
inline constexpr int kParamWrite = 3;
inline constexpr int kParamWords = 30;
inline constexpr std::int16_t kParamUnset = static_cast<std::int16_t>(0x8001);

// Word 0 holds the count; word 1 the acquisition program; words 3, 4 and 5
// the panoramic voltage (kV), current (mA) and exposure time.
struct ParamBlock {
    std::int16_t words[kParamWords];
};
static_assert(sizeof(ParamBlock) == 60);

inline constexpr int kDescriptionSize = 300;

using InitializeProc = Result (*)(std::int32_t* value);
using InquireDevicesProc = Result (*)(int index, char* description, std::int16_t* kind,
                                      std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*);
using SelectDeviceProc = Result (*)(int index);
using InquireImageProc = Result (*)(int, int, int calibration, std::int16_t* width,
                                    std::int16_t* height, std::int16_t* pixel_width_um,
                                    std::int16_t* pixel_height_um, std::int16_t* depth,
                                    std::int16_t* extra);
using InitGrabbingProc = Result (*)(int calibration);
using FinishGrabbingProc = Result (*)();
using GetDeviceStatusProc = Result (*)(std::int16_t* status);
// 8 bits: rows written at the width padded to 4 bytes; 12 bits: 16-bit
// values packed at the width. From `first` column on, every `step`th pixel.
using GetImageProc = Result (*)(void* destination, int bits, int step, int first, int zero,
                                int width, int height);
using GetSetParamsProc = Result (*)(int operation, ParamBlock* block);
using PatientSelectedProc = Result (*)(int selected);
using ExitProc = Result (*)();
using GetReadyRequestProc = Result (*)();
using SaveImageProc = Result (*)();

// The names as the library exports them, in the order the host binds them.
inline constexpr const char* kEntryNames[] = {
    "DIDAPI_initialize",      "DIDAPI_inquire_devices",   "DIDAPI_select_device",
    "DIDAPI_inquire_image",   "DIDAPI_init_grabbing",     "DIDAPI_finish_grabbing",
    "DIDAPI_get_device_status", "DIDAPI_get_image",       "DIDAPI_get_set_params",
    "DIDAPI_patient_selected", "DIDAPI_exit",             "DIDAPI_get_ready_request",
    "DIDAPI_save_image"};
inline constexpr int kEntryCount = 13;

// The stand-in's simulator window (driven with "sim ..." texts).
inline constexpr char kSimulatorClass[] = "DidapiSimClass";

} // namespace didapi
