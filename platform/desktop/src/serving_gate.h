// Requests from other processes (window calls, test control) are served
// while the program runs. When it ends, the gate closes before exit()
// destroys static objects: new requests are refused, and the end waits a
// moment for those under way, whose answers the senders still expect.
#pragma once

#include <chrono>

namespace zw::desktop {

// Held while one request is served; `admitted` is false once the gate closed.
class GatePass {
  public:
    GatePass();
    ~GatePass();
    GatePass(const GatePass&) = delete;
    GatePass& operator=(const GatePass&) = delete;
    bool admitted() const { return admitted_; }

  private:
    bool admitted_;
};

// Closes the gate, then waits up to `patience` for the passes still held.
void close_serving_gate(std::chrono::milliseconds patience);

} // namespace zw::desktop
