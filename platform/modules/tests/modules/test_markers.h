// Test modules tell the tests what ran in them through environment
// variables of the process: "ZWTEST_<MODULE>_<EVENT>" counts the events.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline void zwtest_count(const char* module, const char* event) {
    std::string name = std::string("ZWTEST_") + module + "_" + event;
    const char* old = std::getenv(name.c_str());
    int n = old ? std::atoi(old) : 0;
    ::setenv(name.c_str(), std::to_string(n + 1).c_str(), 1);
}

inline int zwtest_read(const char* module, const char* event) {
    std::string name = std::string("ZWTEST_") + module + "_" + event;
    const char* v = std::getenv(name.c_str());
    return v ? std::atoi(v) : 0;
}
