// Test devices: what each device name is told to do, and what it saw.
#include "test_devices.h"

#include <map>
#include <mutex>

#include "zw/codepage.h"

namespace zw::printing {

namespace {

// Keeps, for each device name, what the device is told to do, how often its failing call has come
// and what it saw. The printing code and the tests share this through one process-wide registry,
// and every access holds its single mutex. Results are returned by value, so no caller keeps a
// reference into the map once the lock is gone. Looking up a name creates its entry, so a device
// need not be announced first.
struct DeviceState {
    std::optional<Behaviour> behaviour;
    std::map<Call, int> occurrences;
    std::vector<testing::CallRecord> calls;
    std::vector<zw::gdi::Surface> pages;
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, DeviceState> devices; // by folded name
};

Registry& registry() {
    static Registry r;
    return r;
}

// The caller must hold the registry's mutex for as long as it uses the reference. Names are
// folded, so spellings that differ only in case share one entry.
DeviceState& state_of(Registry& r, std::string_view device) {
    return r.devices[zw::fold_1252(device)];
}

constexpr int kDefaultBandHeight = 256;

} // namespace

const char* call_name(Call call) {
    switch (call) {
    case Call::None:
        return "None";
    case Call::CreateDc:
        return "CreateDC";
    case Call::ResetDc:
        return "ResetDC";
    case Call::SetAbortProc:
        return "SetAbortProc";
    case Call::StartDocument:
        return "StartDoc";
    case Call::StartPage:
        return "StartPage";
    case Call::EndPage:
        return "EndPage";
    case Call::EndDoc:
        return "EndDoc";
    case Call::AbortDoc:
        return "AbortDoc";
    case Call::NextBand:
        return "NEXTBAND";
    case Call::BandInfo:
        return "BANDINFO";
    case Call::ImageTransfer:
        return "ImageTransfer";
    }
    return "?";
}

Behaviour behaviour_for(const Printer& printer) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    DeviceState& s = state_of(r, printer.name);
    // A behaviour that was set replaces the driver's defaults as a whole: a "zwband" printer given
    // a band_height of 0 does not band.
    if (s.behaviour) return *s.behaviour;
    Behaviour b;
    if (zw::equal_nocase_1252(printer.driver, "zwrecord")) b.record = true;
    if (zw::equal_nocase_1252(printer.driver, "zwband")) b.band_height = kDefaultBandHeight;
    return b;
}

std::optional<int> forced_failure(std::string_view device, const Behaviour& behaviour, Call call) {
    // Only the call chosen to fail is counted.
    if (behaviour.fail_call != call || call == Call::None) return std::nullopt;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // With fail_from 2, the first call gets n = 1 and goes through; the second and later ones get
    // fail_result. The count belongs to the name, so it carries on when the device is opened
    // again.
    int n = ++state_of(r, device).occurrences[call];
    if (n < behaviour.fail_from) return std::nullopt;
    return behaviour.fail_result;
}

void record_call(std::string_view device, testing::CallRecord call) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    state_of(r, device).calls.push_back(std::move(call));
}

void keep_page(std::string_view device, const zw::gdi::Surface& page) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    state_of(r, device).pages.push_back(page);
}

namespace testing {

void set_behaviour(std::string_view device, const Behaviour& behaviour) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    DeviceState& s = state_of(r, device);
    s.behaviour = behaviour;
    // Makes fail_from count from here on; recorded calls and pages stay until reset().
    s.occurrences.clear();
}

void reset() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.devices.clear();
}

std::vector<CallRecord> calls(std::string_view device) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return state_of(r, device).calls;
}

std::vector<std::string> call_names(std::string_view device) {
    std::vector<std::string> names;
    // calls() takes the lock itself and returns a copy. Locking here as well would deadlock, as
    // std::mutex is not recursive.
    for (const CallRecord& c : calls(device))
        if (c.name != "Text" && c.name != "GetDeviceCaps" && c.name != "SetDIBitsToDevice" &&
            c.name != "StretchDIBits")
            names.push_back(c.name);
    return names;
}

std::vector<zw::gdi::Surface> pages(std::string_view device) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return state_of(r, device).pages;
}

} // namespace testing

} // namespace zw::printing
