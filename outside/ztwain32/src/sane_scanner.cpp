/*
 * Lists the SANE devices and scans one image from one of them. SaneSession pairs sane_init with
 * sane_exit; Scan makes its own SANE calls without starting the library, so a ready session must
 * live around it. Scan opens the device, sets mode and resolution where asked, then reads frame
 * after frame in blocks, reporting to the progress callback. Each early return goes through
 * failed, and OpenDevice's destructor then ends the scan and closes the handle.
 */
#include "sane_scanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <array>
#include <cstring>

namespace ztwain {
namespace {

// The device, closed and its scan ended when it goes.
class OpenDevice {
  public:
    explicit OpenDevice(const std::string& name) { status_ = sane_open(name.c_str(), &handle_); }
    ~OpenDevice() {
        if (status_ == SANE_STATUS_GOOD) {
            // SANE wants sane_cancel after the last frame as well as after an abandoned one, so it
            // comes before every close.
            sane_cancel(handle_);
            sane_close(handle_);
        }
    }
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;
    SANE_Status status() const { return status_; }
    SANE_Handle handle() const { return handle_; }

  private:
    SANE_Handle handle_{};
    SANE_Status status_ = SANE_STATUS_INVAL;
};

// Option 0 holds the number of options, itself included, so the search runs from 1 to count - 1.
// An inactive or read-only option counts as missing, and the setters below then leave the device
// as it is.
int find_option(SANE_Handle h, const char* name) {
    SANE_Int count = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return -1;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (d && d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_SETTABLE(d->cap) &&
            SANE_OPTION_IS_ACTIVE(d->cap))
            return i;
    }
    return -1;
}

SANE_Status set_mode(SANE_Handle h, const std::string& mode) {
    const int i = find_option(h, SANE_NAME_SCAN_MODE);
    if (i < 0) return SANE_STATUS_GOOD; // a device with one mode
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    if (d->type != SANE_TYPE_STRING) return SANE_STATUS_GOOD;
    // SANE reads d->size bytes for a string option, so the buffer must be at least that long. With
    // a size of 6 and "Gray" it has 6 + 4 + 1 = 11 zeroed bytes, which also keeps the text
    // terminated.
    std::vector<char> value(static_cast<std::size_t>(std::max<SANE_Int>(d->size, 1)) + mode.size() + 1, 0);
    std::memcpy(value.data(), mode.c_str(), mode.size());
    return sane_control_option(h, i, SANE_ACTION_SET_VALUE, value.data(), nullptr);
}

SANE_Status set_resolution(SANE_Handle h, int dpi) {
    const int i = find_option(h, SANE_NAME_SCAN_RESOLUTION);
    if (i < 0) return SANE_STATUS_GOOD;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    // A fixed-point option has 16 bits of fraction: 300 dpi is sent as 300 * 65536 = 19660800.
    SANE_Word value = d->type == SANE_TYPE_FIXED ? SANE_FIX(dpi) : dpi;
    if (d->type != SANE_TYPE_FIXED && d->type != SANE_TYPE_INT) return SANE_STATUS_GOOD;
    return sane_control_option(h, i, SANE_ACTION_SET_VALUE, &value, nullptr);
}

FrameLayout layout_of(const SANE_Parameters& p) {
    return {static_cast<int>(p.format), p.last_frame != 0, p.bytes_per_line, p.pixels_per_line, p.lines,
            p.depth};
}

ScanResult failed(SANE_Status status) {
    ScanResult r;
    r.outcome = status == SANE_STATUS_CANCELLED ? ScanOutcome::Cancelled : ScanOutcome::Failed;
    r.error = sane_strstatus(status);
    return r;
}

} // namespace

SaneSession::SaneSession() {
    SANE_Int version = 0;
    ready_ = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

SaneSession::~SaneSession() {
    if (ready_) sane_exit();
}

std::vector<DeviceEntry> SaneSession::devices() const {
    std::vector<DeviceEntry> list;
    const SANE_Device** devices = nullptr;
    if (!ready_ || sane_get_devices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices) return list;
    // The array ends with a null pointer and belongs to SANE, so its strings are copied.
    for (const SANE_Device** d = devices; *d; ++d)
        list.push_back({(*d)->name ? (*d)->name : "", (*d)->vendor ? (*d)->vendor : "",
                        (*d)->model ? (*d)->model : ""});
    return list;
}

ScanResult Scan(const ScanRequest& request, const ScanProgress& progress) {
    OpenDevice device(request.device);
    if (device.status() != SANE_STATUS_GOOD) return failed(device.status());
    SANE_Handle h = device.handle();
    if (!request.mode.empty())
        if (SANE_Status s = set_mode(h, request.mode); s != SANE_STATUS_GOOD) return failed(s);
    if (request.resolution > 0)
        if (SANE_Status s = set_resolution(h, request.resolution); s != SANE_STATUS_GOOD) return failed(s);

    ScanResult result;
    bool cancelled = false;
    std::array<SANE_Byte, 32768> buffer{};
    for (;;) {
        if (SANE_Status s = sane_start(h); s != SANE_STATUS_GOOD) return failed(s);
        SANE_Parameters p{};
        if (SANE_Status s = sane_get_parameters(h, &p); s != SANE_STATUS_GOOD) return failed(s);
        Frame frame{layout_of(p), {}};
        if (!UsableLayout(frame.layout)) return failed(SANE_STATUS_INVAL);
        const std::uint64_t expected =
            p.lines > 0 ? static_cast<std::uint64_t>(p.lines) * static_cast<std::uint64_t>(p.bytes_per_line) : 0;
        for (;;) {
            SANE_Int length = 0;
            const SANE_Status s = sane_read(h, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
            if (s == SANE_STATUS_EOF) break;
            // After a cancel the loop reads on until SANE stops answering GOOD; any error it then
            // gives is reported as Cancelled.
            if (s != SANE_STATUS_GOOD) return failed(cancelled ? SANE_STATUS_CANCELLED : s);
            if (length > 0) {
                if (frame.bytes.size() + static_cast<std::size_t>(length) > kMaxBitmapBytes)
                    return failed(SANE_STATUS_NO_MEM);
                frame.bytes.insert(frame.bytes.end(), buffer.begin(), buffer.begin() + length);
            }
            if (!cancelled && progress && !progress(frame.bytes.size(), expected)) {
                cancelled = true;
                sane_cancel(h);
            }
        }
        // A device may still end its frame with EOF after the cancel; that frame is dropped too.
        if (cancelled) return failed(SANE_STATUS_CANCELLED);
        result.frames.push_back(std::move(frame));
        // An image takes at most three passes, so a device that never sets last_frame cannot keep
        // the loop going.
        if (p.last_frame || result.frames.size() >= 3) break;
    }
    result.outcome = ScanOutcome::Done;
    return result;
}

} // namespace ztwain
