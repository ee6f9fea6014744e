// SANE, as the bridge uses it: the list of devices, and one scan from a
// device with its mode and resolution, read frame by frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sane_frames.h"

namespace ztwain {

struct DeviceEntry {
    std::string name;   // "test:0"
    std::string vendor; // "Noname"
    std::string model;  // "frontend-tester"
};

// SANE is initialised for the life of this object.
class SaneSession {
  public:
    SaneSession();
    ~SaneSession();
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;

    bool ready() const { return ready_; }
    std::vector<DeviceEntry> devices() const;
  private:
    bool ready_ = false;
};

struct ScanRequest {
    std::string device;
    std::string mode;   // empty: the device's own
    int resolution = 0; // 0: the device's own
};

enum class ScanOutcome { Done, Cancelled, Failed };

struct ScanResult {
    ScanOutcome outcome = ScanOutcome::Failed;
    std::string error; // SANE's text for a failure
    std::vector<Frame> frames;
};

// Called after every block read: bytes of the frame so far and the bytes
// expected (0 when the device does not know). false cancels the scan.
using ScanProgress = std::function<bool(std::uint64_t done, std::uint64_t expected)>;

// Scans one image; the session must be ready.
ScanResult Scan(const ScanRequest& request, const ScanProgress& progress);

} // namespace ztwain
