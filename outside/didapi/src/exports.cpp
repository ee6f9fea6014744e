// DIDAPI.DLL's 13 entries, exported by name. Each one logs its call and
// answers as the stand-in's devices stand (or the forced result).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "didapi_standin.h"
#include "zw/module.h"

namespace {

using namespace didapi;
using standin::Answer;
using standin::State;

// Declared separately because GCC does not accept the attribute in this place on a definition; it
// makes the compiler check arguments against the format.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    // Output longer than 255 characters is cut, never written past the buffer.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

bool g_initialized = false;

// Null until a device has been selected, so callers must check. The pointer leads into the shared
// state, and changes made through it persist between calls.
standin::DeviceModel* selected_device() {
    auto& s = State();
    return s.selected == 0 ? &s.intra : s.selected == 1 ? &s.pano : nullptr;
}

Result initialize(std::int32_t* value) {
    if (value) *value = 0;
    const Result r = Answer("DIDAPI_initialize", "", kOk);
    // The simulator window appears only after success. A failure of this first call therefore
    // cannot be requested through the window and has to come from the settings file.
    if (r == kOk) {
        g_initialized = true;
        standin::CreateSimulatorWindow();
    }
    return r;
}

// Indexes 0 and 1 exist; any other answers 2 and leaves the outputs untouched. The description
// buffer must hold kDescriptionSize bytes.
Result inquire_devices(int index, char* description, std::int16_t* kind, std::int32_t*,
                       std::int32_t*, std::int32_t*, std::int32_t*) {
    Result r = kOk;
    if (index == 0 || index == 1) {
        if (kind) *kind = index == 0 ? kKindIntraOral : kKindPanoramic;
        if (description)
            std::snprintf(description, kDescriptionSize, "%s",
                          index == 0 ? "Stand-in intra-oral sensor" : "Stand-in panoramic unit");
    } else {
        r = 2; // no such device
    }
    return Answer("DIDAPI_inquire_devices", std::to_string(index), r);
}

Result select_device(int index) {
    const Result r = index == 0 || index == 1 ? kOk : 2;
    // Stored before Answer runs, so a forced result changes the returned value but not the
    // selection.
    if (r == kOk) State().selected = index;
    return Answer("DIDAPI_select_device", std::to_string(index), r);
}

Result inquire_image(int, int, int calibration, std::int16_t* width, std::int16_t* height,
                     std::int16_t* pixel_width, std::int16_t* pixel_height, std::int16_t* depth,
                     std::int16_t*) {
    // Without a selected device the answer is 3 and no output is written.
    const auto* d = selected_device();
    Result r = d ? kOk : 3;
    if (d) {
        if (width) *width = static_cast<std::int16_t>(d->width);
        if (height) *height = static_cast<std::int16_t>(d->height);
        if (pixel_width) *pixel_width = static_cast<std::int16_t>(d->pixel_um);
        if (pixel_height) *pixel_height = static_cast<std::int16_t>(d->pixel_um);
        if (depth) *depth = d->kind == kKindPanoramic ? 12 : 8;
    }
    return Answer("DIDAPI_inquire_image", std::to_string(calibration), r);
}

Result init_grabbing(int calibration) {
    auto* d = selected_device();
    Result r = d ? kOk : 3;
    r = Answer("DIDAPI_init_grabbing", std::to_string(calibration), r);
    // Tests the result after Answer, so a forced failure leaves the device unarmed. The check of d
    // covers a forced kOk with no device selected.
    if (r == kOk && d) {
        d->status = d->kind == kKindPanoramic && State().auto_sweep ? kExposureRunning : kGrabNotReady;
        d->columns = 0;
    }
    return r;
}

Result finish_grabbing() {
    auto& s = State();
    Result r = kOk;
    // After "finish-again 2" two calls answer kFinishAgain and the third finishes. The device
    // returns to idle only when the final result is kOk.
    if (s.finish_again > 0) {
        --s.finish_again;
        r = kFinishAgain;
    }
    r = Answer("DIDAPI_finish_grabbing", "", r);
    if (r == kOk)
        if (auto* d = selected_device()) d->status = 0;
    return r;
}

Result get_device_status(std::int16_t* status) {
    auto* d = selected_device();
    // The status is taken before the sweep advances, so the poll that fills the last column still
    // answers "running". With 240 columns at 8 per poll, the 30th poll fills the image and the
    // 31st answers kOk.
    Result r = d ? static_cast<Result>(d->status) : 3;
    if (d && d->kind == kKindPanoramic && d->status == kExposureRunning) {
        auto& s = State();
        const int limit = s.hold_at > 0 ? std::min(d->width, s.hold_at) : d->width;
        // Counts only polls that find the sweep already at the limit. With a hold at 100 and rate
        // 8, the 13th poll reaches 100 and the 14th is the first one counted.
        if (s.hold_at > 0 && d->columns >= limit) ++s.held_polls;
        d->columns = std::min(limit, d->columns + s.sweep_rate);
        if (d->columns >= d->width) d->status = kOk;
    }
    // The panoramic device reports its columns here, the intra-oral one its status; the return
    // value carries the status for both.
    if (d && status) *status = static_cast<std::int16_t>(d->kind == kKindPanoramic ? d->columns : d->status);
    // Status polls are many: only a change of answer is worth a line.
    static int last = -1000;
    // While any forced result is queued, even for another entry, the poll goes through Answer so
    // that one meant for this entry is not missed.
    if (r == last && !State().forced.size()) return r;
    last = r;
    return Answer("DIDAPI_get_device_status", "", r);
}

Result get_image(void* destination, int bits, int step, int first, int, int width, int height) {
    const auto* d = selected_device();
    // Result 100 covers a missing device or destination and sizes or steps that are not positive.
    Result r = d && destination && step > 0 && width > 0 && height > 0 ? kOk : 100;
    r = Answer("DIDAPI_get_image",
               fmt("%d,%d,%d,%d,%d", bits, step, first, width, height), r);
    if (r != kOk) return r;
    if (bits == 8) {
        // 8-bit rows are padded to a multiple of 4 bytes, so a width of 241 takes 244. The padding
        // bytes are not written.
        const int stride = (width + 3) & ~3;
        auto* out = static_cast<std::uint8_t*>(destination);
        // The offset counts source columns and is not scaled by the step: with first 40 and step
        // 2, output column 3 reads source column 46. Panoramic values drop 4 bits to fit, 2900
        // becoming 181.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out[std::size_t(y) * stride + x] =
                    d->kind == kKindIntraOral
                        ? standin::IntraValue(first + x * step, y * step)
                        : static_cast<std::uint8_t>(standin::PanoValue(first + x * step, y * step) >> 4);
    } else {
        // Every depth other than 8 takes this path: 16-bit values in rows without padding.
        // Intra-oral values are shifted up to the 12-bit range, 255 becoming 4080.
        auto* out = static_cast<std::uint16_t*>(destination);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out[std::size_t(y) * width + x] =
                    d->kind == kKindPanoramic
                        ? standin::PanoValue(first + x * step, y * step)
                        : static_cast<std::uint16_t>(standin::IntraValue(first + x * step, y * step) << 4);
    }
    return r;
}

Result get_set_params(int operation, ParamBlock* block) {
    auto& s = State();
    Result r = block && (operation == kParamRead || operation == kParamWrite) ? kOk : 12;
    // Word 0 of the caller's block is left as it was; copying starts at word 1.
    if (r == kOk && operation == kParamRead)
        for (int i = 1; i < kParamWords; ++i) block->words[i] = s.params[i];
    // Only word 1 is taken over, so the voltage, current and time from the settings stay as they
    // are whatever the host writes.
    if (r == kOk && operation == kParamWrite) s.params[1] = block->words[1];
    return Answer("DIDAPI_get_set_params",
                  fmt("%d,%d", operation, block ? block->words[1] : 0), r);
}

Result patient_selected(int selected) {
    return Answer("DIDAPI_patient_selected", std::to_string(selected), kOk);
}

// Removes the window but keeps the shared state, so the log, sizes and queued results carry over
// to a later initialisation.
Result exit_library() {
    g_initialized = false;
    standin::DestroySimulatorWindow();
    return Answer("DIDAPI_exit", "", kOk);
}

Result get_ready_request() {
    return Answer("DIDAPI_get_ready_request", "", kOk);
}

Result save_image() {
    return Answer("DIDAPI_save_image", "", kOk);
}

BOOL DidapiMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Must be set before DIDAPI_initialize runs, since the window class is registered under
        // this module.
        State().module = instance;
        standin::Answer("load", "", kOk);
    }
    if (reason == DLL_PROCESS_DETACH) {
        standin::Answer("free", "", kOk);
        // Also needed when the host never called DIDAPI_exit: the window procedure lies in this
        // module and must not be reachable after unloading. After an exit it finds no window left.
        standin::DestroySimulatorWindow();
    }
    return TRUE;
}

} // namespace

// The casts to void* drop the signatures, so the compiler cannot notice a parameter list that no
// longer matches what callers use.
ZW_MODULE_EXPORTS({1, "DIDAPI_initialize", (void*)&initialize},
                  {2, "DIDAPI_inquire_devices", (void*)&inquire_devices},
                  {3, "DIDAPI_select_device", (void*)&select_device},
                  {4, "DIDAPI_inquire_image", (void*)&inquire_image},
                  {5, "DIDAPI_init_grabbing", (void*)&init_grabbing},
                  {6, "DIDAPI_finish_grabbing", (void*)&finish_grabbing},
                  {7, "DIDAPI_get_device_status", (void*)&get_device_status},
                  {8, "DIDAPI_get_image", (void*)&get_image},
                  {9, "DIDAPI_get_set_params", (void*)&get_set_params},
                  {10, "DIDAPI_patient_selected", (void*)&patient_selected},
                  {11, "DIDAPI_exit", (void*)&exit_library},
                  {12, "DIDAPI_get_ready_request", (void*)&get_ready_request},
                  {13, "DIDAPI_save_image", (void*)&save_image}, )
ZW_MODULE_ENTRY(DidapiMain)
