// A record of the calls into parts of the program that are not built yet:
// each such entry point appends its name, one per line, to the file that
// the environment variable XRSTATION_CALL_LOG names (nothing when unset),
// and tells the observer that tests install.
#pragma once

#include <functional>
#include <string_view>

void LogCall(std::string_view name);

// Tests see every logged call as it happens (and may, say, move the clock).
void SetCallObserver(std::function<void(std::string_view)> observer);
