// xrsetup: makes the current user's demonstration installation when there
// is none, and says what it did.
#include <cstdio>
#include <string>

#include "demo_installation.h"
#include "win/types.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::string message;
    bool ok = MakeDemoInstallation(message);
    std::fprintf(ok ? stdout : stderr, "xrsetup: %s\n", message.c_str());
    return ok ? 0 : 1;
}
