/*
 * Appends each name to the log file and then passes it to a single process-wide observer; the file
 * is opened and closed within each call, so the observer runs with the file closed.
 */
#include "call_log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::function<void(std::string_view)> g_observer;
}

void LogCall(std::string_view name) {
    if (const char* path = std::getenv("XRSTATION_CALL_LOG"); path && *path) {
        if (std::FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%.*s\n", static_cast<int>(name.size()), name.data());
            std::fclose(f);
        }
    }
    if (g_observer) g_observer(name);
}

void SetCallObserver(std::function<void(std::string_view)> observer) {
    g_observer = std::move(observer);
}
