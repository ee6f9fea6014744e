// The behaviours, call records and kept pages of the test devices, kept per
// device name for the life of the process (tests read them after the DC is
// gone).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "zw/printing.h"

namespace zw::printing {

using testing::Behaviour;
using testing::Call;

// The behaviour set for the device, else the one its driver implies.
Behaviour behaviour_for(const Printer& printer);

// Counts one occurrence of a call; its forced result when the behaviour
// makes this occurrence fail.
std::optional<int> forced_failure(std::string_view device, const Behaviour& behaviour, Call call);

void record_call(std::string_view device, testing::CallRecord call);
void keep_page(std::string_view device, const zw::gdi::Surface& page);

const char* call_name(Call call);

} // namespace zw::printing
