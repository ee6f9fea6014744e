// A stand-in for the outside message library in the radiograph file tests:
// ordinal 2 writes "message <id>".
#include <cstdio>

#include "win/types.h"
#include "zw/module.h"

namespace {

int WINAPI MessageText(int id, LPSTR buffer, int size) {
    return std::snprintf(buffer, static_cast<std::size_t>(size), "message %d", id);
}

} // namespace

ZW_MODULE_EXPORTS({2, nullptr, (void*)&MessageText}, )
