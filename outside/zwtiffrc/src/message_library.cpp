// The message library of the radiograph file library. Ordinal 2 writes the
// text of a file message, chosen by its French id (100 to 104), in the
// user's language: French for a language beginning with "FR", else English.
#include <cctype>

#include "win/locale.h"
#include "win/resources.h"
#include "win/types.h"
#include "zw/module.h"

namespace {

HINSTANCE g_instance = nullptr;

bool user_speaks_french() {
    char language[16] = "";
    GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, language, sizeof language);
    return std::toupper(static_cast<unsigned char>(language[0])) == 'F' &&
           std::toupper(static_cast<unsigned char>(language[1])) == 'R';
}

// Writes at most `size` bytes, the terminating zero included; returns the
// characters written (0, with an empty text, for an unknown id).
int WINAPI GetTiffMessageText(int id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    if (id < 100 || id > 104) return 0;
    return LoadString(g_instance, static_cast<UINT>(user_speaks_french() ? id : id + 1000), buffer,
                      size);
}

BOOL WINAPI MessageLibraryMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
    return TRUE;
}

} // namespace

ZW_MODULE_EXPORTS({2, "GetTiffMessageText", (void*)&GetTiffMessageText}, )
ZW_MODULE_ENTRY(MessageLibraryMain)
