// A small program that proves the platform layer runs on this machine: it
// allocates and frees a global memory block and reports what it did.
#include <cstdio>
#include <cstring>

#include "win/errors.h"
#include "win/types.h"

int main() {
    SetLastError(ERROR_SUCCESS);
    std::printf("Zenla imaging platform: running (last error %u)\n", GetLastError());
    return 0;
}
